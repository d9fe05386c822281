// The animation slots over a clock the test moves and a motion time set by a shape file: the
// progress of each step, the damage and trace line of a change, reuse of a widget's slot, the
// full table, the high-water mark.
#include <optional>
#include <string>
#include <vector>

#include "gadra_fixture.h"
#include "theme/theme_load.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

constexpr uint64_t CALL_TIME = 1002;
constexpr uint64_t T = 1000;  // the tick of the first start

class AnimSlots : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    theme::theme_reset_all();
    gate.emplace([this](const test::host_call& c) {
      // now is read at each call, so a test moves the clock by assigning to it. Time calls with
      // another first argument go on to the host.
      return c.nr == CALL_TIME && c.a[0] == 0 ? int64_t(now) : test::PASS_ON;
    });
    wconf_set_trace(true);
  }
  void TearDown() override {
    gate.reset();
    theme::theme_reset_all();
    GadraHostTest::TearDown();
  }

  // The motion metric as a user sets it, in the theme's shape file.
  void load_motion(uint64_t ms) {
    write_file("/etc/theme.conf", "shape=anim\n", false);
    write_file("/etc/shapes/anim", "motion=" + std::to_string(ms) + "\n", false);
    // The steps below count in ticks of 10 ms, and the speed scales the motion: 200 ms gives 15
    // ticks at speed 0, 20 at speed 1 and 25 at speed 2.
    theme::theme_load();
  }
  static uint64_t open_window(uint64_t w, uint64_t h) {
    const uint64_t window = win_take_row();
    win_set(window, WIN_HANDLE, 0x1000 + window);
    win_set(window, WIN_WIDTH, w);
    win_set(window, WIN_HEIGHT, h);
    return window;
  }
  static uint64_t button(uint64_t window, uint64_t x, uint64_t y) {
    const uint64_t id = widget_take_row();
    widget_set(id, WD_KIND, KIND_BUTTON);
    widget_set(id, WD_X, x);
    widget_set(id, WD_Y, y);
    widget_set(id, WD_W, 40);
    widget_set(id, WD_H, 20);
    widget_set(id, WD_WINDOW, window);
    return id;
  }
  // What the window has to paint again since the last look, and it forgotten.
  static wrect take_damage(uint64_t window) {
    // The rectangle is read before the count goes to 0. With nothing damaged the tests expect an
    // empty wrect here.
    const wrect r = damage_rect_at(window, 0);
    win_set(window, WIN_DAMAGE_COUNT, 0);
    return r;
  }
  std::vector<std::string> take_lines() {
    std::vector<std::string> lines = gate->writes();
    gate->clear();
    return lines;
  }
  static std::string line(uint64_t kind, uint64_t widget, uint64_t p, uint64_t dur) {
    // p is in thousandths: 5 of 15 ticks is 5 * 1000 / 15 = 333, rounded down. dur is in ticks.
    return "gadra: anim was=" + std::to_string(kind) + " wd=" + std::to_string(widget) +
           " p=" + std::to_string(p) + " dur=" + std::to_string(dur) + "\n";
  }

  uint64_t now = T;
  std::optional<gate_recorder> gate;
};

TEST_F(AnimSlots, HoverRunsItsDurationThenFreesItsSlot) {
  load_motion(200);  // 150 ms at speed 0
  const uint64_t window = open_window(300, 200);
  const uint64_t id = button(window, 10, 30);
  EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, window, id, 0, 1), 0u);
  const wrect widget_box = wrect_box(10, 30, 40, 20);
  // At T + 15 the animation has ended and no longer counts as running, but it still holds its
  // slot, so the mark stays at 1. The step after frees it and paints nothing.
  struct step {
    uint64_t at, running;
    wrect damage;
    std::vector<std::string> lines;
    uint64_t high_water;
  } steps[] = {
      {T + 5, 1, widget_box, {line(4, id, 333, 15)}, 1},
      {T + 5, 1, {}, {}, 1},  // no change, nothing to paint
      {T + 15, 0, widget_box, {line(4, id, 1000, 15)}, 1},
      {T + 16, 0, {}, {}, 0},
  };
  take_lines();
  for (const step& s : steps) {
    SCOPED_TRACE(s.at - T);
    now = s.at;
    EXPECT_EQ(wanim_step(), s.running);
    EXPECT_EQ(take_damage(window), s.damage);
    EXPECT_EQ(take_lines(), s.lines);
    EXPECT_EQ(wanim_high_water(), s.high_water);
  }
}

TEST_F(AnimSlots, SameWidgetRestartsItsSlotAndAnotherKindTakesItsOwn) {
  load_motion(200);
  const uint64_t window = open_window(300, 200);
  const uint64_t id = button(window, 0, 0);
  EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, window, id, 0, 1), 0u);
  now = T + 5;
  wanim_step();
  now = T + 6;  // the pointer leaves within the animation
  // The same kind and widget get slot 0 again with the start moved to T + 6, so at T + 9 it has
  // run 3 of 15 ticks, which is 200. The press is a separate kind and takes slot 1.
  EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, window, id, 0, 1), 0u);
  EXPECT_EQ(wanim_start(WANIM_KIND_PRESS, window, id, 0, 1), 1u);
  take_lines();
  now = T + 9;
  EXPECT_EQ(wanim_step(), 2u);
  // Not restarted, the hover would be at 600.
  EXPECT_EQ(take_lines(), (std::vector<std::string>{line(4, id, 200, 15), line(5, id, 200, 15)}));
}

TEST_F(AnimSlots, SeventeenthIsDroppedAndDamagesNothing) {
  load_motion(200);
  const uint64_t full = open_window(640, 400);
  // The start that finds no slot goes to a window of its own, where damage from the sixteen others
  // cannot hide it.
  const uint64_t other = open_window(640, 400);
  for (uint64_t i = 0; i < WANIM_MAX_SLOTS; i++) {
    // A new button each time, since the same widget would reuse its slot and the table would never
    // fill.
    EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, full, button(full, 0, 0), 0, 1), i);
  }
  EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, other, button(other, 0, 0), 0, 1), WANIM_NONE);
  now = T + 5;
  EXPECT_EQ(wanim_step(), 16u);
  EXPECT_EQ(take_damage(other), wrect{});
  EXPECT_EQ(wanim_high_water(), 16u);
}

TEST_F(AnimSlots, ShortMotionTimes) {
  // Motion 0 still takes a slot at the start, and the first step ends it with no line or damage.
  // Otherwise one tick is the least: at speed 0, 5 ms becomes 3, under a tick of 10 ms, and is
  // rounded up to 1.
  struct row {
    const char* what;
    uint64_t motion, speed;
    uint64_t running_after_start;  // at the start's own tick
    std::vector<std::string> lines;  // of the step one tick later
    uint64_t high_water;             // after it
  } rows[] = {
      {"motion 0 is done at once", 0, 0, 0, {}, 0},
      {"5 ms is one tick", 5, 1, 1, {line(4, 0, 1000, 1)}, 1},
      {"3 ms is one tick too", 5, 0, 1, {line(4, 0, 1000, 1)}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starts widget and slot numbers at 0 again, which the expected lines and start results rely
    // on.
    gadra_test::forget_gadra();
    wconf_set_trace(true);
    load_motion(r.motion);
    now = T;
    const uint64_t window = open_window(300, 200);
    const uint64_t id = button(window, 0, 0);
    EXPECT_EQ(wanim_start(WANIM_KIND_HOVER, window, id, r.speed, 1), 0u);
    EXPECT_EQ(wanim_high_water(), 1u);
    take_lines();
    EXPECT_EQ(wanim_step(), r.running_after_start);
    EXPECT_EQ(take_damage(window), wrect{});
    EXPECT_EQ(take_lines(), std::vector<std::string>{});
    now = T + 1;
    EXPECT_EQ(wanim_step(), 0u);
    EXPECT_EQ(take_lines(), r.lines);
    EXPECT_EQ(take_damage(window) == wrect{}, r.lines.empty());
    EXPECT_EQ(wanim_high_water(), r.high_water);
    now = T + 2;
    EXPECT_EQ(wanim_step(), 0u);
    EXPECT_EQ(wanim_high_water(), 0u);  // freed a step after it finished
  }
}

TEST_F(AnimSlots, WidgetWithoutRectangleDamagesItsWholeWindow) {
  load_motion(200);
  const uint64_t window = open_window(300, 200);
  button(window, 10, 10);
  struct row {
    const char* what;
    uint64_t widget;
  } rows[] = {{"past the table", MAXWD}, {"not created", 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts with empty slots, so the damage comes from its own animation alone.
    anim_forget_for_tests();
    now = T;
    wanim_start(WANIM_KIND_HOVER, window, r.widget, 0, 1);
    now = T + 5;
    wanim_step();
    EXPECT_EQ(take_damage(window), (wrect{0, 0, 300, 200}));
  }
}

TEST_F(AnimSlots, HighWaterDropsPastTrailingFreeSlots) {
  load_motion(200);  // speed 2: 25 ticks, 0: 15, 1: 20
  const uint64_t window = open_window(300, 200);
  const uint64_t speeds[] = {2, 0, 0, 1};
  for (const uint64_t speed : speeds) {
    wanim_start(WANIM_KIND_HOVER, window, button(window, 0, 0), speed, 1);
  }
  // The mark is one past the highest slot in use, so it cannot drop while slot 3 lives. That one
  // ends at T + 20 and is freed at T + 21, where slots 3, 2 and 1 are passed over together and 1
  // remains.
  struct step {
    uint64_t at, running, high_water;
  } steps[] = {
      {T + 15, 2, 4},
      {T + 16, 2, 4},  // slots 1 and 2 freed below a live one
      {T + 20, 1, 4},
      {T + 21, 1, 1},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.at - T);
    now = s.at;
    EXPECT_EQ(wanim_step(), s.running);
    EXPECT_EQ(wanim_high_water(), s.high_water);
  }
  // Widget 0 has a hover in slot 0; a press on it does not reuse that slot.
  EXPECT_EQ(wanim_start(WANIM_KIND_PRESS, window, 0, 0, 1), 1u);  // the first free slot
  EXPECT_EQ(wanim_high_water(), 2u);
}

TEST_F(AnimSlots, QuietWithoutTheTraceSwitch) {
  load_motion(200);
  wconf_set_trace(false);
  const uint64_t window = open_window(300, 200);
  wanim_start(WANIM_KIND_HOVER, window, button(window, 0, 0), 0, 1);
  take_lines();
  now = T + 5;
  EXPECT_EQ(wanim_step(), 1u);
  EXPECT_EQ(take_lines(), std::vector<std::string>{});
  // Painting does not depend on the switch.
  EXPECT_NE(take_damage(window), wrect{});
}

}  // namespace

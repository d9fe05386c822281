// Window painting through a recording entry over the emulated host: which rectangles take the
// direct present (2141) and which go band by band (1800), the band count at two screen widths,
// what paints nothing, the statistics of a frame, and the paint bracket that paints every window
// again, whole, when the theme is rebuilt in the middle of a frame.
#include <vector>

#include "base/surface.h"
#include "bridge_fixture.h"
#include "gadra/events.h"
#include "gadra/paint.h"
#include "gadra/popup.h"
#include "host/display.h"
#include "theme/roles.h"

namespace {

using namespace gadra;

constexpr uint64_t CALL_UPDATE = 2141, CALL_PUSH = 1800;
constexpr int64_t REFUSED = -22;

// One band push as the host received it: the window, its rectangle and the first pixel sent.
struct push {
  uint64_t handle, x, y, w, h;
  uint32_t first;
  bool operator==(const push&) const = default;
};

void PrintTo(const push& p, std::ostream* os) {
  *os << "{" << p.handle << ": " << p.x << ", " << p.y << ", " << p.w << " x " << p.h << ", 0x"
      << std::hex << p.first << std::dec << "}";
}

class Paint : public bridge_test::BridgeHost {
 protected:
  void SetUp() override {
    BridgeHost::SetUp();
    wevent_set_drop_target_for_tests(WIDGET_NONE);
    popup_set_tooltip_window_for_tests(WIN_NONE);
  }
  void TearDown() override {
    wevent_set_drop_target_for_tests(WIDGET_NONE);
    popup_set_tooltip_window_for_tests(WIN_NONE);
    theme::role_clear_overrides();
    BridgeHost::TearDown();
  }

  static void start_screen(uint64_t w, uint64_t h) {
    host::display_set_screen(w, h);
    ASSERT_EQ(base::surface_init(true), 1);
  }

  // A window of the library's type, with its own buffer when asked, its creation damage taken.
  static uint64_t window(uint64_t w, uint64_t h, bool own_buffer, uint64_t type = WTYPE_NORMAL) {
    win_want_own_buffer(own_buffer);
    const uint64_t window = win_create(20, 20, w, h, "paint", type);
    win_want_own_buffer(false);
    EXPECT_FALSE(win_is_none(window));
    EXPECT_EQ(win_own_buffer(window) != nullptr, own_buffer);
    wrect taken[DAMAGE_MAX_RECTS];
    damage_take(window, taken);
    return window;
  }

  // Records every push with its first pixel; 2141 is refused while refuse_update is set.
  gadra_test::gate_recorder recorder() {
    return gadra_test::gate_recorder([this](const test::host_call& c) -> int64_t {
      if (c.nr == CALL_UPDATE && refuse_update) return REFUSED;
      if (c.nr == CALL_PUSH) {
        pushes.push_back({c.a[0], c.a[1] >> 16, c.a[1] & 0xFFFF, c.a[2] >> 16, c.a[2] & 0xFFFF,
                          *reinterpret_cast<const uint32_t*>(c.a[3]) & bridge_test::RGB});
        if (on_first_push) {
          on_first_push();
          on_first_push = nullptr;
        }
      }
      return test::PASS_ON;
    });
  }

  bool refuse_update = false;
  std::vector<push> pushes;
  std::function<void()> on_first_push;
};

struct path_case {
  const char* what;
  bool own_buffer;
  uint64_t type;
  bool refuse_update, drop_ring, drag_tooltip;
  uint64_t updates, band_pushes;
};

const path_case PATHS[] = {
    {"own buffer", true, WTYPE_NORMAL, false, false, false, 1, 0},
    {"no own buffer", false, WTYPE_NORMAL, false, false, false, 0, 1},
    {"2141 refused", true, WTYPE_NORMAL, true, false, false, 1, 1},
    {"own buffer under a drop-target ring", true, WTYPE_NORMAL, false, true, false, 0, 1},
    {"own buffer while the drag tooltip shows", true, WTYPE_NORMAL, false, false, true, 0, 1},
    {"popup menu with an own buffer", true, WTYPE_MENU, false, false, false, 0, 1},
};

TEST_F(Paint, DirectOrBandByBand) {
  for (const path_case& c : PATHS) {
    SCOPED_TRACE(c.what);
    bridge_test::forget_all();
    start_screen(640, 480);
    const uint64_t w = window(120, 90, c.own_buffer, c.type);
    if (c.drop_ring) wevent_set_drop_target_for_tests(0);
    if (c.drag_tooltip) popup_set_tooltip_window_for_tests(window(40, 20, false));
    refuse_update = c.refuse_update;
    pushes.clear();
    gadra_test::gate_recorder gate = recorder();
    EXPECT_EQ(wpaint_rect(w, 10, 20, 110, 60), 100u * 40);
    EXPECT_EQ(gate.host().count(CALL_UPDATE), c.updates);
    if (c.updates) {
      EXPECT_EQ(gate.host().calls_of(CALL_UPDATE)[0].a[1], 10u << 16 | 20);
      EXPECT_EQ(gate.host().calls_of(CALL_UPDATE)[0].a[2], 100u << 16 | 40);
    }
    ASSERT_EQ(pushes.size(), c.band_pushes);
    if (c.band_pushes) {
      EXPECT_EQ(pushes[0].handle, win_handle(w));
      EXPECT_EQ(pushes[0].x, 10u);
      EXPECT_EQ(pushes[0].y, 20u);
      EXPECT_EQ(pushes[0].w, 100u);
      EXPECT_EQ(pushes[0].h, 40u);
    }
    wevent_set_drop_target_for_tests(WIDGET_NONE);
    popup_set_tooltip_window_for_tests(WIN_NONE);
  }
}

// 1 MiB of band holds 136 rows of a 1920 screen and 32 of an 8192 one.
TEST_F(Paint, BandsFollowTheScreenWidth) {
  for (const uint64_t screen_w : {1920u, 8192u}) {
    SCOPED_TRACE(screen_w);
    bridge_test::forget_all();
    start_screen(screen_w, 600);
    const uint64_t rows = screen_w == 1920 ? 136 : 32;
    const uint64_t w = window(600, 500, false);
    damage_window(w);
    pushes.clear();
    gadra_test::gate_recorder gate = recorder();
    EXPECT_EQ(wpaint_window(w), 600u * 500);
    ASSERT_EQ(pushes.size(), (500 + rows - 1) / rows);
    for (uint64_t i = 0; i < pushes.size(); i++) {
      EXPECT_EQ(pushes[i].y, i * rows);
      EXPECT_EQ(pushes[i].h, std::min(rows, 500 - i * rows));
      EXPECT_EQ(pushes[i].w, 600u);
    }
  }
}

TEST_F(Paint, NothingToPaintCountsNothing) {
  start_screen(640, 480);
  const uint64_t w = window(120, 90, false);
  const paint_stats before = wpaint_statistics();
  gadra_test::gate_recorder gate = recorder();
  EXPECT_EQ(wpaint_rect(w, 10, 10, 10, 20), 0u);
  EXPECT_EQ(wpaint_rect(w, 30, 10, 20, 20), 0u);
  EXPECT_EQ(wpaint_all(), 0u);
  EXPECT_EQ(wpaint_window(WIN_NONE), 0u);
  EXPECT_TRUE(pushes.empty());
  EXPECT_EQ(gate.host().count(CALL_UPDATE), 0u);
  const paint_stats after = wpaint_statistics();
  EXPECT_EQ(after.frames, before.frames);
  EXPECT_EQ(after.total_cycles, before.total_cycles);
  EXPECT_EQ(after.max_cycles, before.max_cycles);
}

// No screen was set up: the band path has no rows to paint into and must end at once.
TEST_F(Paint, WithoutABandNothingIsPainted) {
  const uint64_t w = window(120, 90, false);
  gadra_test::gate_recorder gate = recorder();
  EXPECT_EQ(wpaint_rect(w, 0, 0, 120, 90), 0u);
  EXPECT_TRUE(pushes.empty());
}

TEST_F(Paint, OnePaintedFrameIsCounted) {
  start_screen(640, 480);
  const uint64_t w = window(120, 90, false);
  damage_add(w, 0, 0, 10, 10);
  damage_add(w, 100, 70, 120, 90);
  const paint_stats before = wpaint_statistics();
  gadra_test::gate_recorder gate = recorder();
  EXPECT_EQ(wpaint_all(), 100u + 400);
  EXPECT_EQ(win_get(w, WIN_DAMAGE_COUNT), 0u);
  EXPECT_EQ(pushes.size(), 2u);
  const paint_stats after = wpaint_statistics();
  EXPECT_EQ(after.frames, before.frames + 1);
  const uint64_t cycles = after.total_cycles - before.total_cycles;
  EXPECT_GT(cycles, 0u);
  EXPECT_GE(after.max_cycles, cycles);
  EXPECT_FALSE(after.reported);
  EXPECT_TRUE(gate.writes().empty());
}

TEST_F(Paint, RepaintAllPaintsEveryOpenWindowWhole) {
  start_screen(640, 480);
  const uint64_t a = window(120, 90, false);
  const uint64_t closed = window(50, 50, false);
  const uint64_t b = window(60, 40, true);
  win_destroy(closed);
  gadra_test::gate_recorder gate = recorder();
  EXPECT_EQ(wpaint_repaint_all(), 120u * 90 + 60 * 40);
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0], (push{win_handle(a), 0, 0, 120, 90, pushes[0].first}));
  ASSERT_EQ(gate.host().count(CALL_UPDATE), 1u);
  EXPECT_EQ(gate.host().calls_of(CALL_UPDATE)[0].a[0], win_handle(b));
}

// The theme is rebuilt at the frame's first push: the frame goes on in the colours it started
// with, then every open window goes out again, whole, in the new ones.
TEST_F(Paint, ThemeRebuiltDuringAFramePaintsEverythingAgain) {
  constexpr uint32_t OLD = 0x123456, NEW = 0x654321;
  start_screen(640, 480);
  theme::role_set_override(theme::ROLE_WINDOW_BG, OLD);
  theme::role_table_rebuild();
  const uint64_t a = window(120, 90, false);
  const uint64_t b = window(60, 40, false);
  damage_add(a, 5, 5, 15, 15);
  damage_add(b, 10, 10, 20, 20);
  on_first_push = [] {
    theme::role_set_override(theme::ROLE_WINDOW_BG, NEW);
    theme::role_table_rebuild();
  };
  gadra_test::gate_recorder gate = recorder();
  EXPECT_EQ(wpaint_all(), 100u + 100 + 120 * 90 + 60 * 40);
  const uint64_t ha = win_handle(a), hb = win_handle(b);
  EXPECT_EQ(pushes, (std::vector<push>{{ha, 5, 5, 10, 10, OLD},
                                       {hb, 10, 10, 10, 10, OLD},
                                       {ha, 0, 0, 120, 90, NEW},
                                       {hb, 0, 0, 60, 40, NEW}}));
  EXPECT_EQ(host::window_by_handle(hb)->surface[39 * 60 + 59] & bridge_test::RGB, NEW);
}

}  // namespace

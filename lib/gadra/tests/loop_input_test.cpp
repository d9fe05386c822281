// The pump's turn with the pointer handlers and widgets behind it: a burst over a canvas stops
// short of the ring's end and arrives whole over the next turns, a ring its owner never empties
// still lets the window's close through, and clicks in one batch each get a turn of their own.
#include <deque>
#include <vector>

#include "gadra/canvas.h"
#include "gadra/focus.h"
#include "gadra/widgets.h"
#include "loop_fixture.h"

namespace {

using namespace gadra;

class LoopInput : public gadra_test::LoopTest {
 protected:
  static uint64_t placed(uint64_t id, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    widget_set(id, WD_X, x);
    widget_set(id, WD_Y, y);
    widget_set(id, WD_W, w);
    widget_set(id, WD_H, h);
    return id;
  }
  static gadra_test::host_answer pointer(uint64_t type, uint64_t x, uint64_t y) {
    return {.type = type, .a = x, .b = y, .flags = base::WIN_FLAG_PRIMARY};
  }
  std::vector<uint32_t> pixels = std::vector<uint32_t>(100 * 50, 0x336699);
};

// A burst of presses, or of keys to the focused canvas: each event is one canvas event.
TEST_F(LoopInput, ABurstOverACanvasStopsShortOfTheRingsEndAndArrivesWholeInOrder) {
  for (const bool keys : {false, true}) {
    SCOPED_TRACE(keys ? "keys" : "presses");
    gadra_test::forget_gadra();
    events_forget_for_tests();
    const uint64_t window = scripted_window(200, 100);
    const uint64_t canvas = placed(widget_create_canvas(pixels.data(), 100, 50), 0, 0, 100, 50);
    widget_set_focus(canvas);
    for (uint64_t i = 0; i < 100; i++) {
      answers(window).push_back(keys ? gadra_test::key_answer(' ' + i % 90)
                                     : pointer(base::WIN_EVENT_PRESS, i, 7));
    }
    std::vector<uint64_t> values, per_turn;
    for (int turn = 0; turn < 3; turn++) {
      wloop_turn();
      per_turn.push_back(taken(window));
      canvas_event e{};
      while (wevent_take_for(canvas, &e)) values.push_back(keys ? e.value : e.value >> 16);
    }
    EXPECT_EQ(per_turn, (std::vector<uint64_t>{62, 38, 0}));
    ASSERT_EQ(values.size(), 100u);
    for (uint64_t i = 0; i < 100; i++) EXPECT_EQ(values[i], keys ? ' ' + i % 90 : i);
  }
}

TEST_F(LoopInput, AnEscapeReachesTheCanvasAloneOnlyWhenTheHostEndedItsBatch) {
  using gadra_test::key_answer;
  struct row {
    const char* name;
    std::deque<gadra_test::host_answer> answers;
    std::vector<uint64_t> first_turn, second_turn;
  };
  // Events of no consequence before it, so that the ring's rule does not cut the batch first.
  std::deque<gadra_test::host_answer> cut(63, gadra_test::host_answer{.type = 11});
  cut.push_back(key_answer(KEY_ESCAPE));
  cut.push_back(key_answer('['));
  cut.push_back(key_answer('A'));
  const row rows[] = {
      {"a lone Escape", {key_answer(KEY_ESCAPE), gadra_test::none_answer(), key_answer('b')},
       {KEY_ESCAPE}, {'b'}},
      {"an Escape as the 64th event", cut, {}, {KEY_UP}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gadra_test::forget_gadra();
    events_forget_for_tests();
    const uint64_t window = scripted_window(200, 100);
    const uint64_t canvas = placed(widget_create_canvas(pixels.data(), 100, 50), 0, 0, 100, 50);
    widget_set_focus(canvas);
    answers(window) = r.answers;
    for (const auto& want : {r.first_turn, r.second_turn}) {
      wloop_turn();
      std::vector<uint64_t> got;
      canvas_event e{};
      while (wevent_take_for(canvas, &e)) got.push_back(e.value);
      EXPECT_EQ(got, want);
    }
  }
}

// Nobody takes the canvas's events: the ring drops its oldest as it always did, and the close
// that follows the burst is still seen.
TEST_F(LoopInput, ARingAlreadyFullAtTheTurnsStartHoldsNothingBack) {
  const uint64_t window = scripted_window(200, 100);
  const uint64_t canvas = placed(widget_create_canvas(pixels.data(), 100, 50), 0, 0, 100, 50);
  for (uint64_t i = 0; i < WEVENT_QUEUE_SLOTS - 1; i++) {
    wevent_queue_push(canvas, CANVAS_KEY, i, 0);
  }
  for (uint64_t i = 0; i < 5; i++) answers(window).push_back(pointer(base::WIN_EVENT_PRESS, i, 7));
  answers(window).push_back({.type = base::WIN_EVENT_CLOSED});
  wloop_turn();
  EXPECT_EQ(taken(window), 6u);
  EXPECT_FALSE(wloop_main_open());
  EXPECT_EQ(wevent_count_for(canvas), WEVENT_QUEUE_SLOTS - 1);
}

TEST_F(LoopInput, TwoClicksOnAButtonAndOneOnACheckboxInOneBatchTakeThreeTurns) {
  const uint64_t window = scripted_window(200, 100);
  const uint64_t button = placed(widget_create(KIND_BUTTON, "OK", 80, 24, true), 0, 0, 80, 24);
  const uint64_t box = placed(widget_create(KIND_CHECKBOX, "On", 80, 24, true), 0, 40, 80, 24);
  for (uint64_t y : {10, 10, 50}) {
    answers(window).push_back(pointer(base::WIN_EVENT_PRESS, 10, y));
    answers(window).push_back(pointer(base::WIN_EVENT_RELEASE, 10, y));
  }
  struct turn {
    uint64_t widget, code, value;
    bool operator==(const turn&) const = default;
  };
  std::vector<turn> got;
  for (int i = 0; i < 4; i++) {
    const uint64_t widget = wloop_turn();
    got.push_back({widget, widget_is_none(widget) ? 0 : wevent_last_code(),
                   wevent_activation_value()});
  }
  const std::vector<turn> want = {{button, WCODE_BUTTON, 0},
                                  {button, WCODE_BUTTON, 0},
                                  {box, WCODE_CHECKBOX, 1},
                                  {WIDGET_NONE, 0, 0}};
  EXPECT_TRUE(got == want);
  EXPECT_EQ(widget_get(box, WD_VALUE), 1u);
}

}  // namespace

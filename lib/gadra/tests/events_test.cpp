// The canvas event queue and the activation cell.
#include <algorithm>
#include <vector>

#include "gadra/events.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;

// The queue functions take no queue argument, so all tests share one queue and one activation
// cell. Each test therefore starts from a cleared state and clears it again, after the base set-up
// and before the base tear-down.
class EventQueue : public gadra_test::GadraTest {
 protected:
  void SetUp() override {
    GadraTest::SetUp();
    events_forget_for_tests();
  }
  void TearDown() override {
    events_forget_for_tests();
    GadraTest::TearDown();
  }
  // Takes the widget's events, oldest first, until none is left. Events of other widgets stay
  // queued.
  static std::vector<canvas_event> take_all(uint64_t widget) {
    std::vector<canvas_event> out;
    canvas_event e{};
    while (wevent_take_for(widget, &e)) out.push_back(e);
    return out;
  }
};

constexpr uint64_t A = 3, B = 7;

TEST_F(EventQueue, MovesOfOneWidgetCoalesceIntoTheLastPosition) {
  wevent_queue_push(A, CANVAS_PRESS, 1, 1);
  // The last move has i = 99, so the merged entry must carry 99 in both halves of its value and 99
  // & 1 = 1 as its flags. It stands behind the press, which makes two events.
  for (uint64_t i = 0; i < 100; ++i) wevent_queue_push(A, CANVAS_MOVE, i << 16 | i, i & 1);
  const std::vector<canvas_event> got = take_all(A);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].type, uint64_t{CANVAS_MOVE});
  EXPECT_EQ(got[1].value, uint64_t{99 << 16 | 99});
  EXPECT_EQ(got[1].flags, 1u);
}

TEST_F(EventQueue, MovesDoNotCoalesceAcrossAnotherEventOrWidget) {
  wevent_queue_push(A, CANVAS_MOVE, 1, 0);
  wevent_queue_push(B, CANVAS_MOVE, 2, 0);
  // Not merged, although the last event of this widget was also a move: the other widget's move
  // lies between them. Only the newest entry of the whole queue can take a move in.
  wevent_queue_push(A, CANVAS_MOVE, 3, 0);
  wevent_queue_push(A, CANVAS_WHEEL_V, 4, 0);
  wevent_queue_push(A, CANVAS_MOVE, 5, 0);
  EXPECT_EQ(wevent_count_for(A), 4u);
  EXPECT_EQ(wevent_count_for(B), 1u);
}

TEST_F(EventQueue, AFullRingDropsItsOldestAndHoldsOneLessThanItsSlots) {
  // Keys are used because moves would merge into one entry. The values run from 0, so the press
  // below pushes out value 0 and leaves 1 at the front.
  for (uint64_t i = 0; i < WEVENT_QUEUE_SLOTS - 1; ++i) wevent_queue_push(A, CANVAS_KEY, i, 0);
  EXPECT_EQ(wevent_count_for(A), WEVENT_QUEUE_SLOTS - 1);
  wevent_queue_push(A, CANVAS_PRESS, 1000, 1);
  const std::vector<canvas_event> got = take_all(A);
  ASSERT_EQ(got.size(), WEVENT_QUEUE_SLOTS - 1);
  EXPECT_EQ(got.front().value, 1u);
  EXPECT_EQ(got.back().value, 1000u);
}

TEST_F(EventQueue, TakingOneWidgetsEventsKeepsTheOthersInOrder) {
  wevent_queue_push(A, CANVAS_KEY, 1, 0);
  wevent_queue_push(B, CANVAS_KEY, 2, 0);
  wevent_queue_push(A, CANVAS_KEY, 3, 0);
  wevent_queue_push(B, CANVAS_KEY, 4, 0);
  const std::vector<canvas_event> a = take_all(A);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].value, 1u);
  EXPECT_EQ(a[1].value, 3u);
  const std::vector<canvas_event> b = take_all(B);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].value, 2u);
  EXPECT_EQ(b[1].value, 4u);
  // Emptied: a move is a new entry, not a change of one already taken.
  wevent_queue_push(B, CANVAS_MOVE, 9, 0);
  EXPECT_EQ(take_all(B).size(), 1u);
  canvas_event e{};
  EXPECT_FALSE(wevent_take_for(A, &e));
}

// Takes from the middle close their gaps while the ring wraps past its end many times over.
TEST_F(EventQueue, InterleavedTakesAcrossTheWrapMatchAPlainList) {
  std::vector<canvas_event> model;
  uint64_t seed = 12345;
  for (uint64_t step = 0; step < 5000; ++step) {
    // A linear congruential step with unsigned wrap-around, the same on every run. The top two
    // bits choose one of four widgets, and bits 40 and 41 choose a push three times in four, so
    // the ring fills up and also drops entries.
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const uint64_t widget = seed >> 62;
    if ((seed >> 40 & 3) != 0) {
      wevent_queue_push(widget, CANVAS_KEY, step, 0);
      // The model drops its oldest entry whichever widget it belongs to, as the full ring does.
      if (model.size() == WEVENT_QUEUE_SLOTS - 1) model.erase(model.begin());
      model.push_back({widget, CANVAS_KEY, step, 0});
    } else {
      canvas_event e{};
      const bool took = wevent_take_for(widget, &e);
      // The first match is the widget's oldest event, often in the middle of the list.
      auto it = std::find_if(model.begin(), model.end(),
                             [&](const canvas_event& m) { return m.widget == widget; });
      ASSERT_EQ(took, it != model.end()) << step;
      if (took) {
        EXPECT_EQ(e.value, it->value) << step;
        model.erase(it);
      }
    }
  }
  // What is left over must agree too, so entries that were lost or doubled without ever being
  // taken show up here.
  for (uint64_t w = 0; w < 4; ++w) {
    EXPECT_EQ(wevent_count_for(w),
              uint64_t(std::count_if(model.begin(), model.end(),
                                     [&](const canvas_event& m) { return m.widget == w; })));
  }
}

TEST_F(EventQueue, ALaterActivationReplacesAnEarlierOne) {
  EXPECT_EQ(wevent_activation_widget(), WIDGET_NONE);
  wevent_post_activation(4, WCODE_BUTTON, 0, 1);
  // Widget 0 is a real widget, so having no activation needs a value of its own, WIDGET_NONE.
  wevent_post_activation(0, WCODE_ROW, 12, 2);
  EXPECT_EQ(wevent_activation_widget(), 0u);
  EXPECT_EQ(wevent_last_code(), uint64_t{WCODE_ROW});
  EXPECT_EQ(wevent_activation_value(), 12u);
  EXPECT_EQ(wevent_activation_window(), 2u);
  wevent_clear_activation();
  EXPECT_EQ(wevent_activation_widget(), WIDGET_NONE);
  // Clearing resets the widget but keeps the window of the last activation.
  EXPECT_EQ(wevent_activation_window(), 2u);
}

}  // namespace

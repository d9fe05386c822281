// The tooltip: the card's place near the canvas edges, and its timer through the step (rest,
// moves inside one node and onto another, presses, the first frame, the popup).
#include <gtest/gtest.h>

#include "host/clock.h"
#include "step_fixture.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_tooltip.h"

namespace {

using form_test::BUTTON_ID;
using form_test::FIELD_ID;
using form_test::StepHost;
using namespace tarn;

struct place_case {
  const char* what;
  uint64_t px, py, text_w, canvas_w, canvas_h, scale;
  form_tooltip_box card;
};

TEST(TooltipPlace, CardKeepsInsideTheCanvas) {
  // At scale 1 the card is the text plus 20 wide and 28 high, 12 right of the pointer and 22 below
  // it. At 760 it would end at 852, so it moves left to 800 - 80 = 720. At 590 it would end at
  // 640, so it goes above, to 590 - 6 - 28 = 556. Scale 2 doubles these distances but not the text
  // width, which is already in pixels: 120 + 40 = 160.
  const place_case cases[] = {
      {"room below right", 100, 100, 60, 800, 600, 1, {112, 122, 80, 28}},
      {"scale 2", 100, 100, 120, 800, 600, 2, {124, 144, 160, 56}},
      {"right edge: touches it", 760, 100, 60, 800, 600, 1, {720, 122, 80, 28}},
      {"wider than the canvas: at 0", 100, 100, 900, 800, 600, 1, {0, 122, 920, 28}},
      {"bottom: above the pointer", 100, 590, 60, 800, 600, 1, {112, 556, 80, 28}},
      {"no room above: at 0", 100, 30, 60, 800, 40, 1, {112, 0, 80, 28}},
      {"exactly no room above", 100, 34, 60, 800, 40, 1, {112, 0, 80, 28}},
  };
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.what);
    const form_tooltip_box b =
        form_tooltip_place(c.px, c.py, c.text_w, c.canvas_w, c.canvas_h, c.scale);
    EXPECT_EQ(b.x, c.card.x);
    EXPECT_EQ(b.y, c.card.y);
    EXPECT_EQ(b.w, c.card.w);
    EXPECT_EQ(b.h, c.card.h);
  }
}

TEST(TooltipTable, FirstPairWinsAndTheTableFills) {
  form_tooltip_forget_for_tests();
  EXPECT_EQ(form_tooltip_text(7), nullptr);
  EXPECT_FALSE(form_set_tooltip(0, "none"));
  EXPECT_TRUE(form_set_tooltip(7, "first"));
  // A second text for a known id is accepted and takes an entry, though the lookup stops at the
  // first. The loop below therefore starts at 2 to fill the table exactly.
  EXPECT_TRUE(form_set_tooltip(7, "second"));
  EXPECT_STREQ(form_tooltip_text(7), "first");
  for (uint64_t i = 2; i < FORM_MAX_TOOLTIPS; i++) EXPECT_TRUE(form_set_tooltip(100 + i, "t"));
  EXPECT_FALSE(form_set_tooltip(200, "past the table"));
  form_tooltip_forget_for_tests();
}

class TooltipHost : public StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    form_tooltip_forget_for_tests();
    form_set_tooltip(BUTTON_ID, "Confirm");
    form_set_tooltip(FIELD_ID, "Type here");
  }
  void TearDown() override {
    form_tooltip_forget_for_tests();
    StepHost::TearDown();
  }
  static void later(uint64_t ms) { host::clock_sleep_ns(ms * 1000000); }
  // A step with a move to the point.
  static void move_to(uint64_t x, uint64_t y) {
    move(x, y);
    form_step();
  }
  const form_test::virtual_time frozen;
};

TEST_F(TooltipHost, ShowsAfterTheRestAndMovesInsideTheNodeDoNotRestart) {
  start();
  const uint64_t x = centre_x(BUTTON_ID), y = centre_y(BUTTON_ID);
  move_to(x, y);
  later(300);
  // The wait is 500 ms. If this move restarted it, only 200 ms would have passed at the later
  // check and nothing would show.
  move_to(x + 2, y + 1);
  form_step();
  EXPECT_FALSE(form_tooltip_shown());
  later(200);
  const uint64_t before = paints();
  form_step();
  EXPECT_TRUE(form_tooltip_shown());
  EXPECT_EQ(paints(), before + 1) << "showing repaints";
}

TEST_F(TooltipHost, AnotherIdRestartsAndHidesAPressHides) {
  start();
  move_to(centre_x(BUTTON_ID), centre_y(BUTTON_ID));
  later(500);
  form_step();
  ASSERT_TRUE(form_tooltip_shown());
  move_to(centre_x(FIELD_ID), centre_y(FIELD_ID));
  EXPECT_FALSE(form_tooltip_shown());
  // 900 ms after the first move but only 400 ms on the field, so a timer that had kept running
  // would already show the card.
  later(400);
  form_step();
  EXPECT_FALSE(form_tooltip_shown()) << "the wait starts again on the new id";
  later(100);
  form_step();
  EXPECT_TRUE(form_tooltip_shown());
  press(centre_x(FIELD_ID), centre_y(FIELD_ID));
  release(centre_x(FIELD_ID), centre_y(FIELD_ID));
  form_step();
  EXPECT_FALSE(form_tooltip_shown());
  // The pointer still rests on the field for twice the wait, but without a new move nothing starts
  // the timer again.
  later(1000);
  form_step();
  EXPECT_FALSE(form_tooltip_shown()) << "the press forgot the hovered id";
}

TEST_F(TooltipHost, NothingBeforeTheFirstFrameNorWithThePopupOpen) {
  start();
  move_to(centre_x(BUTTON_ID), centre_y(BUTTON_ID));
  later(1000);
  // As a window started again would be: its hover kept, no frame of its own painted yet.
  const uint64_t painted = form_ctx().paint_count;
  form_ctx().paint_count = 0;
  // The tick is called directly, since a whole step could paint and so raise the count that was
  // just set to 0.
  form_tooltip_tick();
  EXPECT_FALSE(form_tooltip_shown());
  // With the count restored and the rest long over, the open popup is the one thing left to hold
  // the tooltip back.
  form_ctx().paint_count = painted;
  form_popup_open(10, 10, 100, "One\n", 1);
  form_step();
  EXPECT_FALSE(form_tooltip_shown());
}

TEST_F(TooltipHost, NodeWithoutTextNeverShows) {
  start();
  // Drops the texts that SetUp stored, so the button is hovered with no text to show.
  form_tooltip_forget_for_tests();
  move_to(centre_x(BUTTON_ID), centre_y(BUTTON_ID));
  later(1000);
  form_step();
  EXPECT_FALSE(form_tooltip_shown());
}

}  // namespace

// The popup menu: placement at the canvas edges, its input one event at a time with the repaints
// it asks for, and an empty menu.
#include "life_fixture.h"
#include "tarn/form/form_popup.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

// Every test starts with an open app that has had one frame, and most then send single events to a
// menu over ITEMS. An event answers FORM_POPUP_CHOSEN when it picks a row and 0 otherwise, so
// closing without a choice has to be read from form_popup_is_open. A choice closes the menu and
// leaves the row, counted from 1, for form_popup_take to hand out once. At scale 1 the card is
// rows of 28 pixels with a margin of 4 above and below.
constexpr uint64_t W = 320, H = 240;
// The entries are separated by zero bytes and the literal's own terminator ends the last one.
// String functions would stop after the first entry, which is why the count travels separately.
constexpr char ITEMS[] = "Open\0Rename\0Remove";
constexpr uint64_t COUNT = 3;

class Popup : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    open_app(W, H, false);
    step_frame();
  }
  // The event's answer; the repaint it asked for is `repainted`.
  uint64_t send(uint64_t kind, uint64_t key_or_x, uint64_t y = 0) {
    // Opening the menu or an earlier event may have left a redraw request; clearing it first ties
    // `repainted` to this event alone.
    input_end_frame(dispatcher());
    form_event ev{};
    ev.kind = kind;
    if (kind == FORM_EVENT_KEY)
      ev.key = key_or_x;
    else
      ev.x = key_or_x, ev.y = y;
    const uint64_t r = form_popup_event(&ev);
    repainted = input_needs_redraw(dispatcher());
    return r;
  }
  uint64_t key(uint64_t code) { return send(FORM_EVENT_KEY, code); }
  // The middle of row i.
  static uint64_t row_y(uint64_t i) {
    // With the card at y 20 and scale 1, row 1 gives 20 + 4 + 28 + 14 = 66.
    return form_ctx().popup.y + 4 * form_ctx().ui_scale + i * form_popup_row_height() +
           form_popup_row_height() / 2;
  }
  static uint64_t row_x() { return form_ctx().popup.x + 20; }
  bool repainted = false;
};

constexpr uint64_t ESC = 27, ENTER = 13, UP = 257, DOWN = 258;

TEST_F(Popup, OpeningKeepsTheCardOnTheCanvas) {
  struct place_case {
    const char* what;
    uint64_t x, y, w, count;
    uint64_t want_x, want_y;
  };
  const uint64_t h3 = 8 + 3 * 28;
  // A card that would cross an edge is moved back: x 250 with width 100 becomes 220, and y 200
  // with height 92 becomes 148. One larger than the canvas starts at 0, since canvas size minus
  // card size would wrap in unsigned arithmetic.
  const place_case cases[] = {
      {"inside", 10, 20, 100, 3, 10, 20},
      {"right edge", 250, 20, 100, 3, W - 100, 20},
      {"bottom edge", 10, 200, 100, 3, 10, H - h3},
      {"wider than the canvas", 50, 20, W + 40, 3, 0, 20},
      {"as wide as the canvas", 50, 20, W, 3, 0, 20},
      {"higher than the canvas", 10, 30, 100, 10, 10, 0},
  };
  for (const place_case& k : cases) {
    SCOPED_TRACE(k.what);
    input_end_frame(dispatcher());
    form_popup_open(k.x, k.y, k.w, ITEMS, k.count);
    EXPECT_TRUE(form_popup_is_open());
    EXPECT_EQ(form_ctx().popup.x, k.want_x);
    EXPECT_EQ(form_ctx().popup.y, k.want_y);
    EXPECT_EQ(form_ctx().popup.hovered_row, 0u);
    EXPECT_TRUE(input_needs_redraw(dispatcher()));
  }
  // The menu of the last case is still open. Its height is the full 288 for ten rows, not cut to
  // the canvas's 240.
  EXPECT_EQ(form_popup_height(), 8u + 10 * 28);
}

TEST_F(Popup, EnterAtOnceChoosesTheFirstRow) {
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  EXPECT_EQ(key(ENTER), FORM_POPUP_CHOSEN);
  EXPECT_EQ(FORM_POPUP_CHOSEN, uint64_t{0xFFFFFFFE});
  EXPECT_TRUE(repainted);
  EXPECT_FALSE(form_popup_is_open());
  EXPECT_EQ(form_popup_take(), 1u);
  // Taking the choice clears it, and 0 means nothing chosen, which is why rows count from 1 here.
  EXPECT_EQ(form_popup_take(), 0u);
}

TEST_F(Popup, ArrowsStopAtTheEndsWithoutRepainting) {
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  // Row 0 is hovered from the start, so Up has nowhere to go.
  EXPECT_EQ(key(UP), 0u);
  EXPECT_FALSE(repainted);
  key(DOWN);
  EXPECT_TRUE(repainted);
  key(DOWN);
  EXPECT_EQ(form_ctx().popup.hovered_row, 2u);
  // Row 2 is the last of three; the selection neither wraps round nor asks for a repaint.
  key(DOWN);
  EXPECT_FALSE(repainted);
  EXPECT_EQ(form_ctx().popup.hovered_row, 2u);
  key('x');
  EXPECT_FALSE(repainted);
  EXPECT_EQ(key(ENTER), FORM_POPUP_CHOSEN);
  EXPECT_EQ(form_popup_take(), 3u);
}

TEST_F(Popup, PointerHoversAndChooses) {
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  send(FORM_EVENT_MOVE, row_x(), row_y(1));
  EXPECT_TRUE(repainted);
  EXPECT_EQ(form_ctx().popup.hovered_row, 1u);
  send(FORM_EVENT_MOVE, row_x() + 5, row_y(1));  // same row: nothing new
  EXPECT_FALSE(repainted);
  // Off the rows the last hovered row stays.
  send(FORM_EVENT_MOVE, row_x(), form_ctx().popup.y + 1);
  EXPECT_FALSE(repainted);
  EXPECT_EQ(form_ctx().popup.hovered_row, 1u);
  // Release, wheels and drops do nothing at all.
  for (const uint64_t kind :
       {FORM_EVENT_RELEASE, FORM_EVENT_WHEEL_V, FORM_EVENT_WHEEL_H, FORM_EVENT_DROP}) {
    // The pointer is over row 2 while row 1 is hovered, so an event that hovered or chose would
    // show.
    EXPECT_EQ(send(kind, row_x(), row_y(2)), 0u) << kind;
    EXPECT_FALSE(repainted) << kind;
    EXPECT_TRUE(form_popup_is_open()) << kind;
  }
  EXPECT_EQ(send(FORM_EVENT_PRESS, row_x(), row_y(2)), FORM_POPUP_CHOSEN);
  EXPECT_FALSE(form_popup_is_open());
  EXPECT_EQ(form_popup_take(), 3u);
}

TEST_F(Popup, PressOffTheRowsOnlyCloses) {
  struct press_case {
    const char* what;
    int64_t dx, dy;  // from the card's top-left corner
  };
  // Offsets are for a card 100 wide and 92 high. The rows end at 88, so 90 is in the bottom
  // margin; columns run from 0 to 99, so 100 is already outside.
  const press_case cases[] = {
      {"top margin", 20, 2},
      {"bottom margin", 20, 8 + 3 * 28 - 2},
      {"left of the card", -1, 40},
      {"at the card's right end", 100, 40},
  };
  for (const press_case& k : cases) {
    SCOPED_TRACE(k.what);
    form_popup_open(10, 20, 100, ITEMS, COUNT);
    const form_popup& m = form_ctx().popup;
    // The sum is made in signed numbers because dx can be -1.
    EXPECT_EQ(send(FORM_EVENT_PRESS, static_cast<uint64_t>(static_cast<int64_t>(m.x) + k.dx),
                   static_cast<uint64_t>(static_cast<int64_t>(m.y) + k.dy)),
              0u);
    EXPECT_TRUE(repainted);
    EXPECT_FALSE(form_popup_is_open());
    EXPECT_EQ(form_popup_take(), 0u);
  }
}

TEST_F(Popup, EscapeCloses) {
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  EXPECT_EQ(key(ESC), 0u);
  EXPECT_TRUE(repainted);
  EXPECT_FALSE(form_popup_is_open());
  EXPECT_EQ(form_popup_take(), 0u);
}

TEST_F(Popup, EmptyMenuClosesOnEnterWithNothingChosen) {
  form_popup_open(10, 20, 100, ITEMS, 0);
  EXPECT_EQ(form_popup_height(), 8u);
  // With no rows there is no last index to stop at, and the hovered row must stay 0.
  key(DOWN);
  EXPECT_FALSE(repainted);
  EXPECT_EQ(form_ctx().popup.hovered_row, 0u);
  // Just below the top margin, where a first row would begin.
  EXPECT_EQ(form_popup_row_at(row_x(), form_ctx().popup.y + 4), FORM_NONE);
  EXPECT_EQ(key(ENTER), 0u);
  EXPECT_TRUE(repainted);
  EXPECT_FALSE(form_popup_is_open());
  EXPECT_EQ(form_popup_take(), 0u);
}

TEST_F(Popup, ItemsAndRowsAtScaleTwo) {
  form_ctx().ui_scale = 2;
  // Only margins and rows grow with the scale; position and width are taken as canvas pixels. The
  // card is 184 high and ends at 204, so it is not moved.
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  EXPECT_EQ(form_popup_row_height(), 56u);
  EXPECT_EQ(form_popup_height(), 16u + 3 * 56);
  EXPECT_STREQ(form_popup_item(0), "Open");
  EXPECT_STREQ(form_popup_item(2), "Remove");
  // Row 0 starts at 28, after a margin of 8, and the last row ends at 195. Both ends are tested
  // one pixel to either side.
  EXPECT_EQ(form_popup_row_at(10, 20 + 8), 0u);
  EXPECT_EQ(form_popup_row_at(10, 20 + 7), FORM_NONE);
  EXPECT_EQ(form_popup_row_at(109, 20 + 8 + 56), 1u);
  EXPECT_EQ(form_popup_row_at(110, 20 + 8 + 56), FORM_NONE);
  EXPECT_EQ(form_popup_row_at(10, 20 + 8 + 3 * 56), FORM_NONE);
  EXPECT_EQ(form_popup_row_at(10, 20 + 8 + 3 * 56 - 1), 2u);
}

TEST_F(Popup, RebuildKeepsItOpen) {
  form_popup_open(10, 20, 100, ITEMS, COUNT);
  // The popup's state lives in the form context, not among the nodes a builder makes, so it must
  // outlast a rebuild.
  form_request_rebuild();
  step_frame();
  EXPECT_TRUE(form_popup_is_open());
}

}  // namespace

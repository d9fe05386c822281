// Placement in columns, rows and grids in a 640 x 400 window, as a table of containers, the
// widgets created in them and the boxes they get; then the container table's own rules.
#include <ostream>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

// The numbers go to widget_container_create in this order, after the window. columns counts for a
// grid; the column and row cases pass 1.
struct container_args {
  uint64_t kind, x, y, w, h, padding, gap, columns;
};

// A preferred size of 0 asks for nothing: in a column of inner width 200 such a widget becomes 200
// x 24.
struct made {
  uint64_t kind, pref_w, pref_h;
};

// The defaulted comparison is what lets EXPECT_EQ check all four numbers at once.
struct box {
  uint64_t x, y, w, h;
  bool operator==(const box&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of box.
// Without it a failed comparison would show raw bytes in place of "(0, 24) 200 x 24".
void PrintTo(const box& b, std::ostream* os) {
  *os << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
}

// Reads back what the layout stored in the widget's row; nothing is computed here, so a stale
// rectangle shows as it is.
box box_of(uint64_t id) {
  return {widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W), widget_get(id, WD_H)};
}

constexpr uint64_t COL = CONTAINER_COLUMN, ROW = CONTAINER_ROW, GRID = CONTAINER_GRID;
constexpr made PLAIN{KIND_LABEL, 0, 0};
// Neither number is a multiple of 4, so rounding would show: a label asking for the same 642 x 302
// gets 640 x 304.
constexpr made CANVAS_EXACT{KIND_CANVAS, 642, 302};

// boxes[i] belongs to widgets[i] in creation order, so the two lists must have the same length.
// relayout tells whether widget_relayout runs before the boxes are read.
struct placement_case {
  const char* what;
  container_args c;
  std::vector<made> widgets;
  bool relayout;
  std::vector<box> boxes;
};

// Asked sizes and positions go up to a multiple of 4, while room that is shared out goes down. In
// the grid of 3, padding 4 leaves 208 - 8 = 200, two gaps leave 184, and 184 / 3 = 61 is cut to
// 60. The cells then start at 4, 4 + 68 = 72 and 140, and the second row at 4 + 24 + 8 = 36. In
// the row with gap 8, 37 becomes 40, the next starts at 48 and gets 200 - 48 = 152 of the 500 it
// asked for, and nothing is left for the third.
const placement_case CASES[] = {
    {"column of width 0 places width 0", {COL, 0, 0, 0, 0, 0, 0, 1}, {PLAIN}, false,
     {{0, 0, 0, 24}}},
    {"column of width 0 takes the window width at relayout", {COL, 0, 0, 0, 0, 0, 0, 1}, {PLAIN},
     true, {{0, 0, 640, 24}}},
    {"preferred 37 in inner 200 gives 40, none gives 200", {COL, 0, 0, 200, 0, 0, 0, 1},
     {{KIND_LABEL, 37, 0}, PLAIN, {KIND_LABEL, 300, 0}}, false,
     {{0, 0, 40, 24}, {0, 24, 200, 24}, {0, 48, 200, 24}}},
    {"heights 0 and 21 give 24, 30 gives 32, the gap between", {COL, 0, 0, 200, 0, 0, 6, 1},
     {{KIND_LABEL, 0, 21}, PLAIN, {KIND_LABEL, 0, 30}}, false,
     {{0, 0, 200, 24}, {0, 30, 200, 24}, {0, 60, 200, 32}}},
    {"padding insets the column; x 5 is stored as 8", {COL, 5, 6, 212, 0, 6, 0, 1}, {PLAIN},
     false, {{14, 14, 200, 24}}},
    {"inner width cut to the grid", {COL, 0, 0, 203, 0, 0, 0, 1}, {{KIND_LABEL, 202, 0}}, false,
     {{0, 0, 200, 24}}},
    {"row: the first takes the rest, the second nothing", {ROW, 0, 0, 200, 0, 0, 0, 1},
     {PLAIN, PLAIN}, false, {{0, 0, 200, 24}, {200, 0, 0, 24}}},
    {"row: preferred widths, then what is left", {ROW, 0, 0, 200, 0, 0, 8, 1},
     {{KIND_LABEL, 37, 0}, {KIND_LABEL, 500, 0}, PLAIN}, false,
     {{0, 0, 40, 24}, {48, 0, 152, 24}, {208, 0, 0, 24}}},
    {"row of inner height 50 gives 48 unless a height is asked", {ROW, 0, 0, 200, 50, 0, 0, 1},
     {{KIND_LABEL, 20, 0}, {KIND_LABEL, 20, 10}}, false, {{0, 0, 20, 48}, {20, 0, 20, 12}}},
    {"grid of 3, inner 200, gap 8: cells of 60", {GRID, 0, 0, 208, 0, 4, 8, 3},
     {PLAIN, PLAIN, PLAIN, PLAIN}, false,
     {{4, 4, 60, 24}, {72, 4, 60, 24}, {140, 4, 60, 24}, {4, 36, 60, 24}}},
    {"grid row as high as its highest", {GRID, 0, 0, 100, 0, 0, 0, 2},
     {{KIND_LABEL, 0, 40}, PLAIN, PLAIN}, false, {{0, 0, 48, 40}, {48, 0, 48, 24}, {0, 40, 48, 24}}},
    {"grid whose gap outweighs the cell keeps the gap in", {GRID, 0, 0, 12, 0, 0, 20, 2},
     {PLAIN}, false, {{0, 0, 16, 24}}},
    {"grid of 0 columns: cells of 40, each on a row", {GRID, 0, 0, 200, 0, 0, 4, 0},
     {PLAIN, PLAIN}, false, {{0, 0, 40, 24}, {0, 28, 40, 24}}},
    {"canvas in a column of 642 takes its exact size", {COL, 0, 0, 642, 0, 0, 0, 1},
     {CANVAS_EXACT, {KIND_LABEL, 642, 302}}, false, {{0, 0, 642, 302}, {0, 302, 640, 304}}},
    {"canvas in a column takes the inner width when it asks for more",
     {COL, 0, 0, 641, 0, 0, 0, 1}, {CANVAS_EXACT}, false, {{0, 0, 641, 302}}},
    {"canvas in a row takes the exact rest and inner height", {ROW, 0, 0, 643, 301, 0, 0, 1},
     {{KIND_LABEL, 100, 0}, {KIND_CANVAS, 0, 0}}, false, {{0, 0, 100, 300}, {100, 0, 543, 301}}},
    {"canvas in a grid keeps to the grid", {GRID, 0, 0, 642, 0, 0, 0, 1}, {{KIND_CANVAS, 0, 21}},
     false, {{0, 0, 640, 24}}},
    {"relayout places again from the start", {COL, 0, 0, 200, 0, 0, 0, 1}, {PLAIN, PLAIN}, true,
     {{0, 0, 200, 24}, {0, 24, 200, 24}}},
};

class Placement : public GadraTest {};

TEST_F(Placement, BoxesByContainer) {
  for (const placement_case& t : CASES) {
    // Each case needs empty tables: the container must get index 0, and widgets of an earlier case
    // must not take part in the relayout.
    gadra_test::forget_gadra();
    const uint64_t window = fake_window(640, 400);
    const container_args& c = t.c;
    // Creating the container also makes it the current one, which is how the widgets below come to
    // be placed in it without naming it.
    ASSERT_EQ(widget_container_create(window, c.kind, c.x, c.y, c.w, c.h, c.padding, c.gap,
                                      c.columns),
              0u);
    std::vector<uint64_t> ids;
    // A widget is placed as it is created, from the cursor the one before left behind, so the
    // order of the list decides the boxes.
    for (const made& m : t.widgets) ids.push_back(widget_create(m.kind, nullptr, m.pref_w, m.pref_h, false));
    if (t.relayout) widget_relayout();
    // Stops here on unequal lengths, as the loop below indexes boxes with the positions of ids.
    ASSERT_EQ(ids.size(), t.boxes.size()) << t.what;
    for (size_t i = 0; i < ids.size(); i++) {
      EXPECT_EQ(box_of(ids[i]), t.boxes[i]) << t.what << ", widget " << i;
    }
  }
}

// Window 2 is only a number here: the container keeps it and makes it current, though the test
// creates no window.
TEST_F(Placement, ContainerStoresItsPositionOnTheGrid) {
  const uint64_t index = widget_container_create(2, ROW, 5, 9, 100, 50, 3, 2, 1);
  EXPECT_EQ(widget_container_get(index, CT_X), 8u);
  EXPECT_EQ(widget_container_get(index, CT_Y), 12u);
  // The cursor starts at the rounded position plus the padding and is not rounded again: 8 + 3 =
  // 11 and 12 + 3 = 15.
  EXPECT_EQ(widget_container_get(index, CT_CURSOR_X), 11u);
  EXPECT_EQ(widget_container_get(index, CT_CURSOR_Y), 15u);
  EXPECT_EQ(widget_container_get(index, CT_WINDOW), 2u);
  EXPECT_EQ(widget_current_container(), index);
  EXPECT_EQ(widget_current_window(), 2u);
  widget_end_container();
  EXPECT_EQ(widget_current_container(), CONTAINER_NONE_WORD);
  // With no container current a widget keeps a zero rectangle.
  const uint64_t loose = widget_create(KIND_LABEL, nullptr, 30, 30, false);
  EXPECT_EQ(box_of(loose), (box{0, 0, 0, 0}));
}

TEST_F(Placement, FullContainerTableKeepsThePreviousContainer) {
  const uint64_t window = fake_window(640, 400);
  for (uint64_t i = 0; i < CONTAINER_MAX; i++) {
    // Indexes are given out in order from 0, so this loop uses up the whole table and leaves the
    // last container current.
    ASSERT_EQ(widget_begin_column(window, 0, i * 100, 200, 0, 0, 0), i);
  }
  const uint64_t first = widget_create(KIND_LABEL, nullptr, 0, 0, false);
  // The refused call names another window and place, so the checks below would notice if it had
  // changed the current container or window before failing.
  EXPECT_EQ(widget_begin_column(5, 400, 0, 100, 0, 0, 0), CONTAINER_NONE);
  EXPECT_EQ(widget_current_container(), CONTAINER_LAST);
  EXPECT_EQ(widget_current_window(), window);
  const uint64_t next = widget_create(KIND_LABEL, nullptr, 0, 0, false);
  EXPECT_EQ(widget_get(next, WD_CONTAINER), CONTAINER_LAST);
  // The cursor of the last container was not disturbed either: the new widget goes directly below
  // the first one, 24 further down.
  EXPECT_EQ(box_of(next), (box{0, box_of(first).y + 24, 200, 24}));
}

TEST_F(Placement, MovingRewindsAndPlacesAtTheNextRelayout) {
  const uint64_t window = fake_window(640, 400);
  const uint64_t index = widget_begin_column(window, 0, 0, 200, 0, 0, 0);
  const uint64_t a = widget_create(KIND_LABEL, nullptr, 0, 0, false);
  const uint64_t b = widget_create(KIND_LABEL, nullptr, 0, 0, false);
  // The new values are rounded as at creation: x 10 to 12 and y 21 to 24, while the width 101
  // leaves 100 for the widgets.
  widget_move_container(index, 10, 21, 101, 0);
  EXPECT_EQ(box_of(a), (box{0, 0, 200, 24}));
  // Two widgets of 24 had brought the cursor to 48; it is back at the container's new top, 21
  // rounded up to 24.
  EXPECT_EQ(widget_container_get(index, CT_CURSOR_Y), 24u);
  widget_move_container(index + 1, 99, 99, 99, 99);  // not created: ignored
  EXPECT_EQ(widget_container_get(index + 1, CT_X), 0u);
  // A removed widget is skipped: the next takes its place.
  widget_set(a, WD_FLAGS, WF_REMOVED);
  // Only now do the widgets move. With a skipped, b starts at the container's corner (12, 24) and
  // takes the inner width of 100.
  widget_relayout();
  EXPECT_EQ(box_of(b), (box{12, 24, 100, 24}));
}

TEST_F(Placement, PendingSpacingMovesTheCursorOnce) {
  const uint64_t window = fake_window(640, 400);
  for (const uint64_t kind : {ROW, COL}) {
    widget_container_create(window, kind, 0, 0, 400, 0, 0, 0, 1);
    // The spacing is set before the first widget and must be spent by the time the second is
    // placed.
    widget_set_next_spacing(10);
    widget_create(KIND_LABEL, nullptr, 40, 40, false);
    // The first widget's own place is not checked. The second stands at 40 + 10 = 50 and the third
    // at 50 + 40 = 90, so the spacing was not added again.
    const box second = box_of(widget_create(KIND_LABEL, nullptr, 40, 40, false));
    const box third = box_of(widget_create(KIND_LABEL, nullptr, 40, 40, false));
    if (kind == ROW) {
      EXPECT_EQ(second.x, 50u);
      EXPECT_EQ(third.x, 90u);
    } else {
      EXPECT_EQ(second.y, 50u);
      EXPECT_EQ(third.y, 90u);
    }
  }
}

}  // namespace

// List input over a real frame: presses, the double click, keys, the scroll track, held-button
// moves of multi-select and item-drag lists, column resizing, hover and drop-target tracking and
// the pointer shape the host is given.
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "gadra/keys.h"
#include "host/clock.h"
#include "host/display.h"
#include "life_fixture.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_step.h"

namespace {

using form_test::LifeHost;
using namespace tarn;
using gadra::KEY_DOWN, gadra::KEY_END, gadra::KEY_ENTER, gadra::KEY_HOME, gadra::KEY_PAGE_DOWN,
    gadra::KEY_PAGE_UP, gadra::KEY_UP;

// Drives list input on laid-out lists, mostly by calling the click, key, move and hover functions
// directly and then reading the list state in the form context. That state is held in arrays
// indexed by slot, while results and selections are asked for by list id. A press records what it
// began, such as a track drag, a column resize or a row press; later moves with the button held
// continue it and a move without the button ends it. The last test sends the same kinds of events
// through the queue and form_step().
constexpr uint64_t W = 640, H = 480;
// These are ids given to the form. The state arrays need the slot instead, which slot() looks up.
constexpr uint64_t LIST = 2, OTHER = 3, FIELD = 1;
// Height of one row in pixels at scale 1. List heights below are multiples of it, so they tell how
// many rows show when there is no header.
constexpr uint64_t ROW = 28;
constexpr uint64_t HELD = FORM_FLAG_PRIMARY;

// Gives "3.0" for row 3, column 0, and "h.1" for the header of column 1, which is asked for with
// FORM_NONE as the row. The text lives in one static string, so a result is valid until the next
// call.
const char* number_cell(uint64_t row, uint64_t column, const list_cell_hook*) {
  static std::string out;
  out = (row == FORM_NONE ? std::string("h") : std::to_string(row)) + "." + std::to_string(column);
  return out.c_str();
}
constexpr list_cell_hook numbered{number_cell};

struct list_setup {
  uint64_t id, w, h, columns;
  bool header;
  uint64_t rows;
};

// Runs on a virtual clock, so the gaps between presses are exact and no test really waits. Lists
// are added from setups when the window is built; a test that needs other lists must change setups
// or with_field before it calls start().
class ListInput : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    forget_input();
    host::clock_set_virtual(true);
    build.fn = [this] {
      if (with_field) form_add_field(form_content_root(), FIELD, 200, nullptr);
      for (const list_setup& s : setups) {
        list_add(form_content_root(), s.id, s.w, s.h, s.columns, s.header, s.rows, &numbered);
      }
    };
  }
  void TearDown() override {
    host::clock_set_virtual(false);
    forget_input();
    LifeHost::TearDown();
  }
  // The resize and the pointer shape are kept outside what the base fixture resets, so both are
  // forgotten before and after each test.
  static void forget_input() {
    list_column_resize_forget_for_tests();
    form_pointer_shape_forget_for_tests();
  }

  // The step after opening gives the nodes their positions, which the coordinate helpers below
  // read.
  void start() {
    open_app(W, H);
    step_frame();
  }

  static form_lists& lists() { return form_ctx().lists; }
  static uint64_t slot(uint64_t id = LIST) { return list_slot_of_id(id); }
  static uint64_t node(uint64_t id = LIST) { return lists().nodes[slot(id)]; }
  static uint64_t left(uint64_t id = LIST) { return form_node_x(node(id)); }
  // The middle of a visible row, a little inside the list.
  static uint64_t row_y(uint64_t row, uint64_t id = LIST) {
    return list_row_top(id, row) + list_row_height(id) / 2;
  }
  // Presses 20 pixels in from the left, clear of the scroll strip on the right. It returns what
  // list_click() returns: the list's id when the press activates, otherwise 0.
  static uint64_t press_row(uint64_t row, uint64_t id = LIST, uint64_t flags = HELD) {
    return list_click(slot(id), left(id) + 20, row_y(row, id), flags);
  }
  // The redraw flag stays set once something asks for it, so a test clears it before the action it
  // wants to judge.
  static bool repaint_asked() { return form_dispatcher()->redraw != 0; }
  static void forget_repaint() { form_dispatcher()->redraw = 0; }
  static void wait_ms(uint64_t ms) { host::clock_sleep_ns(ms * 1'000'000); }

  bool with_field = false;
  // 10 rows of which 4 show.
  std::vector<list_setup> setups{{LIST, 300, 4 * ROW, 1, false, 10}};
};

TEST_F(ListInput, LauncherListActivatesOnPressAndEnterButNotOnArrows) {
  start();
  // With these flags a single press activates, while arrow keys move the selection and return 0.
  // Enter activates in either case.
  list_set_activate_flags(LIST, true);
  EXPECT_EQ(press_row(3), LIST);
  EXPECT_EQ(list_selected(LIST), 3u);
  EXPECT_EQ(lists().clicked_header_column, FORM_NONE);
  EXPECT_EQ(list_key(slot(), KEY_DOWN), 0u);
  EXPECT_EQ(list_selected(LIST), 4u);
  EXPECT_EQ(lists().first_row[slot()], 1u);  // scrolled to show row 4
  EXPECT_EQ(list_key(slot(), KEY_ENTER), LIST);
  // Click activation with keys allowed to activate too.
  lists().keys_do_not_activate[slot()] = 0;
  EXPECT_EQ(list_key(slot(), KEY_UP), LIST);
}

// The limit is strict: 900 ms counts and 1000 ms does not. What is remembered is the row number
// and the time, not the list, so row 2 in one list followed by row 2 in another within the second
// answers for the second list.
TEST_F(ListInput, SecondPressOnTheSameRowNumberWithinASecondIsADoubleClick) {
  setups.push_back({OTHER, 300, 4 * ROW, 1, false, 10});
  start();
  struct click_case {
    const char* what;
    uint64_t first_list, second_list, first_row, second_row, gap_ms, want;
  };
  for (const click_case& k : {
           click_case{"900 ms", LIST, LIST, 2, 2, 900, LIST},
           click_case{"1000 ms", LIST, LIST, 2, 2, 1000, 0},
           click_case{"another row", LIST, LIST, 2, 1, 100, 0},
           click_case{"another list", LIST, OTHER, 2, 2, 500, OTHER},
       }) {
    SCOPED_TRACE(k.what);
    // Keeps the last press of one case from pairing with the first press of the next.
    wait_ms(5000);  // no earlier press counts
    EXPECT_EQ(press_row(k.first_row, k.first_list), 0u);
    wait_ms(k.gap_ms);
    EXPECT_EQ(press_row(k.second_row, k.second_list), k.want);
    EXPECT_EQ(list_selected(k.second_list), k.second_row);
  }
}

TEST_F(ListInput, PressesOffTheRowsChangeNothing) {
  setups = {{LIST, 300, 4 * ROW, 1, false, 2}};  // 2 rows, room for 4
  start();
  lists().selected[slot()] = 1;
  forget_repaint();
  EXPECT_EQ(press_row(3), 0u);                                         // below the last row
  EXPECT_EQ(list_click(slot(), left() + 20, form_node_y(node()), HELD), 0u);  // the top border
  EXPECT_EQ(list_selected(LIST), 1u);
  EXPECT_FALSE(repaint_asked());
  // A separator map has one byte per row, and nonzero marks a separator. Here row 0 is one and row
  // 1 is not, so the press on row 0 leaves the selection at 1.
  lists().separator_maps[slot()] = reinterpret_cast<const uint8_t*>("\1\0");
  EXPECT_EQ(press_row(0), 0u);
  EXPECT_EQ(list_selected(LIST), 1u);
}

// Four rows show, so a page is 4. Page down from 8 would reach 12 and stops at 9, and showing row
// 9 at the bottom needs first row 9 - 4 + 1 = 6. Page up from 2 stops at 0 rather than wrapping.
// When the selection does not move, the list is not scrolled either: from 9, down leaves the first
// row at 0 although row 9 is out of sight.
TEST_F(ListInput, KeysMoveTheSelectionWithinTheRows) {
  start();
  struct key_case {
    uint64_t from, key, want, first_after;
    bool repaint;
  };
  constexpr uint64_t NONE = FORM_NONE;
  for (const key_case& k : {
           key_case{8, KEY_PAGE_DOWN, 9, 6, true},
           key_case{9, KEY_DOWN, 9, 0, false},  // nothing moves: not consumed, no repaint
           key_case{0, KEY_UP, 0, 0, false},
           key_case{5, KEY_PAGE_UP, 1, 0, true},
           key_case{2, KEY_PAGE_UP, 0, 0, true},
           key_case{5, KEY_HOME, 0, 0, true},
           key_case{5, KEY_END, 9, 6, true},
           key_case{NONE, KEY_UP, 9, 6, true},  // a selection outside the rows starts at an end
           key_case{NONE, KEY_DOWN, 0, 0, true},
           key_case{NONE, KEY_END, 9, 6, true},
           key_case{NONE, KEY_PAGE_DOWN, 0, 0, true},
           key_case{3, 'x', 3, 0, false},
       }) {
    SCOPED_TRACE(std::to_string(k.from) + " key " + std::to_string(k.key));
    lists().selected[slot()] = k.from;
    lists().first_row[slot()] = 0;
    forget_repaint();
    EXPECT_EQ(list_key(slot(), k.key), 0u);
    EXPECT_EQ(list_selected(LIST), k.want);
    EXPECT_EQ(lists().first_row[slot()], k.first_after);
    EXPECT_EQ(repaint_asked(), k.repaint);
  }
}

TEST_F(ListInput, KeysStepOverSeparatorsAndEmptyListsTakeNone) {
  start();
  // Rows 2 and 3 are separators, so down from 1 lands on 4 and up from 4 lands on 1. Row 0 is one
  // too, so Home goes no higher than row 1.
  static const uint8_t separators[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  lists().separator_maps[slot()] = separators;
  struct key_case {
    uint64_t from, key, want;
  };
  for (const key_case& k : {key_case{1, KEY_DOWN, 4}, key_case{4, KEY_UP, 1},
                            key_case{1, KEY_HOME, 1}, key_case{5, KEY_END, 9}}) {
    SCOPED_TRACE(std::to_string(k.from) + " key " + std::to_string(k.key));
    lists().selected[slot()] = k.from;
    list_key(slot(), k.key);
    EXPECT_EQ(list_selected(LIST), k.want);
  }
  // With no rows there is nothing for an arrow to select, yet Enter still returns the list's id.
  lists().rows[slot()] = 0;
  EXPECT_EQ(list_key(slot(), KEY_DOWN), 0u);
  EXPECT_EQ(list_key(slot(), KEY_ENTER), LIST);  // whatever the selection
}

// With 100 rows and 10 showing, the first row can be at most 90. The pointer's place along the
// track scales to that: half way down gives 45, and a point below the track is held at 90. The
// selection is untouched.
TEST_F(ListInput, ScrollTrackSetsTheFirstRowFromThePointer) {
  setups = {{LIST, 300, 10 * ROW, 1, false, 100}};
  start();
  // Two pixels in from the right edge, which is inside the scroll strip.
  const uint64_t x = left() + form_node_w(node()) - 2;
  const uint64_t top = list_row_top(LIST, 0), track = 10 * ROW;
  struct track_case {
    const char* where;
    uint64_t y, first;
  };
  for (const track_case& k : {track_case{"bottom", top + track, 90}, track_case{"top", top, 0},
                              track_case{"middle", top + track / 2, 45},
                              track_case{"below", top + track + 50, 90}}) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(list_click(slot(), x, k.y, HELD), 0u);
    EXPECT_EQ(lists().first_row[slot()], k.first);
    EXPECT_EQ(lists().scrollbar_drag_list, slot());
    EXPECT_EQ(list_selected(LIST), 0u);
  }
  // A held move drags the track; a move without the button ends the drag.
  EXPECT_EQ(list_pointer_move(x, top, HELD), 0u);
  EXPECT_EQ(lists().first_row[slot()], 0u);
  // The pointer is at the foot of the track, but the button is up, so the move ends the drag
  // without applying its position and the first row stays 0.
  list_pointer_move(x, top + track, 0);
  EXPECT_EQ(lists().scrollbar_drag_list, FORM_NONE);
  EXPECT_EQ(lists().first_row[slot()], 0u);
}

// Three rows fit in the room for four, so there is nothing to scroll and the strip belongs to the
// rows. The same x that starts a drag in a longer list selects row 2 here.
TEST_F(ListInput, PressInTheStripOfAListWhoseRowsAllFitSelectsARow) {
  setups = {{LIST, 300, 4 * ROW, 1, false, 3}};
  start();
  EXPECT_EQ(list_click(slot(), left() + form_node_w(node()) - 2, row_y(2), HELD), 0u);
  EXPECT_EQ(list_selected(LIST), 2u);
  EXPECT_EQ(lists().scrollbar_drag_list, FORM_NONE);
}

// The return value names the list and clicked_header_column names the column, so a caller has to
// read both. With two columns of 200, x 250 falls in column 1 and x 100 in column 0. The selection
// does not change.
TEST_F(ListInput, HeaderPressReportsItsColumn) {
  setups = {{LIST, 402, 6 * ROW, 2, true, 10}};
  start();
  const uint64_t y = form_node_y(node()) + 10;
  EXPECT_EQ(list_click(slot(), left() + 250, y, HELD), LIST);
  EXPECT_EQ(lists().clicked_header_column, 1u);
  EXPECT_EQ(list_selected(LIST), 0u);
  EXPECT_EQ(list_click(slot(), left() + 100, y, HELD), LIST);
  EXPECT_EQ(lists().clicked_header_column, 0u);
  // Past the last column (the node is 2 pixels wider than its columns).
  EXPECT_EQ(list_click(slot(), left() + 401, y, HELD), 0u);
}

TEST_F(ListInput, ColumnResizeFollowsThePressAbsolutelyWithinTheMinimum) {
  setups = {{LIST, 402, 6 * ROW, 2, true, 10}};  // two columns of 200
  start();
  list_set_column_resize_for_tests(slot(), true);
  const uint64_t border = left() + 200, y = form_node_y(node()) + 10;
  // The border can be grabbed in the header but not from the rows area down. It reaches 4 pixels
  // to the side: 204 is on it and 205 is not.
  EXPECT_FALSE(list_column_border_at(border, list_rows_area_top(slot())));
  EXPECT_TRUE(list_column_border_at(border + 4, y));
  EXPECT_FALSE(list_column_border_at(border + 5, y));
  // Pressing 3 pixels off the border checks that this offset is kept; the border must not jump to
  // the pointer.
  const uint64_t start_x = border + 3;
  EXPECT_EQ(list_click(slot(), start_x, y, HELD), 0u);
  ASSERT_TRUE(list_column_resizing());
  struct drag_case {
    int64_t dx;
    uint64_t left_width, right_width;
  };
  // The two widths always add up to 400, and neither may fall below 48. Moving by 180 would leave
  // 20 on the right, so it stops at 352 and 48; moving by -190 would leave 10 on the left and
  // stops at 48 and 352. Each width is worked out from the press and not from the previous move,
  // so returning to 0 restores 200 and 200.
  for (const drag_case& k : {drag_case{180, 352, 48}, drag_case{-30, 170, 230},
                             drag_case{-190, 48, 352}, drag_case{0, 200, 200}}) {
    SCOPED_TRACE(k.dx);
    // A negative dx becomes a huge unsigned number, and the addition wraps round to the right
    // place, so -30 gives start_x - 30.
    EXPECT_EQ(list_pointer_move(start_x + static_cast<uint64_t>(k.dx), y, HELD), 0u);
    EXPECT_EQ(lists().column_widths[slot()][0], k.left_width);
    EXPECT_EQ(lists().column_widths[slot()][1], k.right_width);
  }
  list_pointer_move(border, y, 0);  // the button is up: the resize ends
  EXPECT_FALSE(list_column_resizing());
}

TEST_F(ListInput, ColumnMinimumFollowsTheScale) {
  // The scale is set before the window opens, because the list is laid out for the scale in force
  // at that time.
  host::display_set_scale(2);
  setups = {{LIST, 402, 6 * ROW, 2, true, 10}};
  open_app(W * 2, H * 2);
  step_frame();
  list_set_column_resize_for_tests(slot(), true);
  const uint64_t start_x = left() + lists().column_widths[slot()][0];
  const uint64_t y = form_node_y(node()) + 20;
  ASSERT_EQ(list_click(slot(), start_x, y, HELD), 0u);
  ASSERT_TRUE(list_column_resizing());
  // 600 pixels is far more than the right column can give up, so it ends at its minimum: 48 at
  // scale 1, doubled to 96.
  list_pointer_move(start_x + 600, y, HELD);
  EXPECT_EQ(lists().column_widths[slot()][1], 96u);
}

TEST_F(ListInput, ColumnResizeWritesEqualSharesAsWidths) {
  setups = {{LIST, 302, 6 * ROW, 3, true, 10}};
  start();
  list_set_column_resize_for_tests(slot(), true);
  // Width 0 stands for an equal share. A resize needs real numbers to add to and take from, so the
  // press on a border first writes the shares into the columns the list has. The fourth entry
  // stays 0 because this list has three.
  for (uint64_t& w : lists().column_widths[slot()]) w = 0;
  // The column stretches the list over its width: the shares follow the node.
  const uint64_t share = (form_node_w(node()) - 2) / 3;
  const uint64_t y = form_node_y(node()) + 10;
  EXPECT_EQ(list_click(slot(), left() + share, y, HELD), 0u);
  ASSERT_TRUE(list_column_resizing());
  for (uint64_t c = 0; c < 3; c++) EXPECT_EQ(lists().column_widths[slot()][c], share) << c;
  EXPECT_EQ(lists().column_widths[slot()][3], 0u);
  list_column_resize_end();
  EXPECT_FALSE(list_column_resizing());
  // The last column's right edge is no border.
  EXPECT_EQ(list_click(slot(), left() + 3 * share - 1, y, HELD), LIST);
  EXPECT_FALSE(list_column_resizing());
}

// A plain press marks one row, Ctrl toggles a row and moves the anchor to it, and Shift marks
// everything from the anchor to the row. The cases build on one another: after Ctrl on 3 the
// anchor is 3, so Shift on 0 marks 0 to 3, and Ctrl on the marked row 2 takes it out again.
TEST_F(ListInput, MultiSelectMarksWithCtrlShiftAndHeldMoves) {
  start();
  lists().multi_select[slot()] = 1;
  struct press_case {
    uint64_t row, flags;
    std::vector<uint64_t> marked;
  };
  for (const press_case& k : {
           press_case{1, HELD, {1}},
           press_case{3, HELD | FORM_FLAG_CTRL, {1, 3}},
           press_case{3, HELD | FORM_FLAG_SHIFT, {3}},  // the anchor moved to 3
           press_case{0, HELD | FORM_FLAG_SHIFT, {0, 1, 2, 3}},
           press_case{2, HELD, {0, 1, 2, 3}},  // inside the group: kept for a drag
           press_case{2, HELD | FORM_FLAG_CTRL, {0, 1, 3}},
       }) {
    SCOPED_TRACE(std::to_string(k.row) + " flags " + std::to_string(k.flags));
    // Some neighbouring cases press the same row twice. The pause keeps them from being double
    // clicks, which would return the list's id instead of 0.
    wait_ms(2000);
    EXPECT_EQ(press_row(k.row, LIST, k.flags), 0u);
    std::vector<uint64_t> marked;
    for (uint64_t r = 0; r < 10; r++) {
      if (list_mark_get(slot(), r)) marked.push_back(r);
    }
    EXPECT_EQ(marked, k.marked);
    EXPECT_EQ(lists().press_list, slot());
  }
  // A held move from the anchor 2 to row 3 marks 2..3; past the last row it scrolls one row.
  press_row(2);
  EXPECT_EQ(list_pointer_move(left() + 20, row_y(3), HELD), 0u);
  EXPECT_EQ(list_mark_count(slot()), 2u);
  EXPECT_EQ(list_selected(LIST), 3u);
  forget_repaint();
  // This point is 5 pixels below the four visible rows. The list scrolls by one, so rows 1 to 4
  // show and the selection moves to row 4 at the bottom.
  EXPECT_EQ(list_pointer_move(left() + 20, list_row_top(LIST, 0) + 4 * ROW + 5, HELD), 0u);
  EXPECT_EQ(lists().first_row[slot()], 1u);
  EXPECT_EQ(list_selected(LIST), 4u);
  EXPECT_TRUE(repaint_asked());
  // Above the rows it scrolls back.
  list_pointer_move(left() + 20, form_node_y(node()), HELD);
  EXPECT_EQ(lists().first_row[slot()], 0u);
  // The button up ends the press.
  list_pointer_move(left() + 20, row_y(1), 0);
  EXPECT_EQ(lists().press_list, FORM_NONE);
}

// The drag begins when a held move reaches another row, not after a certain distance: 3 pixels
// within row 1 do nothing. FORM_ITEM_DRAG is returned once, at the start; later moves return 0
// while item_dragging stays set.
TEST_F(ListInput, ItemDragStartsOnTheFirstMoveOffThePressedRow) {
  start();
  lists().item_drag[slot()] = 1;
  EXPECT_EQ(press_row(1), 0u);
  EXPECT_EQ(list_pointer_move(left() + 20, row_y(1) + 3, HELD), 0u);  // still on row 1
  EXPECT_FALSE(lists().item_dragging);
  EXPECT_EQ(list_pointer_move(left() + 22, row_y(2), HELD), FORM_ITEM_DRAG);
  EXPECT_TRUE(lists().item_dragging);
  // The source is kept as the list's id, not its slot, together with the row that was pressed
  // rather than the row now under the pointer.
  EXPECT_EQ(lists().drag_source_id, LIST);
  EXPECT_EQ(lists().drag_source_row, 1u);
  EXPECT_EQ(form_ctx().keys.pointer_x, left() + 22);
  // Once running, no second start and no scrolling past the rows.
  EXPECT_EQ(list_pointer_move(left() + 20, list_row_top(LIST, 0) + 4 * ROW + 5, HELD), 0u);
  EXPECT_EQ(lists().first_row[slot()], 0u);
  EXPECT_EQ(list_selected(LIST), 1u);
}

// hover_row and hover_list are stored plus one so that 0 can mean nothing is hovered: row 0 is
// kept as 1. A repaint is asked for when the value changes, so moving within a row costs nothing.
TEST_F(ListInput, HoverRepaintsOncePerRowChange) {
  start();
  lists().hover_enabled[slot()] = 1;
  struct move_case {
    const char* where;
    uint64_t y, hover_row;
    bool repaint;
  };
  const uint64_t top = list_row_top(LIST, 0);
  for (const move_case& k : {
           move_case{"row 0", top + 3, 1, true},
           move_case{"row 0 again", top + 20, 1, false},
           move_case{"row 1", top + ROW + 1, 2, true},
           move_case{"row 1 again", top + ROW + 2, 2, false},
           move_case{"off the list", form_node_y(node()) + 4 * ROW + 40, 0, true},
           move_case{"still off", form_node_y(node()) + 4 * ROW + 50, 0, false},
       }) {
    SCOPED_TRACE(k.where);
    forget_repaint();
    list_hover_track(left() + 20, k.y);
    EXPECT_EQ(lists().hover_row, k.hover_row);
    EXPECT_EQ(lists().hover_list, k.hover_row ? slot() + 1 : 0);
    EXPECT_EQ(repaint_asked(), k.repaint);
  }
  lists().hover_enabled[slot()] = 0;
  list_hover_track(left() + 20, top + 3);
  EXPECT_EQ(lists().hover_row, 0u);
}

struct even_rows : list_drop_hook {
  even_rows() : list_drop_hook{accepts} {}
  static bool accepts(uint64_t row, const list_drop_hook*) { return row % 2 == 0; }
};

// A list takes drops when its filter flag is set, and its hook then decides row by row. Unlike the
// hover fields, the target holds the plain slot and row, with FORM_NONE for no target. Moving from
// row 2 to the refused row 1 clears the target and repaints; staying on row 2 does neither.
TEST_F(ListInput, DropTargetIsARowTheListAccepts) {
  start();
  // Static because the list keeps a pointer to the hook, not a copy.
  static const even_rows hook;
  const uint64_t top = list_row_top(LIST, 0);
  list_drop_target_track(left() + 20, top + 3);
  EXPECT_EQ(lists().drop_target_list, FORM_NONE);  // no drop filter
  lists().drop_filter[slot()] = 1;
  lists().drop_cells[slot()] = &hook;
  struct drop_case {
    uint64_t row, target_list, target_row;
    bool repaint;
  };
  for (const drop_case& k : {drop_case{2, slot(), 2, true}, drop_case{2, slot(), 2, false},
                             drop_case{1, FORM_NONE, FORM_NONE, true},
                             drop_case{0, slot(), 0, true}}) {
    SCOPED_TRACE(k.row);
    forget_repaint();
    list_drop_target_track(left() + 20, top + k.row * ROW + 3);
    EXPECT_EQ(lists().drop_target_list, k.target_list);
    EXPECT_EQ(lists().drop_target_row, k.target_row);
    EXPECT_EQ(repaint_asked(), k.repaint);
  }
}

// The shape depends on the list's settings as well as on the place: rows show the hand where hover
// is enabled and the arrow in the launcher's list. In the header, 201 is within reach of the
// border at 200 and 100 is not.
TEST_F(ListInput, PointerShapeFollowsWhatIsUnderThePoint) {
  with_field = true;
  setups = {{LIST, 402, 6 * ROW, 2, true, 10}, {OTHER, 300, 4 * ROW, 1, false, 10}};
  start();
  list_set_activate_flags(OTHER, true);  // the launcher's list: no hover switch
  lists().hover_enabled[slot(LIST)] = 1;
  list_set_column_resize_for_tests(slot(LIST), true);
  const uint64_t field = form_find_node(FIELD);
  const uint64_t header_y = form_node_y(node(LIST)) + 10;
  struct shape_case {
    const char* where;
    uint64_t x, y, shape;
  };
  for (const shape_case& k : {
           shape_case{"field", form_node_x(field) + 10, form_node_y(field) + 10,
                      base::POINTER_TEXT},
           shape_case{"launcher rows", left(OTHER) + 20, row_y(1, OTHER), base::POINTER_ARROW},
           shape_case{"hover rows", left(LIST) + 20, row_y(1, LIST), base::POINTER_HAND},
           shape_case{"header border", left(LIST) + 201, header_y, base::POINTER_COLUMN},
           shape_case{"header", left(LIST) + 100, header_y, base::POINTER_ARROW},
           shape_case{"nothing", W - 5, H - 5, base::POINTER_ARROW},
       }) {
    SCOPED_TRACE(k.where);
    form_pointer_shape(k.x, k.y);
    EXPECT_EQ(host::display_pointer_shape(), k.shape);
    EXPECT_TRUE(base::surface_cursor_held());
  }
  // The app's table: the last pair for the id wins, and a resize under way wins over it.
  ASSERT_TRUE(form_pointer_shape_add_for_tests(OTHER, base::POINTER_TEXT));
  ASSERT_TRUE(form_pointer_shape_add_for_tests(OTHER, base::POINTER_HAND));
  form_pointer_shape(left(OTHER) + 20, row_y(1, OTHER));
  EXPECT_EQ(host::display_pointer_shape(), base::POINTER_HAND);
  // Starts a resize in the first list and leaves it running, so the pointer keeps the column shape
  // over the other list, where the table asks for the hand.
  list_click(slot(LIST), left(LIST) + 200, header_y, HELD);
  form_pointer_shape(left(OTHER) + 20, row_y(1, OTHER));
  EXPECT_EQ(host::display_pointer_shape(), base::POINTER_COLUMN);
}

TEST_F(ListInput, StepRoutesPressesMovesAndReleasesToTheList) {
  setups = {{LIST, 300, 10 * ROW, 1, false, 100}};
  start();
  list_set_activate_flags(LIST, true);
  // Packs a point as the queue expects it, with x above the low 16 bits and y in them, so y must
  // stay below 65536.
  const auto at = [](uint64_t x, uint64_t y) { return x << 16 | y; };
  gadra::wevent_queue_push(frame_canvas_widget(), gadra::CANVAS_PRESS, at(left() + 20, row_y(3)),
                           HELD);
  EXPECT_EQ(form_step(), LIST);
  EXPECT_EQ(list_selected(LIST), 3u);
  // A press on the track, a held move to its foot and the release.
  const uint64_t x = left() + form_node_w(node()) - 2, top = list_row_top(LIST, 0);
  // All three events are queued before a single step, which must handle them in order: the press
  // starts the drag, the move to the foot sets the first row to 90, and the release ends the drag.
  // The step returns 0 because scrolling does not activate, even in a list where a press on a row
  // does.
  gadra::wevent_queue_push(frame_canvas_widget(), gadra::CANVAS_PRESS, at(x, top), HELD);
  gadra::wevent_queue_push(frame_canvas_widget(), gadra::CANVAS_MOVE, at(x, top + 10 * ROW), HELD);
  gadra::wevent_queue_push(frame_canvas_widget(), gadra::CANVAS_RELEASE, at(x, top + 10 * ROW), 0);
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(lists().first_row[slot()], 90u);
  EXPECT_EQ(lists().scrollbar_drag_list, FORM_NONE);
  EXPECT_EQ(host::display_pointer_shape(), base::POINTER_ARROW);
}

}  // namespace

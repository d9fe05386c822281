// Lists over a real frame: slots found by id across rebuilds, the builders, the setters and the
// geometry the app, the painter and the input handling read.
#include <string>

#include "life_fixture.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_marks.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

// Builds lists in an emulated window, steps frames and checks both what the list functions answer
// and what the form context's list arrays hold. The build callback reads the fixture's members
// when it runs, so a test sets them first and then calls open_app and step_frame, or rebuild for a
// later change. What is stored under a slot outlives a rebuild, while the node index is taken anew
// from each build. Several tests write the slot arrays directly to reach a state without the side
// effects of a setter.
constexpr uint64_t W = 640, H = 480;
constexpr uint64_t LIST_ID = 2;

// One list of the size given, over a text or (text null) over a numbered-cell callback.
class ListHost : public LifeHost {
 protected:
  // Loops that call TearDown and SetUp for each case get this callback back, but the members keep
  // their last values, so each case has to assign those it depends on.
  void SetUp() override {
    LifeHost::SetUp();
    build.fn = [this] { make(); };
  }

  // A text takes precedence: the header flag and the row count are then not passed on, and the
  // rows come from the text's line feeds.
  void make() {
    node = text ? list_add_text_list(form_content_root(), LIST_ID, w, h, columns, text)
                : list_add(form_content_root(), LIST_ID, w, h, columns, header, rows, &numbered);
  }

  // step_frame rebuilds only when a rebuild is pending, so the request has to come first.
  void rebuild() { step_frame_after(form_request_rebuild); }
  static void step_frame_after(void (*request)()) {
    request();
    step_frame();
  }

  // Looked up by id at each call, so it gives FORM_NONE until a build has made the list.
  uint64_t slot() const { return list_slot_of_id(LIST_ID); }
  form_lists& lists() { return form_ctx().lists; }

  // "row.column", the header "h.column".
  static const char* number_cell(uint64_t row, uint64_t column, const list_cell_hook*) {
    // Static, because the returned pointer must outlive the call; the next call overwrites the
    // text it points to.
    static std::string out;
    out = (row == FORM_NONE ? std::string("h") : std::to_string(row)) + "." +
          std::to_string(column);
    return out.c_str();
  }
  static constexpr list_cell_hook numbered{number_cell};

  // At scale 1 the 140 units of height show five rows of 28 when there is no header.
  const char* text = nullptr;
  uint64_t w = 300, h = 140, columns = 2, rows = 20;
  bool header = false;
  uint64_t node = FORM_NONE;
};

// Runs without a window, so it sets the scale itself. The icon column changes width at a row
// height of 44 units: 43 gives 30 and 44 gives 46.
TEST(ListMetrics, FollowTheUiScale) {
  struct metric_case {
    uint64_t scale, one_line, two_line, header, icon_short, icon_tall, grip;
  };
  for (const metric_case& k : {metric_case{1, 28, 52, 28, 30, 46, 8},
                               metric_case{2, 56, 104, 56, 60, 92, 16}}) {
    form_set_ui_scale(k.scale);
    EXPECT_EQ(list_one_line_height(), k.one_line);
    EXPECT_EQ(list_two_line_height(), k.two_line);
    EXPECT_EQ(list_header_height(), k.header);
    EXPECT_EQ(list_icon_column_width(44 * k.scale - 1), k.icon_short);
    EXPECT_EQ(list_icon_column_width(44 * k.scale), k.icon_tall);
    EXPECT_EQ(list_grip_width(), k.grip);
    // The offset is half of what the row has beyond 24 units: (52 - 24) / 2 = 14. A row of 10
    // gives 0, not a wrapped unsigned difference.
    EXPECT_EQ(list_label_offset(52 * k.scale), 14 * k.scale);
    EXPECT_EQ(list_label_offset(24 * k.scale), 0u);
    EXPECT_EQ(list_label_offset(10), 0u);
  }
  // The scale outlasts this test, so 2 must not stay set.
  form_set_ui_scale(1);
}

// The second line has one cell, so its column 1 reads as empty, as do a row past the end and the
// header row.
TEST_F(ListHost, TextListReadsItsCellsAndHasNoHeader) {
  text = "a\tb\nc\n";
  open_app(W, H);
  step_frame();
  ASSERT_NE(slot(), FORM_NONE);
  EXPECT_EQ(lists().rows[slot()], 2u);
  EXPECT_STREQ(list_cell_text(slot(), 0, 1), "b");
  EXPECT_STREQ(list_cell_text(slot(), 1, 1), "");
  EXPECT_STREQ(list_cell_text(slot(), 2, 0), "");
  EXPECT_STREQ(list_cell_text(slot(), FORM_NONE, 0), "");
  EXPECT_EQ(list_slot_of_node(node), slot());
  EXPECT_EQ(scene_kind(tree(), node), TREE_CONTROL);
}

TEST_F(ListHost, CallbackListAsksItsCellsAndHeader) {
  header = true;
  open_app(W, H);
  step_frame();
  EXPECT_STREQ(list_cell_text(slot(), 3, 1), "3.1");
  EXPECT_STREQ(list_cell_text(slot(), FORM_NONE, 0), "h.0");
  // A slot that was a text list reads the callback once it is built over one.
  text = "x\n";
  rebuild();
  EXPECT_STREQ(list_cell_text(slot(), 0, 0), "x");
  text = nullptr;
  rebuild();
  EXPECT_STREQ(list_cell_text(slot(), 0, 0), "0.0");
  // FORM_MAX_LISTS is one past the last slot index and reads as empty text.
  EXPECT_STREQ(list_cell_text(FORM_MAX_LISTS, 0, 0), "");
}

TEST_F(ListHost, RebuildsKeepScrollAndSelectionWithinTheRows) {
  open_app(W, H);
  step_frame();
  // Selecting after the build scrolls. With five rows visible, row 12 becomes the last one shown
  // when the first is 12 - 5 + 1 = 8.
  list_select(LIST_ID, 12);
  const uint64_t first = lists().first_row[slot()];
  EXPECT_GT(first, 0u);
  rebuild();
  EXPECT_EQ(list_selected(LIST_ID), 12u);
  EXPECT_EQ(lists().first_row[slot()], first);

  struct build_case {
    const char* text;  // null: the callback list
    uint64_t rows, selected_before, selected_after;
  };
  for (const build_case& k : {
           build_case{nullptr, 5, 12, 4},          // fewer rows: onto the last
           build_case{nullptr, 0, 3, 3},           // no rows: the callback list keeps it
           build_case{"", 0, 3, 0},                // no rows: the text list goes to 0
           build_case{"a\nb\n", 2, 7, 1},
           build_case{"a\nb\n", 2, FORM_NONE, FORM_NONE},
           build_case{nullptr, 5, FORM_NONE, FORM_NONE},
       }) {
    SCOPED_TRACE(std::to_string(k.rows) + (k.text ? " text" : " callback"));
    // Written directly, so that it is the rebuild that brings the selection into range. FORM_NONE
    // means no selection and must not be taken for a row past the end.
    lists().selected[slot()] = k.selected_before;
    text = k.text;
    rows = k.rows;
    rebuild();
    EXPECT_EQ(list_selected(LIST_ID), k.selected_after);
  }
}

// The share is the width in pixels less 2, divided by the columns and rounded down: (600 - 2) / 2
// = 299, and 598 / 6 = 99 once 9 columns are cut to 6. Zero columns count as one.
TEST_F(ListHost, ColumnWidthsAreSharedOnceAndKept) {
  struct width_case {
    uint64_t scale, w, columns, want_columns, want_width, want_at_400;
  };
  // Too narrow to share: nothing set, so the next build sets them.
  for (const width_case& k :
       {width_case{1, 600, 2, 2, 299, 299}, width_case{2, 300, 2, 2, 299, 299},
        width_case{1, 600, 0, 1, 598, 598}, width_case{1, 600, 9, 6, 99, 99},
        width_case{1, 2, 2, 2, 0, 199}}) {
    SCOPED_TRACE(std::to_string(k.w) + " wide, " + std::to_string(k.columns) + " columns");
    // Stored widths survive rebuilds, so each case needs the list state forgotten to see a first
    // share.
    TearDown();
    SetUp();
    host::display_set_scale(k.scale);
    w = k.w;
    columns = k.columns;
    // The window is sized in pixels but the list in logical units, hence the factor here and not
    // on w.
    open_app(W * k.scale, H * k.scale);
    step_frame();
    EXPECT_EQ(lists().columns[slot()], k.want_columns);
    for (uint64_t c = 0; c < FORM_LIST_MAX_COLUMNS; ++c) {
      EXPECT_EQ(lists().column_widths[slot()][c], k.want_width) << c;
    }
    // Widths already shared stay as they were at the new size; only the case that stored 0 now
    // gets (400 - 2) / 2 = 199.
    w = 400;
    rebuild();
    EXPECT_EQ(lists().column_widths[slot()][0], k.want_at_400);
  }
}

TEST_F(ListHost, ColumnWidthFallsBackToTheEqualShare) {
  open_app(W, H);
  step_frame();
  // A stored 0 stands for not set. Column 0 keeps its 149 from the build whatever width is passed,
  // while column 1 gets (1000 - 2) / 2 = 499, and at least 1 when nothing is left to share.
  lists().column_widths[slot()][1] = 0;
  EXPECT_EQ(list_column_width(slot(), 0, 1000), 149u);  // stored
  EXPECT_EQ(list_column_width(slot(), 1, 1000), 499u);
  EXPECT_EQ(list_column_width(slot(), 1, 2), 1u);
}

TEST_F(ListHost, NinthIdHasNoSlot) {
  uint64_t ninth = FORM_NONE;
  build.fn = [&] {
    // Ids 10 to 17 take all eight slots. The ninth list still gets a node, but the functions that
    // go by its id have no state to use.
    for (uint64_t id = 10; id < 18; ++id) {
      list_add(form_content_root(), id, 50, 30, 1, false, 3, &numbered);
    }
    ninth = list_add(form_content_root(), 99, 50, 30, 1, false, 3, &numbered);
  };
  open_app(W, H);
  step_frame();
  EXPECT_NE(ninth, FORM_NONE);
  EXPECT_EQ(list_slot_of_id(99), FORM_NONE);
  EXPECT_EQ(list_slot_of_node(ninth), FORM_NONE);
  EXPECT_EQ(lists().count, FORM_MAX_LISTS);
  list_select(99, 2);
  list_set_two_line(99, true);
  // An id without a slot reads as row 0, not as FORM_NONE, so this answer alone does not tell
  // whether the list exists.
  EXPECT_EQ(list_selected(99), 0u);
  EXPECT_EQ(list_row_height(99), 0u);
  EXPECT_EQ(list_text_x(99), 0u);
  EXPECT_EQ(list_row_at(99, form_node_x(ninth) + 5, form_node_y(ninth) + 5), FORM_NONE);
}

TEST_F(ListHost, TwoLineWaitsForTheNextSelectToScroll) {
  open_app(W, H);
  step_frame();
  list_select(LIST_ID, 4);  // 5 rows of 28 in 140: no scroll
  EXPECT_EQ(lists().first_row[slot()], 0u);
  // Taller rows leave first_row alone, so the selected row 4 is out of view until the next select.
  list_set_two_line(LIST_ID, true);
  EXPECT_EQ(list_row_height(LIST_ID), 52u);
  EXPECT_EQ(lists().first_row[slot()], 0u);
  // 140 / 52 gives two whole rows, so the first becomes 4 - 2 + 1 = 3.
  list_select(LIST_ID, 4);  // 2 rows of 52 in 140
  EXPECT_EQ(lists().first_row[slot()], 3u);
  // A row above the view becomes the first one shown; clearing the selection afterwards does not
  // scroll.
  list_select(LIST_ID, 1);
  EXPECT_EQ(lists().first_row[slot()], 1u);
  list_select(LIST_ID, FORM_NONE);
  EXPECT_EQ(list_selected(LIST_ID), FORM_NONE);
  EXPECT_EQ(lists().first_row[slot()], 1u);
}

TEST_F(ListHost, SelectInsideTheBuildDoesNotScroll) {
  open_app(W, H);
  step_frame();
  build.fn = [this] {
    // The selection is stored all the same, but without a node there is no height to scroll by, so
    // first_row stays 0 although row 15 is out of view.
    list_select(LIST_ID, 15);  // before its builder: no node in this build
    make();
  };
  rebuild();
  EXPECT_EQ(list_selected(LIST_ID), 15u);
  EXPECT_EQ(lists().first_row[slot()], 0u);
}

TEST_F(ListHost, VisibleRowsLeaveTheHeaderOut) {
  open_app(W, H);
  step_frame();
  struct visible_case {
    bool header;
    uint64_t height, want;
  };
  // The header takes 28 off the height before whole rows are counted: 84 - 28 leaves two, 55 - 28
  // leaves 27 and so none.
  for (const visible_case& k : {visible_case{false, 84, 3}, visible_case{true, 84, 2},
                                visible_case{true, 28, 0}, visible_case{true, 55, 0},
                                visible_case{false, 27, 0}}) {
    lists().header[slot()] = k.header;
    EXPECT_EQ(list_visible_rows(slot(), k.height), k.want) << k.header << " " << k.height;
  }
  EXPECT_EQ(list_visible_rows(FORM_MAX_LISTS, 100), 0u);
}

TEST_F(ListHost, GeometryFollowsRowHeightIconsAndScale) {
  static const uint64_t icons[20] = {};
  struct geometry_case {
    uint64_t scale;
    bool two_line, icons, header;
    uint64_t text_dx, top_dy, icon_dx, icon_dy;  // from the node's x and the row's top
  };
  // The text starts 10 units after the icon column: 30 + 10 = 40 for one line, 46 + 10 = 56 for
  // two. The 2 pixels above the rows do not grow with the scale, so a header at scale 2 gives 2 +
  // 56 = 58.
  for (const geometry_case& k : {
           geometry_case{1, false, false, false, 10, 2, 12, 6},
           geometry_case{1, false, true, true, 40, 30, 12, 6},
           geometry_case{1, true, true, false, 56, 2, 13, 10},
           geometry_case{2, true, true, false, 112, 2, 26, 20},
           geometry_case{2, false, true, true, 80, 58, 24, 12},
       }) {
    SCOPED_TRACE(std::to_string(k.scale) + (k.two_line ? " two-line" : " one-line"));
    TearDown();
    SetUp();
    host::display_set_scale(k.scale);
    header = k.header;
    open_app(W * k.scale, H * k.scale);
    step_frame();
    // Both setters act on the slot at once; no rebuild is needed before the geometry is read.
    list_set_two_line(LIST_ID, k.two_line);
    list_set_row_icons(LIST_ID, k.icons ? icons : nullptr);
    const uint64_t x = form_node_x(node), y = form_node_y(node);
    const uint64_t row_h = list_row_height(LIST_ID);
    EXPECT_EQ(list_text_x(LIST_ID), x + k.text_dx);
    EXPECT_EQ(list_row_top(LIST_ID, 0), y + k.top_dy);
    EXPECT_EQ(list_row_top(LIST_ID, 2), y + k.top_dy + 2 * row_h);
    EXPECT_EQ(list_row_baseline(LIST_ID, 1), list_row_top(LIST_ID, 1) + 20 * k.scale);
    EXPECT_EQ(list_icon_x(LIST_ID), x + k.icon_dx);
    EXPECT_EQ(list_icon_y(LIST_ID, 1), list_row_top(LIST_ID, 1) + k.icon_dy);
  }
}

// With first_row at 2, the row is 2 plus the whole 28-pixel steps below the header. The left edge
// belongs to the list and x + node_w does not.
TEST_F(ListHost, RowAtCountsWholeRowsInsideTheBox) {
  header = true;
  rows = 6;
  open_app(W, H);
  step_frame();
  lists().first_row[slot()] = 2;
  const uint64_t x = form_node_x(node), y = form_node_y(node), node_w = form_node_w(node);
  const uint64_t top = y + 2 + 28;
  struct at_case {
    uint64_t x, y, want;
  };
  for (const at_case& k : {
           at_case{x, top, 2},
           at_case{x + node_w - 1, top + 27, 2},
           at_case{x, top + 28, 3},
           at_case{x - 1, top, FORM_NONE},
           at_case{x + node_w, top, FORM_NONE},
           at_case{x, top - 1, FORM_NONE},          // on the header
           at_case{x, top + 4 * 28, FORM_NONE},     // row 6: past the last
           at_case{x, y + h, FORM_NONE},
       }) {
    EXPECT_EQ(list_row_at(LIST_ID, k.x, k.y), k.want) << k.x - x << "," << k.y - y;
  }
  rebuild();
  // The slot outlives a build without the list, but with no node to measure from, the geometry
  // answers 0 or FORM_NONE.
  build.fn = [] {};
  rebuild();  // no node in this build
  EXPECT_EQ(list_row_at(LIST_ID, x, top), FORM_NONE);
  EXPECT_EQ(list_text_x(LIST_ID), 0u);
  EXPECT_EQ(list_icon_x(LIST_ID), 0u);
}

TEST_F(ListHost, MarksCoverRowsUpTo4095) {
  // More rows than can be marked, so that row 4096 is refused by the mark limit and not by the row
  // count.
  rows = 5000;
  open_app(W, H);
  step_frame();
  list_mark_set(slot(), 4095, true);
  list_mark_set(slot(), 4096, true);
  EXPECT_TRUE(list_mark_get(slot(), 4095));
  EXPECT_FALSE(list_mark_get(slot(), 4096));
  list_mark_set(slot(), 9, true);
  EXPECT_EQ(list_mark_count(slot()), 2u);
  list_mark_set(slot(), 9, false);
  EXPECT_EQ(list_mark_count(slot()), 1u);

  struct range_case {
    uint64_t rows, a, b, count;
  };
  // The ends may come in either order, and rows past the last are left out: 7 to 3 marks five, 8
  // to 12 of ten rows marks 8 and 9, and 4090 to 5000 stops at 4095, which makes six. Each range
  // replaces the marks before it.
  for (const range_case& k : {range_case{10, 7, 3, 5}, range_case{10, 8, 12, 2},
                              range_case{10, 12, 15, 0}, range_case{0, 0, 3, 0},
                              range_case{5000, 4090, 5000, 6}}) {
    lists().rows[slot()] = k.rows;
    list_mark_range(slot(), k.a, k.b);
    EXPECT_EQ(list_mark_count(slot()), k.count) << k.rows << " " << k.a << ".." << k.b;
  }
  lists().rows[slot()] = 10;
  list_mark_range(slot(), 7, 3);
  EXPECT_TRUE(list_mark_get(slot(), 3) && list_mark_get(slot(), 7));
  EXPECT_FALSE(list_mark_get(slot(), 2) || list_mark_get(slot(), 8));
  // A mark on a row the list lost is not counted.
  lists().rows[slot()] = 5;
  // Rows 3 to 7 are marked, but of five rows only 3 and 4 still exist.
  EXPECT_EQ(list_mark_count(slot()), 2u);
  list_marks_clear(slot());
  EXPECT_EQ(list_mark_count(slot()), 0u);
}

TEST_F(ListHost, SkipSeparatorsFindsAPlainRow) {
  open_app(W, H);
  step_frame();
  //                                  0  1  2  3  4  5
  static const uint8_t separators[] = {1, 0, 1, 1, 0, 1};
  static const uint8_t indents[] = {0, 2, 0, 0, 1, 0};
  EXPECT_EQ(list_skip_separators(slot(), 2, 6, false), 2u);  // no map: every row is plain
  // The slot stores only the pointers, so the arrays are static.
  lists().separator_maps[slot()] = separators;
  lists().indent_maps[slot()] = indents;
  struct skip_case {
    uint64_t row, rows;
    bool backwards;
    uint64_t want;
  };
  // Going down with no plain row left ends on the last row: from 2 of four rows the answer is 3,
  // itself a separator. Going up from 0 finds nothing above and turns round to 1.
  for (const skip_case& k : {skip_case{2, 6, false, 4}, skip_case{3, 6, true, 1},
                             skip_case{0, 6, true, 1}, skip_case{5, 6, false, 5},
                             skip_case{1, 6, true, 1}, skip_case{2, 4, false, 3}}) {
    EXPECT_EQ(list_skip_separators(slot(), k.row, k.rows, k.backwards), k.want)
        << k.row << (k.backwards ? " up" : " down");
  }
  EXPECT_TRUE(list_is_separator(slot(), 0));
  // Row 4096 lies far past the six entries and must get a plain row's answers.
  EXPECT_FALSE(list_is_separator(slot(), 4096));
  EXPECT_EQ(list_indent_of(slot(), 1), 2u);
  EXPECT_EQ(list_indent_of(slot(), 4096), 0u);
}

}  // namespace

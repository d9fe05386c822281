// The tab strip's geometry over the emulated host's fonts at scale 1 (line height 18, ctrl_h
// 26): rows and split, shrinking, the tab under a point, the strip's height in a column, and the
// one-entry width cache.
#include <string>

#include "gadra/paint_tabs.h"
#include "gadra_fixture.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace {

using namespace gadra;

constexpr uint64_t ONE_ROW_H = 26;  // ctrl_h
constexpr uint64_t TWO_ROW_H = 24;  // 18 + 4, rounded up to 4

class TabStrip : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    window = win_create(0, 0, 600, 400, "tabs", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(window));
  }
  uint64_t strip(const char* text, uint64_t w, uint64_t x = 10, uint64_t y = 20) {
    const uint64_t id = widget_create(KIND_TAB_STRIP, text, w, 0, true);
    widget_set(id, WD_X, x);
    widget_set(id, WD_Y, y);
    widget_set(id, WD_W, w);
    widget_set(id, WD_H, 48);
    return id;
  }
  // The natural width of a label, measured here as the oracle.
  static uint64_t natural(const char* label) {
    const std::string s = label;
    return uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), s.data(),
                                           s.size())) +
           20;
  }
  uint64_t window = WIN_NONE;
};

TEST_F(TabStrip, RowsSplitAndPaintedWidths) {
  const uint64_t n = natural("Same");
  const uint64_t wide = natural("A much wider label"), narrow = natural("Ab");
  ASSERT_GT(wide, narrow);
  struct rows_case {
    const char* what;
    const char* text;
    uint64_t w;
    uint64_t rows, split, row_h;
    std::vector<uint64_t> widths, xs, ys;
  } cases[] = {
      // n, n, n in 2n: the first two reach half the total.
      {"three equal in two of them", "Same\nSame\nSame\n", 2 * n, 2, 2, TWO_ROW_H,
       {n, n, n}, {10, 10 + n, 10}, {20, 20, 20 + TWO_ROW_H}},
      // a long and a short tab in the long one's width: the long one is half alone.
      {"long then short", "A much wider label\nAb\n", wide, 2, 1, TWO_ROW_H,
       {wide, narrow}, {10, 10}, {20, 20 + TWO_ROW_H}},
      {"everything fits", "Same\nSame\nSame\n", 3 * n, 1, 2, ONE_ROW_H,
       {n, n, n}, {10, 10 + n, 10 + 2 * n}, {20, 20, 20}},
      // one tab never makes two rows: it shrinks to the strip, but not below 24.
      {"one tab wider than the strip", "A much wider label", wide / 2, 1, 1, ONE_ROW_H,
       {wide / 2}, {10}, {20}},
      {"one tab in 10 pixels", "A much wider label", 10, 1, 1, ONE_ROW_H, {24}, {10}, {20}},
      // a strip not laid out yet is one row of tabs held at 24.
      {"width 0 is one row", "Same\nSame\n", 0, 1, 1, ONE_ROW_H, {24, 24}, {10, 34}, {20, 20}},
  };
  for (const rows_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = strip(c.text, c.w);
    EXPECT_EQ(wpaint_tab_rows(id), c.rows);
    EXPECT_EQ(wpaint_tab_split(id), c.split);
    EXPECT_EQ(wpaint_tab_row_height(id), c.row_h);
    EXPECT_EQ(wpaint_tab_strip_height(id, c.w), c.row_h * c.rows);
    for (uint64_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_EQ(wpaint_tab_width(id, i), c.widths[i]) << i;
      EXPECT_EQ(wpaint_tab_x(id, i), c.xs[i]) << i;
      EXPECT_EQ(wpaint_tab_y(id, i), c.ys[i]) << i;
    }
  }
}

TEST_F(TabStrip, ATooLongRowShrinksInProportion) {
  // Four equal tabs in 3n: rows of two, each 2n long in 3n: no shrinking. In 1.5n each row of
  // 2n shrinks its tabs to 3/4.
  const uint64_t n = natural("Same");
  const uint64_t w = 3 * n / 2;
  const uint64_t id = strip("Same\nSame\nSame\nSame\n", w);
  ASSERT_EQ(wpaint_tab_split(id), 2u);
  EXPECT_EQ(wpaint_tab_row_natural(id, false), 2 * n);
  EXPECT_EQ(wpaint_tab_row_natural(id, true), 2 * n);
  EXPECT_EQ(wpaint_tab_width(id, 0), n * w / (2 * n));
  EXPECT_EQ(wpaint_tab_x(id, 3), 10 + n * w / (2 * n));
  EXPECT_LE(2 * wpaint_tab_width(id, 2), w);
}

TEST_F(TabStrip, OnlyTheFirstSixteenLinesAreTabs) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "t" + std::to_string(i) + "\n";
  const uint64_t id = strip(text.c_str(), 2000);
  EXPECT_EQ(wpaint_tab_count(id), 16u);
  EXPECT_EQ(wpaint_tab_natural(id, 15), natural("t15"));
  EXPECT_EQ(wpaint_tab_natural(id, 16), 0u);
  uint64_t sum = 0;
  for (uint64_t i = 0; i < 16; ++i) sum += natural(("t" + std::to_string(i)).c_str());
  EXPECT_EQ(wpaint_tab_total(id), sum);
  // Past the last tab there is nothing to hit.
  EXPECT_EQ(wpaint_tab_at(id, 10 + sum, 25), TAB_STRIP_MAX_TABS);
  EXPECT_EQ(wpaint_tab_count(strip(nullptr, 100)), 0u);
}

TEST_F(TabStrip, TabAtFindsTheRectangleOnEitherRow) {
  const uint64_t n = natural("Same");
  const uint64_t id = strip("Same\nSame\nSame\n", 2 * n);
  struct at_case {
    uint64_t x, y, tab;
  } cases[] = {
      {10, 20, 0},
      {9, 20, TAB_STRIP_MAX_TABS},
      {10 + n - 1, 20 + TWO_ROW_H - 1, 0},
      {10 + n, 20, 1},
      {10, 20 + TWO_ROW_H, 2},
      {10 + n, 20 + TWO_ROW_H, TAB_STRIP_MAX_TABS},  // the second row ends after one tab
      {10, 20 + 2 * TWO_ROW_H, TAB_STRIP_MAX_TABS},
  };
  for (const at_case& c : cases) EXPECT_EQ(wpaint_tab_at(id, c.x, c.y), c.tab) << c.x << ", " << c.y;
}

TEST_F(TabStrip, MeasuresOnceUntilTheTextOrTheWidthChanges) {
  const uint64_t id = strip("One\nTwo\nThree\n", 100);
  const uint64_t before = wpaint_tab_measures();
  for (uint64_t i = 0; i < 100; ++i) wpaint_tab_at(id, 10 + i, 25);
  wpaint_tab_strip_height(id, 100);
  EXPECT_EQ(wpaint_tab_measures(), before + 1);
  const std::string copy = "One\nTwo\nThree\n";  // the same bytes elsewhere
  widget_set(id, WD_TEXT, base::sys_word(copy.c_str()));
  wpaint_tab_at(id, 10, 25);
  EXPECT_EQ(wpaint_tab_measures(), before + 2);
  widget_set(id, WD_W, 120);
  wpaint_tab_at(id, 10, 25);
  wpaint_tab_at(id, 10, 25);
  EXPECT_EQ(wpaint_tab_measures(), before + 3);
  // Another strip takes the one entry, and the first is measured again after it.
  const uint64_t other = strip("One\nTwo\nThree\n", 120);
  wpaint_tab_count(other);
  wpaint_tab_count(id);
  EXPECT_EQ(wpaint_tab_measures(), before + 5);
}

TEST_F(TabStrip, AColumnGivesTheStripTheHeightOfItsRows) {
  const uint64_t n = natural("Same");
  widget_begin_column(window, 0, 0, 2 * n + 8, 400, 0, 4);
  const uint64_t two = widget_create(KIND_TAB_STRIP, "Same\nSame\nSame\n", 0, 0, true);
  const uint64_t one = widget_create(KIND_TAB_STRIP, "Same\n", 0, 0, true);
  widget_end_container();
  widget_relayout();
  EXPECT_EQ(widget_get(two, WD_H), 2 * TWO_ROW_H);
  EXPECT_EQ(widget_get(one, WD_H), 28u);  // 26 on the 4-pixel grid
  EXPECT_EQ(widget_get(one, WD_Y), 2 * TWO_ROW_H + 4);
}

}  // namespace

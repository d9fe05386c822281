// The painters' geometry that the handlers read: text lines, metric sizes, slider values, the
// field's shown text and caret x, column widths and the selection bit set.
#include <string>

#include "base/surface.h"
#include "gadra/paint_field.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_slider.h"
#include "gadra_fixture.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace {

using namespace gadra;

// Checks numbers that painting and input have to agree on, from line starts and sizes to the caret
// and the selected rows. make() creates a widget with a hand-written rectangle; a test then
// changes single words and asks the wpaint_ functions again, with no layout in between. Scale and
// metrics are shared by all widgets, so a test sets them before asking and TearDown restores the
// metrics. The slider and selection tests also read the window's damage count, to see that a call
// without effect asks for no repaint.
class PaintGeometry : public gadra_test::GadraHostTest {
 protected:
  void TearDown() override {
    theme::metric_defaults();
    GadraHostTest::TearDown();
  }
  static uint64_t make(uint64_t kind, uint64_t x, uint64_t w, uint64_t h,
                       const char* text = nullptr, uint64_t flags = 0) {
    // The flags go to the next widget created, so they have to be set before widget_create.
    widget_set_next_flags(flags);
    const uint64_t id = widget_create(kind, text, w, h, false);
    widget_set(id, WD_X, x);
    widget_set(id, WD_W, w);
    widget_set(id, WD_H, h);
    return id;
  }
};

TEST_F(PaintGeometry, LinesOfATextEndedByLineFeeds) {
  const char* two = "ab\ncd\n";
  EXPECT_EQ(wpaint_line_at(two, 1), two + 3);
  EXPECT_EQ(wpaint_line_len(wpaint_line_at(two, 1)), 2u);
  EXPECT_EQ(wpaint_line_at(two, 2), nullptr);
  const char* empty_second = "ab\n\ncd";
  // An empty line between two feeds still counts: a pointer with length 0, not nullptr.
  EXPECT_EQ(wpaint_line_len(wpaint_line_at(empty_second, 1)), 0u);
  EXPECT_EQ(wpaint_line_at(nullptr, 0), nullptr);
  EXPECT_EQ(wpaint_line_at("", 0), nullptr);
}

TEST_F(PaintGeometry, MetricSizesAtEachRowAndScale) {
  // The bar is 6 less than the scaled row and the thumb 4 less than the bar, neither figure
  // scaled: row 20 at scale 2 gives 40, 34 and 30. Row 9 keeps a bar of the full 9, row 3 has no
  // room for a thumb, and row 0 still gives a height of 1.
  struct size_case {
    uint64_t scale, row, row_h, bar, thumb;
  } cases[] = {
      {1, 20, 20, 14, 10}, {2, 20, 40, 34, 30}, {1, 9, 9, 9, 5}, {1, 3, 3, 3, 0}, {1, 0, 1, 0, 0},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " row " << c.row);
    base::surface_forget_for_tests();
    host::display_set_scale(c.scale);
    theme::metric_set_capped(theme::METRIC_ROW, c.row);
    EXPECT_EQ(wpaint_row_height(), c.row_h);
    EXPECT_EQ(wpaint_scrollbar_width(), c.bar);
    EXPECT_EQ(wpaint_thumb_width(), c.thumb);
  }
  // The last case left the row at 0; the checks below count on the defaults.
  theme::metric_defaults();
  base::surface_forget_for_tests();
  host::display_set_scale(1);
  EXPECT_EQ(wpaint_text_inset(), 5u);  // pad_x 12
  theme::metric_set_capped(theme::METRIC_PAD_X, 1);
  // A pad too small for an inset gives 0 instead of wrapping below zero.
  EXPECT_EQ(wpaint_text_inset(), 0u);
  const uint64_t list = make(KIND_LIST, 0, 100, 100);
  EXPECT_EQ(wpaint_list_row_height(list), 20u);
  widget_set(list, WD_TWO_LINE, 1);
  EXPECT_EQ(wpaint_list_row_height(list), 20u + uint64_t(tarn::glyph_line_height(15)));
  theme::metric_set_capped(theme::METRIC_ROW, 10);
  EXPECT_EQ(wpaint_list_row_height(list), 20u);  // a line as high as the row: twice the row
}

TEST_F(PaintGeometry, SliderValueFromThePointerStaysWithinItsRange) {
  // Thumb 10 wide: positions count from x + 5 over a span of w - 10.
  const uint64_t slider = make(KIND_SLIDER, 100, 110, 20);
  // The span is 100, so a range of 100 moves one value per pixel: 106 - 105 = 1. A reversed range
  // gives its minimum. Over the full 64-bit range 155 is half way: half of 2^64 - 1, rounded down,
  // added to INT64_MIN is -1.
  struct from_x {
    int64_t min, max;
    uint64_t px;
    int64_t value;
  } cases[] = {
      {0, 100, 50, 0},     {0, 100, 105, 0},    {0, 100, 106, 1},   {0, 100, 155, 50},
      {0, 100, 204, 99},   {0, 100, 205, 100},  {0, 100, 900, 100}, {-50, 50, 155, 0},
      {10, -10, 155, 10},  {10, -10, 900, 10},  {10, -10, 50, 10},  {5, 5, 900, 5},
      {INT64_MIN, INT64_MAX, 900, INT64_MAX}, {INT64_MIN, INT64_MAX, 155, -1},
  };
  for (const from_x& c : cases) {
    widget_set(slider, WD_MIN, uint64_t(c.min));
    widget_set(slider, WD_MAX, uint64_t(c.max));
    // No case expects this value, so a call that writes nothing cannot pass on the result of the
    // case before.
    widget_set(slider, WD_VALUE, 12345);
    wpaint_slider_set_from_x(slider, c.px);
    EXPECT_EQ(int64_t(widget_get(slider, WD_VALUE)), c.value)
        << c.min << ".." << c.max << " at " << c.px;
  }
  // Unchanged: nothing damaged.
  const uint64_t window = widget_get(slider, WD_WINDOW);
  win_set(window, WIN_DAMAGE_COUNT, 0);
  // The last case had this same range and pointer and left -1, so the value stays as it is.
  wpaint_slider_set_from_x(slider, 155);
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
}

TEST_F(PaintGeometry, SliderPercentHoldsTheValueToTheRange) {
  const uint64_t slider = make(KIND_SLIDER, 0, 100, 20);
  // An empty or reversed range is 0 percent rather than a division by zero. In the last case the
  // range is 2^64 - 1, too large for a signed difference or for a 64-bit product with 100.
  struct percent {
    int64_t min, max, value;
    uint64_t want;
  } cases[] = {
      {0, 100, 40, 40}, {0, 200, 50, 25}, {10, 20, 5, 0},     {10, 20, 99, 100},
      {5, 5, 5, 0},     {20, 10, 15, 0},  {INT64_MIN, INT64_MAX, INT64_MAX, 100},
  };
  for (const percent& c : cases) {
    widget_set(slider, WD_MIN, uint64_t(c.min));
    widget_set(slider, WD_MAX, uint64_t(c.max));
    widget_set(slider, WD_VALUE, uint64_t(c.value));
    EXPECT_EQ(wpaint_slider_percent(slider), c.want) << c.min << ".." << c.max << " " << c.value;
  }
}

TEST_F(PaintGeometry, MaskedFieldShowsBulletsAndMapsOffsetsIntoThem) {
  const std::string secret(200, 'x');
  const uint64_t field =
      make(KIND_TEXT_FIELD, 10, 300, 24, secret.c_str(), WF_PASSWORD | WF_MASKED);
  EXPECT_EQ(text_len(wpaint_field_shown_text(field)), FIELD_MASK_BYTES);
  // A bullet takes 3 bytes in UTF-8, so character 2 starts at byte 6. All 200 characters would
  // need 600 bytes; the shown text stops at FIELD_MASK_BYTES and later offsets are cut to that
  // end.
  EXPECT_EQ(wpaint_field_shown_offset(field, 2), 6u);
  EXPECT_EQ(wpaint_field_shown_offset(field, 150), FIELD_MASK_BYTES);
  const uint64_t plain = make(KIND_TEXT_FIELD, 10, 300, 24, "a\xC3\xA9");
  // Compared as pointers: a field that is not masked shows its own text, not a copy.
  EXPECT_EQ(wpaint_field_shown_text(plain),
            reinterpret_cast<const char*>(widget_get(plain, WD_TEXT)));
  EXPECT_EQ(wpaint_field_shown_offset(plain, 9), 3u);  // cut to the text
  const uint64_t px = base::surface_font_px();
  EXPECT_EQ(wpaint_field_caret_x(plain, 1),
            10u + 5 + uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, "a", 1)));
  EXPECT_EQ(wpaint_field_caret_x(plain, 9), wpaint_field_caret_x(plain, 3));
}

TEST_F(PaintGeometry, EyeIsASquareOfTheFieldsHeightAtItsRightEnd) {
  const uint64_t password = make(KIND_TEXT_FIELD, 10, 200, 24, "pw", WF_PASSWORD);
  const uint64_t plain = make(KIND_TEXT_FIELD, 10, 200, 24, "pw");
  EXPECT_EQ(wpaint_eye_width(password), 24u);
  EXPECT_EQ(wpaint_eye_width(plain), 0u);
  // The field ends at 10 + 200 = 210 and the eye is 24 wide, so its first column is 186.
  EXPECT_TRUE(wpaint_eye_hit(password, 186));
  EXPECT_FALSE(wpaint_eye_hit(password, 185));
  EXPECT_FALSE(wpaint_eye_hit(plain, 209));
  EXPECT_TRUE(wpaint_eye_shown(password));
  wpaint_eye_toggle(password, false);
  EXPECT_FALSE(wpaint_eye_shown(password));
  wpaint_eye_toggle(plain, false);  // no eye: ignored
  EXPECT_TRUE(wpaint_eye_shown(plain));
  EXPECT_FALSE(wpaint_eye_shown(WIDGET_NONE));
}

TEST_F(PaintGeometry, ColumnWidthsComeFromTheArrayBelowTheColumnCount) {
  const uint64_t table = make(KIND_TABLE, 0, 300, 100);
  EXPECT_EQ(wpaint_column_width(table, 0), LIST_COLUMN_DEFAULT_W);
  const uint64_t widths[] = {30, 40};
  widget_set(table, WD_COLUMN_WIDTHS, base::sys_word(widths));
  widget_set(table, WD_COLUMNS, 2);
  EXPECT_EQ(wpaint_column_width(table, 1), 40u);
  // Index 2 equals the column count, so the array, which has no third entry, is not read.
  EXPECT_EQ(wpaint_column_width(table, 2), LIST_COLUMN_DEFAULT_W);
}

TEST_F(PaintGeometry, SelectionBitSetStaysWithinItsBits) {
  const uint64_t list = make(KIND_LIST, 0, 100, 100);
  const uint64_t window = widget_get(list, WD_WINDOW);
  wpaint_sel_set(list, 1, true);  // no set: nothing, nothing damaged
  wpaint_sel_range(list, 3);
  EXPECT_FALSE(wpaint_sel_test(list, 1));
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
  // 12 bits are the first byte and the low four bits of the second. The third byte lies outside
  // the set and must keep 0x5A.
  uint8_t bytes[3] = {0xFF, 0xFF, 0x5A};
  widget_set(list, WD_SELECTION, base::sys_word(bytes));
  widget_set(list, WD_SELECTION_BITS, 12);
  wpaint_sel_set_anchor(list, 7);
  // Rows 3 to 7 replace the old selection: bits 3 to 7 make 0xF8, and the second byte goes to 0
  // with its four spare bits.
  wpaint_sel_range(list, 3);
  EXPECT_EQ(bytes[0], 0xF8);
  EXPECT_EQ(bytes[1], 0x00);
  wpaint_sel_set_anchor(list, UINT64_MAX);  // beyond every row: up to the last bit
  // Rows 10 and 11 are bits 2 and 3 of the second byte, 0x0C.
  wpaint_sel_range(list, 10);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x0C);
  EXPECT_EQ(bytes[2], 0x5A);
  // Bit 12 would fit in the second byte but is past the count, so nothing is written.
  wpaint_sel_set(list, 12, true);
  EXPECT_EQ(bytes[1], 0x0C);
  EXPECT_TRUE(wpaint_sel_test(list, 11));
  EXPECT_FALSE(wpaint_sel_test(list, 12));
  wpaint_sel_clear(list);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(bytes[2], 0x5A);
  EXPECT_EQ(wpaint_sel_anchor(WIDGET_NONE), 0u);
}

}  // namespace

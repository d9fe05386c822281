// The classic editor's sizes, taken from the mono font at the UI scale and the widget's
// rectangle, and the pointer placement that inverts them.
#include "gadra/editor_view.h"

#include "base/surface.h"
#include "gadra/editor_store.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "tarn/text/glyph_cache.h"

namespace gadra {
namespace {

// The text area lies 2 pixels inside the widget's frame on each side.
constexpr uint64_t TEXT_INSET = 2;
constexpr uint64_t FRAME = 2 * TEXT_INSET;
// A font that gives no digit advance still leaves a usable column.
constexpr uint64_t FALLBACK_CHAR_WIDTH = 8;
// The line numbers take 3 to 7 digits and 10 pixels of margin beside them.
constexpr uint64_t GUTTER_MIN_DIGITS = 3;
constexpr uint64_t GUTTER_MAX_DIGITS = 7;
constexpr uint64_t GUTTER_MARGIN = 10;
constexpr uint64_t SYNTAX_PLAIN = 255;

// Starts at 1 so that 0 counts as one digit.
uint64_t decimal_digits(uint64_t v) {
  uint64_t digits = 1;
  while (v >= 10) {
    v /= 10;
    digits++;
  }
  return digits;
}

}  // namespace

// The quarter is rounded down: a 15 pixel font gives 15 + 3 + 2 = 20. The added 2 keeps the height
// above zero.
uint64_t editor_line_height() {
  const uint64_t s = base::surface_mono_font_px();
  return s + s / 4 + 2;
}

uint64_t editor_char_width() {
  const int64_t w = tarn::glyph_digit_width(base::surface_mono_font_px());
  return w > 0 ? static_cast<uint64_t>(w) : FALLBACK_CHAR_WIDTH;
}

uint64_t editor_visible_lines(uint64_t widget) {
  const uint64_t h = widget_get(widget, WD_H);
  const uint64_t lh = editor_line_height();
  // Tested before the subtraction, which would wrap for a widget lower than its frame. Below, a
  // row that fits only in part is not counted.
  if (h < FRAME || lh == 0) return 1;
  const uint64_t n = (h - FRAME) / lh;
  return n == 0 ? 1 : n;
}

// The minimum keeps the gutter steady up to 999 lines; from 1000 on each further digit widens it,
// and the text area narrows by one character, until the maximum.
uint64_t editor_gutter_digits(const editor_set& s, uint64_t e) {
  uint64_t digits = decimal_digits(editor_state_get(s, e, ED_LINE_COUNT));
  if (digits < GUTTER_MIN_DIGITS) digits = GUTTER_MIN_DIGITS;
  if (digits > GUTTER_MAX_DIGITS) digits = GUTTER_MAX_DIGITS;
  return digits;
}

uint64_t editor_gutter_width(uint64_t e) {
  if (editor_state_get(e, ED_SYNTAX) == SYNTAX_PLAIN) return 0;
  return editor_gutter_digits(editor_classic(), e) * editor_char_width() + GUTTER_MARGIN;
}

uint64_t editor_visible_columns(uint64_t widget, uint64_t e) {
  const uint64_t w = widget_get(widget, WD_W);
  const uint64_t taken = editor_gutter_width(e) + wpaint_scrollbar_width() + FRAME;
  const uint64_t cw = editor_char_width();
  if (w <= taken || cw == 0) return 1;
  return (w - taken) / cw;
}

// The set is ignored, since the widget is looked up by editor number alone. On false, rows and
// columns are left unwritten.
bool editor_widget_view(const editor_set&, uint64_t e, uint64_t* rows, uint64_t* columns) {
  const uint64_t widget = editor_widget_get(e);
  if (widget >= widget_count()) return false;
  *rows = editor_visible_lines(widget);
  *columns = editor_visible_columns(widget, e);
  return true;
}

void editor_use_widget_view() { editor_set_classic_view(editor_widget_view); }

void editor_pointer(uint64_t widget, uint64_t x, uint64_t y) {
  const uint64_t e = widget_get(widget, WD_VALUE);
  const editor_set& s = editor_classic();
  // An editor without lines has no place for the cursor, and the last line's index below would
  // wrap.
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  // Must come before the scroll at the end, which takes its visible rows and columns from the
  // installed source.
  editor_use_widget_view();
  uint64_t* w = editor_words(s, e);
  const uint64_t top = widget_get(widget, WD_Y) + TEXT_INSET;
  uint64_t line = w[ED_FIRST_LINE];
  // A pointer above the text keeps the first visible line; subtracting there would wrap.
  if (y > top) line += (y - top) / editor_line_height();
  const uint64_t last = editor_lines_of(s, e) - 1;
  if (line > last) line = last;
  const uint64_t left = widget_get(widget, WD_X) + editor_gutter_width(e) + TEXT_INSET;
  const uint64_t cw = editor_char_width();
  uint64_t column = w[ED_FIRST_COLUMN];
  // Half a cell is added so that the cursor goes to the nearer character edge: with cells of 8, an
  // offset of 11 gives column 1 and 12 gives column 2. This counts characters, so it is turned
  // into a byte offset before it is stored.
  if (x > left) column += (x - left + cw / 2) / cw;
  w[ED_CURSOR_LINE] = line;
  w[ED_CURSOR_COLUMN] = editor_byte_of_char(s, e, line, column);
  w[ED_STICKY] = EDITOR_NO_STICKY;
  editor_scroll_to_cursor(s, e);
}

}  // namespace gadra

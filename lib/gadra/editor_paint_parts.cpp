// The pieces both editor painters draw with: digits, the longest line in view, selection bands in
// character columns and the token walk of a line.
#include "gadra/editor_paint.h"
#include "gadra/editor_store.h"
#include "gadra/editor_syntax.h"

namespace gadra {
namespace {

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Digits come out lowest first into a scratch array and are then reversed into the buffer. The
// loop body runs before its test, so 0 yields one digit, "0".
uint64_t editor_format_decimal(uint64_t n, char* buffer) {
  char digits[20];
  uint64_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 && count < EDITOR_DECIMAL_DIGITS);
  for (uint64_t i = 0; i < count; i++) buffer[i] = digits[count - 1 - i];
  return count;
}

uint64_t editor_longest_line(const editor_set& s, uint64_t e, uint64_t rows) {
  if (e >= EDITOR_COUNT) return 0;
  const uint64_t count = editor_lines_of(s, e);
  const uint64_t first = editor_words(s, e)[ED_FIRST_LINE];
  uint64_t longest = 0;
  // Starting at `first` keeps `t - first` from wrapping, and a first line at or past the count
  // gives 0.
  for (uint64_t t = first; t < count && t - first < rows; t++) {
    const uint64_t chars = editor_chars_before(s, e, t, editor_row(s, e, t)[EL_LENGTH]);
    if (chars > longest) longest = chars;
  }
  return longest;
}

bool editor_band_columns(const editor_set& s, uint64_t e, uint64_t n, uint64_t* start,
                         uint64_t* end) {
  if (!editor_has_selection(s, e)) return false;
  const uint64_t a = editor_selection_start(s, e), z = editor_selection_end(s, e);
  if (n < editor_pos_line(a) || n > editor_pos_line(z)) return false;
  *start = n == editor_pos_line(a) ? editor_chars_before(s, e, n, editor_pos_column(a)) : 0;
  *end = n == editor_pos_line(z)
             ? editor_chars_before(s, e, n, editor_pos_column(z))
             : editor_chars_before(s, e, n, editor_line_get(s, e, n, EL_LENGTH)) + 1;
  return true;
}

bool editor_byte_selected(const editor_set& s, uint64_t e, uint64_t n, uint64_t column) {
  if (!editor_has_selection(s, e)) return false;
  // Packed positions order by line first, then byte column, so two integer comparisons cover
  // selections across lines. The end is exclusive.
  const uint64_t p = editor_pack(n, column);
  return p >= editor_selection_start(s, e) && p < editor_selection_end(s, e);
}

editor_run editor_first_run(const editor_set& s, uint64_t e, uint64_t n) {
  editor_run run{};
  run.column = editor_state_get(s, e, ED_FIRST_COLUMN);
  run.byte = editor_byte_of_char(s, e, n, run.column);
  return run;
}

bool editor_take_run(const editor_set& s, uint64_t e, uint64_t n, editor_run* run) {
  const uint64_t length = editor_line_get(s, e, n, EL_LENGTH);
  if (run->byte >= length) return false;
  const uint64_t token = editor_next_token(s, e, n, run->byte);
  uint64_t bytes = editor_token_length(token);
  // Callers loop until the byte reaches the line's end, so a token of length 0 would leave the
  // walk on the same byte.
  if (bytes == 0) bytes = 1;
  // The check above guarantees at least one byte remains, so this cut cannot bring the run back to
  // 0.
  if (bytes > length - run->byte) bytes = length - run->byte;
  const uint8_t* text = editor_row_text(s, e, n) + run->byte;
  uint64_t chars = 0;
  // A run made only of continuation bytes counts 0 characters: the byte position still advances
  // while the column stays.
  for (uint64_t i = 0; i < bytes; i++) chars += !is_continuation(text[i]);
  run->bytes = bytes;
  run->chars = chars;
  run->cls = editor_token_class(token);
  return true;
}

}  // namespace gadra

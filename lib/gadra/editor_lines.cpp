// Line storage of the editor model (reserving, inserting and removing lines, inserting and
// deleting bytes) and character stepping over a line's UTF-8 bytes.
#include <cstring>

#include "gadra/editor_model.h"
#include "gadra/editor_store.h"

namespace gadra {
namespace {

// A column travels in the low 32 bits of a packed position, so no line grows to this.
constexpr uint64_t MAX_LINE_BYTES = uint64_t{1} << 32;

// The trailing bytes of a multi-byte UTF-8 character. Any other byte counts as the start of a
// character, so malformed text can still be stepped through.
bool is_continuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

bool row_ok(uint64_t e, uint64_t n) { return e < EDITOR_COUNT && n < EDITOR_MAX_LINES; }

// A row outside the table reads as length 0, on which deleting and stepping return before they
// touch any text.
uint64_t line_length(const editor_set& s, uint64_t e, uint64_t n) {
  return row_ok(e, n) ? editor_row(s, e, n)[EL_LENGTH] : 0;
}

}  // namespace

// Grows a line's block to the next step: 65 bytes ask for 128. On failure the line keeps its old
// block and text. After a success, pointers taken earlier from editor_row_text may be stale.
bool editor_line_reserve(const editor_set& s, uint64_t e, uint64_t n, uint64_t size) {
  if (!row_ok(e, n)) return false;
  uint64_t* row = editor_row(s, e, n);
  if (row[EL_CAPACITY] >= size) return true;
  if (size >= MAX_LINE_BYTES) return false;
  const uint64_t capacity = (size + EDITOR_LINE_STEP - 1) / EDITOR_LINE_STEP * EDITOR_LINE_STEP;
  uint8_t* block = editor_block_take(s.tables->pool, capacity);
  if (block == nullptr) return false;
  uint8_t* old = editor_row_text(s, e, n);
  // The copy has to come before the old block is given back, because the pool writes its free-list
  // link over the block's first bytes. A line that has no block yet has length 0 and skips the
  // copy.
  if (row[EL_LENGTH] > 0) std::memcpy(block, old, row[EL_LENGTH]);
  editor_block_give(s.tables->pool, old, row[EL_CAPACITY]);
  row[EL_TEXT] = reinterpret_cast<uint64_t>(block);
  row[EL_CAPACITY] = capacity;
  return true;
}

bool editor_line_insert(const editor_set& s, uint64_t e, uint64_t n) {
  if (e >= EDITOR_COUNT) return false;
  uint64_t& count = editor_words(s, e)[ED_LINE_COUNT];
  // The table is never filled to its last row, so the shift below stays inside it. An n equal to
  // the count appends.
  if (count + 1 >= EDITOR_MAX_LINES || n > count) return false;
  uint64_t* row = editor_row(s, e, n);
  std::memmove(row + EDITOR_LINE_WORDS, row, (count - n) * EDITOR_LINE_WORDS * sizeof(uint64_t));
  // The old row's block now belongs to the row after it. Without clearing, two rows would name one
  // block and it would be given back twice.
  row[EL_TEXT] = row[EL_LENGTH] = row[EL_CAPACITY] = 0;
  count++;
  return true;
}

// The blocks go back to the pool, and the rows the lines left behind are cleared, so that rows
// past the count never name a block. One move for the whole range keeps a selection delete over
// thousands of lines linear.
void editor_remove_lines(const editor_set& s, uint64_t e, uint64_t first, uint64_t n) {
  if (e >= EDITOR_COUNT) return;
  uint64_t& count = editor_words(s, e)[ED_LINE_COUNT];
  if (first >= count || count > EDITOR_MAX_LINES) return;
  // Cut by the difference, so a huge n cannot overflow first + n.
  if (n > count - first) n = count - first;
  for (uint64_t k = first; k < first + n; k++) {
    editor_block_give(s.tables->pool, editor_row_text(s, e, k), editor_row(s, e, k)[EL_CAPACITY]);
  }
  uint64_t* row = editor_row(s, e, first);
  std::memmove(row, row + n * EDITOR_LINE_WORDS,
               (count - first - n) * EDITOR_LINE_WORDS * sizeof(uint64_t));
  std::memset(editor_row(s, e, count - n), 0, n * EDITOR_LINE_WORDS * sizeof(uint64_t));
  count -= n;
}

void editor_line_remove(const editor_set& s, uint64_t e, uint64_t n) {
  editor_remove_lines(s, e, n, 1);
}

// All or nothing: on false the line's text is unchanged. The bytes must not lie in the same line,
// whose block may be replaced or shifted before they are copied.
bool editor_insert_bytes(const editor_set& s, uint64_t e, uint64_t n, uint64_t column,
                         const uint8_t* bytes, uint64_t count) {
  if (count == 0) return true;
  const uint64_t length = line_length(s, e, n);
  if (!row_ok(e, n) || column > length || count >= MAX_LINE_BYTES) return false;
  if (!editor_line_reserve(s, e, n, length + count)) return false;
  // Fetched only after the reserve, which may have moved the line to another block.
  uint8_t* text = editor_row_text(s, e, n);
  std::memmove(text + column + count, text + column, length - column);
  std::memcpy(text + column, bytes, count);
  editor_row(s, e, n)[EL_LENGTH] = length + count;
  return true;
}

void editor_delete_bytes(const editor_set& s, uint64_t e, uint64_t n, uint64_t column,
                         uint64_t count) {
  const uint64_t length = line_length(s, e, n);
  if (column >= length || count == 0) return;
  // The deletion ends with the line and never reaches the next one. The block keeps its capacity
  // for later typing.
  if (count > length - column) count = length - column;
  uint8_t* text = editor_row_text(s, e, n);
  std::memmove(text + column, text + column + count, length - column - count);
  editor_row(s, e, n)[EL_LENGTH] = length - count;
}

// With a one-byte and then a two-byte character in the line, column 3 steps back to 1, and 1 to 0.
// A column past the end is first cut to the length.
uint64_t editor_prev_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t column) {
  const uint64_t length = line_length(s, e, n);
  if (column > length) column = length;
  if (column == 0) return 0;
  const uint8_t* text = editor_row_text(s, e, n);
  column--;
  while (column > 0 && is_continuation(text[column])) column--;
  return column;
}

uint64_t editor_next_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t column) {
  const uint64_t length = line_length(s, e, n);
  if (column >= length) return length;
  const uint8_t* text = editor_row_text(s, e, n);
  // Always moves at least one byte, so loops that step with it come to an end even on malformed
  // text.
  column++;
  while (column < length && is_continuation(text[column])) column++;
  return column;
}

// Turns a byte offset into a number of characters by counting the bytes that start one;
// editor_byte_of_char goes the other way. Both walk the line from its start.
uint64_t editor_chars_before(const editor_set& s, uint64_t e, uint64_t n, uint64_t k) {
  const uint64_t length = line_length(s, e, n);
  if (k > length) k = length;
  const uint8_t* text = editor_row_text(s, e, n);
  uint64_t chars = 0;
  for (uint64_t i = 0; i < k; i++) chars += !is_continuation(text[i]);
  return chars;
}

// When the line has k characters or fewer the answer is its length, which lets vertical motion
// land at the end of a short line.
uint64_t editor_byte_of_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t k) {
  const uint64_t length = line_length(s, e, n);
  const uint8_t* text = editor_row_text(s, e, n);
  uint64_t chars = 0;
  for (uint64_t i = 0; i < length; i++) {
    if (is_continuation(text[i])) continue;
    if (chars == k) return i;
    chars++;
  }
  return length;
}

}  // namespace gadra

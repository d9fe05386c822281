// Counting the rows of a text list and taking one cell out of it.
#include "tarn/form/form_list_text.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

constexpr char LF = '\n', TAB = '\t';

// The cell from p up to its TAB or the line's end.
const char* cell_end(const char* p, const char* line_end) {
  const void* tab = std::memchr(p, TAB, static_cast<size_t>(line_end - p));
  return tab ? static_cast<const char*>(tab) : line_end;
}

}  // namespace

uint64_t list_text_rows(const char* text) {
  uint64_t rows = 0;
  for (const char* p = text; p && (p = std::strchr(p, LF)); ++p) ++rows;
  return rows;
}

// The row's line is found with the C library's string search, which reads many bytes a step:
// every cell is taken from the start of the text, so this scan is most of a cell's cost.
char* list_text_cell(const char* text, uint64_t row, uint64_t column,
                     char (&out)[FORM_LIST_CELL_BYTES]) {
  out[0] = '\0';
  if (!text) return out;
  const char* p = text;
  for (uint64_t r = 0; r < row; ++r) {
    p = std::strchr(p, LF);
    if (!p) return out;
    ++p;
  }
  // A line the NUL ends is no row: it gives nothing, not even its first cell.
  const char* end = std::strchr(p, LF);
  if (!end) return out;
  for (uint64_t c = 0; c < column; ++c) {
    p = cell_end(p, end);
    if (p == end) return out;
    ++p;
  }
  const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(cell_end(p, end) - p),
                                        LIST_CELL_TEXT_MAX);
  std::memcpy(out, p, n);
  out[n] = '\0';
  return out;
}

}  // namespace tarn

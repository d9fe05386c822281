// Counting the rows of a text list and taking one cell out of it.
#include "tarn/form/form_list_text.h"

namespace tarn {
namespace {

constexpr char LF = '\n', TAB = '\t';

// The first LF or NUL from p.
const char* line_end(const char* p) {
  while (*p != LF && *p != '\0') ++p;
  return p;
}

}  // namespace

uint64_t list_text_rows(const char* text) {
  uint64_t rows = 0;
  if (text) {
    for (const char* p = text; *p; ++p) rows += *p == LF;
  }
  return rows;
}

char* list_text_cell(const char* text, uint64_t row, uint64_t column,
                     char (&out)[FORM_LIST_CELL_BYTES]) {
  out[0] = '\0';
  if (!text) return out;
  const char* p = text;
  for (uint64_t r = 0; r < row; ++r) {
    p = line_end(p);
    if (*p == '\0') return out;
    ++p;
  }
  // A line the NUL ends is no row: it gives nothing, not even its first cell.
  const char* end = line_end(p);
  if (*end == '\0') return out;
  for (uint64_t c = 0; c < column; ++c) {
    while (p < end && *p != TAB) ++p;
    if (p == end) return out;
    ++p;
  }
  uint64_t n = 0;
  while (p < end && *p != TAB && n < LIST_CELL_TEXT_MAX) out[n++] = *p++;
  out[n] = '\0';
  return out;
}

}  // namespace tarn

// The row text of a text list: UTF-8 lines each ended by LF, cells separated by TAB. A last line
// without its LF is not a row, a line with fewer cells than asked gives empty texts for the
// missing ones, and there is no header line.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"

namespace tarn {

// Longest cell taken from a text; the buffer keeps one byte more for the NUL and one spare.
constexpr uint64_t LIST_CELL_TEXT_MAX = 198;
static_assert(LIST_CELL_TEXT_MAX + 1 < FORM_LIST_CELL_BYTES);

// The number of LF bytes before the NUL; 0 for null.
uint64_t list_text_rows(const char* text);
// Cell (row, column) of the text, cut at LIST_CELL_TEXT_MAX bytes, into out and ended by a NUL;
// the empty text for a row at or past the last LF or a missing cell. Returns out.
char* list_text_cell(const char* text, uint64_t row, uint64_t column,
                     char (&out)[FORM_LIST_CELL_BYTES]);

}  // namespace tarn

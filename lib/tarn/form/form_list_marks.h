// The per-row marks of multi-selection and the separator and indent maps. Both cover rows
// 0..LIST_MARKED_ROWS - 1: marks past them are ignored, maps past them read as plain rows.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"

namespace tarn {

constexpr uint64_t LIST_MARKED_ROWS = FORM_LIST_MARK_BYTES * 8;

bool list_is_separator(uint64_t slot, uint64_t row);
uint64_t list_indent_of(uint64_t slot, uint64_t row);
// The nearest row from row that is not a separator, upwards first when backwards; it can still
// be a separator when no other row is.
uint64_t list_skip_separators(uint64_t slot, uint64_t row, uint64_t rows, bool backwards);

bool list_mark_get(uint64_t slot, uint64_t row);
void list_mark_set(uint64_t slot, uint64_t row, bool on);
void list_marks_clear(uint64_t slot);
// Only the rows a to b (either order) that the list has stay marked.
void list_mark_range(uint64_t slot, uint64_t a, uint64_t b);
uint64_t list_mark_count(uint64_t slot);

}  // namespace tarn

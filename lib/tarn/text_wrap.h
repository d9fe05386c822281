// Breaking text into lines at a width with the Unicode line-break map, and counting wrapped
// lines. A line's break map covers at most the first TEXT_BREAK_MAP_LIMIT bytes of what remains
// and is read only as far as the line reaches; without the break table lines break only after
// spaces.
#pragma once

#include <cstdint>

#include "tarn/painter.h"
#include "tarn/text/linebreak.h"
#include "tarn/text_style.h"

namespace tarn {

// Bounds how far a line's break map reaches; a line is rarely a fraction of this long.
constexpr uint64_t TEXT_BREAK_MAP_LIMIT = 8192;

// The line's byte length; next gets the offset where the next line starts.
uint64_t text_break_line(painter& p, const text_style& style, const char* text, uint64_t len,
                         uint64_t& next, double width);
// Loaded on the first call; a failed load is not retried.
const linebreak_table* text_break_table();
uint64_t text_trim_end(const char* text, uint64_t n);
bool text_is_blank(const char* text, uint64_t n);
uint64_t text_count_lines(painter& p, const text_style& style, const char* text, uint64_t len,
                          uint64_t max_lines, double width);

// Test seam: run without a break table (true) or with the loaded one (false).
void text_wrap_force_no_table(bool on);

}  // namespace tarn

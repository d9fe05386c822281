// What the widget painters share, as far as the pointer and key handlers read it too: lines of a
// widget's text, and the sizes every painter derives from the theme metrics (scaled by the UI
// scale; a difference of sizes stops at 0).
#pragma once

#include <cstdint>

namespace gadra {

// Line n of a text whose lines end in LF: null when the text is null, has fewer than n LFs, or
// line n starts at the terminating NUL.
const char* wpaint_line_at(const char* text, uint64_t n);
// The bytes up to the next LF or NUL.
uint64_t wpaint_line_len(const char* line);

// The metric "row", at least 1: a shape file may set it to 0, and lists divide by it.
uint64_t wpaint_row_height();
uint64_t wpaint_half_pad();
uint64_t wpaint_text_inset();
// The metric "row" (not held to 1), minus 6 from 10 on.
uint64_t wpaint_scrollbar_width();
uint64_t wpaint_thumb_width();
// A list's rows are taller with two lines each (word WD_TWO_LINE).
uint64_t wpaint_list_row_height(uint64_t id);

}  // namespace gadra

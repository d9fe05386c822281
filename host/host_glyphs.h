// The host's own glyphs: calls 1801 (render a glyph into the program's buffer in the glyph_bitmap
// layout) and 1802 (kerning, always 0: the font has none). The font is the host's small bitmap
// font, drawn on a 5 x 7 grid with two rows below the baseline, covering printable ASCII; every
// other code point shows a hollow box. It is what a machine without font files shows.
#pragma once

#include <cstdint>

namespace host {

constexpr uint64_t HOST_GLYPH_COLUMNS = 5;
constexpr uint64_t HOST_GLYPH_CAP_ROWS = 7;    // rows above the baseline
constexpr uint64_t HOST_GLYPH_DEEP_ROWS = 9;   // glyphs with a descender
constexpr uint64_t HOST_GLYPH_ADVANCE = 6;     // grid columns, one of them the gap
constexpr uint64_t HOST_GLYPH_EM = 10;         // grid rows per em: a size of 10 px is one pixel a cell

// The glyph's rows as '#' and '.' characters (5 per row, 7 or 9 rows); the box for code points
// the font lacks.
const char* host_glyph_rows(uint64_t code_point);

}  // namespace host

// The list painter's parts that others call: the row icon, the ellipsis cutter, the cell trace
// line and the centred baseline; and the progress cells, a painter feature no operation of the
// system turns on (only tests do).
#pragma once

#include <cstdint>

namespace tarn {

// The ellipsis copy of list_fit_text: a text cut there keeps fewer bytes than this, "..." and NUL.
constexpr uint64_t LIST_FIT_BYTES = 260;
// Texts this long are never cut: measuring them prefix by prefix would cost too much per row.
constexpr uint64_t LIST_FIT_MAX_TEXT = 256;

// The icon word of a row in the icon box centred in its row (top, row_height), the box's left
// edge at x; label's first character on a colour tile.
void list_draw_row_icon(uint64_t icon, uint64_t x, uint64_t top, uint64_t row_height,
                        const char* label, bool selected);
// The text, or a copy cut before a character with "..." after it so that it fits the width; the
// copy is overwritten by the next call. Unchanged when nothing fits beside the "...".
const char* list_fit_text(const char* text, uint64_t width, uint64_t size);
// A "gadra: text2" line for a drawn cell while the text dump is on (form_dump_enabled); colours
// are palette words.
void list_dump_cell(uint64_t x, uint64_t baseline, uint32_t text_colour, uint32_t background,
                    uint64_t size, const char* text);
// The baseline that centres one line of text of that pixel size in the box.
uint64_t scroll_text_baseline(uint64_t top, uint64_t height, uint64_t size);

// ---- progress cells ----
// Values of rows 0..LIST_PROGRESS_ROWS - 1; later rows show none.
constexpr uint64_t LIST_PROGRESS_ROWS = 64;
// Column numbers of no column: the two progress columns start so.
constexpr uint64_t LIST_PROGRESS_NO_COLUMN = 99;
struct list_progress_cells {
  uint64_t list_id;  // 0 = none
  uint64_t columns[2];
  uint64_t values[LIST_PROGRESS_ROWS][2];
  uint8_t bar_mode;  // 1 bars, 0 tinted cells
};
const list_progress_cells& list_progress();
// Tests only: the painter's progress state, to show the cells.
list_progress_cells& list_progress_for_tests();
void list_progress_forget_for_tests();

}  // namespace tarn

// What the launcher paints itself: the pinned tiles and recommended rows (one canvas paint
// callback for both) and the custom-draw nodes of the tile style (captions, the text shown when
// nothing is recommended, the user row with its badge). Lengths scale with the UI scale.
#pragma once

#include <cstdint>

#include "tarn/form/form_build.h"
#include "tarn/form/form_canvas_nodes.h"

namespace launcher {

// State bit 8: the widget has the focus.
void launcher_paint_entry(uint64_t value, int64_t x, int64_t y, int64_t w, int64_t h,
                          uint64_t state, const tarn::form_paint_hook* cell);
extern const tarn::form_paint_hook launcher_paint_entry_cell;

void launcher_draw_pinned_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                 const tarn::fnode_draw_cell* cell);
void launcher_draw_recommend_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                    const tarn::fnode_draw_cell* cell);
void launcher_draw_no_recommend(int64_t x, int64_t y, int64_t w, int64_t h,
                                const tarn::fnode_draw_cell* cell);
void launcher_draw_results_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                  const tarn::fnode_draw_cell* cell);
void launcher_draw_user_row(int64_t x, int64_t y, int64_t w, int64_t h,
                            const tarn::fnode_draw_cell* cell);
extern const tarn::fnode_draw_cell launcher_pinned_header_cell;
extern const tarn::fnode_draw_cell launcher_recommend_header_cell;
extern const tarn::fnode_draw_cell launcher_no_recommend_cell;
extern const tarn::fnode_draw_cell launcher_results_header_cell;
extern const tarn::fnode_draw_cell launcher_user_row_cell;

// The badge's letter: the whole first character of name (so a two-byte letter is never handed
// over as a lone lead byte), a..z upper-cased; "" for an empty name. out holds 5 bytes.
void launcher_badge_letter(const char* name, char* out);

}  // namespace launcher

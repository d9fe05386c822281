// Pointer and key input of lists and their hover, drop-target and pointer-shape tracking. None of
// it acts yet: every handler answers 0 and changes nothing.
#pragma once

#include <cstdint>

namespace tarn {

// The list's answer to a press: its id on an activation, FORM_ITEM_DRAG style codes, or 0.
uint64_t list_click(uint64_t slot, uint64_t x, uint64_t y, uint64_t flags);
uint64_t list_key(uint64_t slot, uint64_t key);
uint64_t list_pointer_move(uint64_t x, uint64_t y, uint64_t flags);
void list_column_resize_end();
void list_hover_track(uint64_t x, uint64_t y);
void list_drop_target_track(uint64_t x, uint64_t y);
void form_pointer_shape(uint64_t x, uint64_t y);

}  // namespace tarn

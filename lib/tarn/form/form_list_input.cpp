#include "tarn/form/form_list_input.h"

namespace tarn {

uint64_t list_click(uint64_t, uint64_t, uint64_t, uint64_t) { return 0; }
uint64_t list_key(uint64_t, uint64_t) { return 0; }
uint64_t list_pointer_move(uint64_t, uint64_t, uint64_t) { return 0; }
void list_column_resize_end() {}
void list_hover_track(uint64_t, uint64_t) {}
void list_drop_target_track(uint64_t, uint64_t) {}
void form_pointer_shape(uint64_t, uint64_t) {}

}  // namespace tarn

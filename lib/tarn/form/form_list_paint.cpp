// The list node's paint hook. Lists are not painted yet: the node shows nothing.
#include "tarn/form/form_list.h"

namespace tarn {

void list_paint(uint64_t, scenepaint_ctx*, scene_node*, const scene_paint_hook_cell*) {}

const scene_paint_hook_cell list_paint_hook{list_paint};

}  // namespace tarn

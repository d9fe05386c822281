// Control nodes under a transform: only the plain kinds have a transformed sequence; every other
// control is painted as it stands, without the transform.
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scenepaint_content.h"

namespace tarn {

void ctl_paint_transformed(scenepaint_ctx* ctx, scene_node* node, const xform_stack* stack) {
  if (ctl_transform_kind(node->kind))
    scenepaint_node_transformed(ctx, node, stack);
  else
    ctl_paint_any(ctx, node);
}

}  // namespace tarn

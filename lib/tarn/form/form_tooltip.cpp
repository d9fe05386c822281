#include "tarn/form/form_tooltip.h"

namespace tarn {

void form_tooltip_hide() {}
void form_paint_tooltip() {}

}  // namespace tarn

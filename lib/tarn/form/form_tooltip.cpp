#include "tarn/form/form_tooltip.h"

namespace tarn {

void form_tooltip_hide() {}
void form_tooltip_tick() {}
void form_tooltip_hover(uint64_t, uint64_t) {}
void form_paint_tooltip() {}

}  // namespace tarn

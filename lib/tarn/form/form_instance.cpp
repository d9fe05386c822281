#include "tarn/form/form_instance.h"

namespace tarn {

void form_instance_paint_hook() {}

bool form_instance_event_hook(const form_event*) { return false; }

}  // namespace tarn

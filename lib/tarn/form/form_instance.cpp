#include "tarn/form/form_instance.h"

namespace tarn {

void form_instance_paint_hook() {}

}  // namespace tarn

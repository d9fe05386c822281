#include "tarn/form/form_values.h"

namespace tarn {

void form_paint_slider_labels() {}

}  // namespace tarn

#include "tarn/form/form_values.h"

namespace tarn {

void form_paint_slider_labels() {}
uint64_t fnode_poll_values() { return 0; }

}  // namespace tarn

#include "tarn/form/form_values.h"

namespace tarn {

void form_paint_slider_labels() {}
uint64_t fnode_poll_values() { return 0; }
int64_t fnode_value(uint64_t) { return 0; }
void fnode_set_value(uint64_t, int64_t) {}

}  // namespace tarn

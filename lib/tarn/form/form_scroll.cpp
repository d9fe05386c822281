#include "tarn/form/form_scroll.h"

namespace tarn {

void form_scroll_forget_nodes() {}
void fnode_scroll_focus_into_view(uint64_t) {}

}  // namespace tarn

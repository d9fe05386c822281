#include "tarn/form/form_scroll.h"

namespace tarn {

void form_scroll_forget_nodes() {}

}  // namespace tarn

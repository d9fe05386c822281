#include "tarn/form/form_dialog.h"

namespace tarn {

void form_dialog_paint() {}

}  // namespace tarn

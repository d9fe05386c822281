// The input dialog's line. Single-line fields are not edited or drawn yet: a key changes nothing
// and nothing is drawn for the line.
#include "tarn/form/form_dialog.h"

namespace tarn {

void dialog_input_key(uint64_t) {}

void dialog_input_paint(double, double, double, double) {}

}  // namespace tarn

// The scene's part of the accessibility export: the hooks the widget library calls. They add no
// record and take no action yet.
#pragma once

#include "gadra/a11y.h"

namespace tarn {

gadra::a11y_fill_hook* form_a11y_fill_cell();
gadra::a11y_act_hook* form_a11y_act_cell();

}  // namespace tarn

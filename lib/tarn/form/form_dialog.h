// The form layer's modal dialog, drawn over the canvas. No dialog is drawn yet.
#pragma once

namespace tarn {

// The overlay of an open dialog.
void form_dialog_paint();

}  // namespace tarn

// The life of a form-layer app: opening its window with the canvas and starting the layer, the
// rebuilds through the app's build callback, and each painted frame (the scene over the whole
// canvas, the overlays, the keep-opaque marks of a translucent window and the present). Also the
// small window wrappers an app uses and the two requests the step follows at its end: repaint
// and rebuild.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"

namespace tarn {

// The switch file that keeps the focus manager's old focus across a rebuild instead of clearing
// it first (a debug switch: the rebuilt node then lacks its focused flag).
constexpr const char* FORM_CARETOLD_FILE = "/etc/caretold";
// The class tag of nodes that a translucent window keeps opaque whole.
constexpr uint32_t FORM_CLASS_OPAQUE = 7773;
// Padding and gaps of the root column, in logical units.
constexpr int64_t FORM_ROOT_SPACING = 8;

// Handed to the widget library's start by form_init.
void form_set_init_args(bool passive, bool no_clipboard);
// The defaults once; the widget library's start until it succeeds once.
bool form_init();
// form_init, the frame's window, form_start: false at the first that fails.
bool form_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                      uint64_t host_type, const form_build_hook* build);
// An empty scene with a rebuild pending, the dispatcher over it, the host's UI scale.
bool form_start(const form_build_hook* build);

uint64_t form_window_index();
uint64_t form_window_handle();
bool form_window_active();
bool form_window_open();
int64_t form_set_title(const char* text);
void form_set_window_prop4(bool on);
// Showing also requests a repaint; hiding does not.
void form_set_window_hidden(bool hide);

// The dispatcher's redraw flag and the whole window as its damage.
void form_request_repaint();
void form_request_rebuild();

// The scene made anew by the build callback; focus and a held press follow their user ids.
void form_rebuild();
// A press held over the last rebuild, pressed again when the pointer is still over its node.
void form_replay_press();
void form_paint_frame();
void form_paint_focus_rings();
void form_keep_opaque_pass();

// Tests only: the module words outside the record back at their load-time values.
void form_life_forget_for_tests();
// Tests only: the id a press replay is waiting for, 0 = none.
uint64_t form_press_replay_id_for_tests();

}  // namespace tarn

// Window painting.
#include "gadra/paint.h"

namespace gadra {

// Still to come: nothing is painted.
uint64_t wpaint_window(uint64_t) { return 0; }
uint64_t wpaint_rect(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) { return 0; }
uint64_t wpaint_all_windows() { return 0; }
uint64_t wpaint_all() { return 0; }
uint64_t wpaint_repaint_all() { return 0; }
void wpaint_window_bg(uint64_t) {}
void wpaint_widget(uint64_t) {}

}  // namespace gadra

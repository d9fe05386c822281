// The event pump.
#include "gadra/loop.h"

#include "gadra/tables.h"

namespace gadra {

// Still to come: a turn does nothing.
uint64_t wloop_turn() { return WIDGET_NONE; }
void wloop_allow_sleep() {}
bool wloop_poll_theme() { return false; }
bool wloop_poll_theme_now() { return false; }
uint64_t wloop_resize_count() { return 0; }
bool wloop_main_open() { return true; }
void wloop_close_context_menu() {}

uint64_t wloop_context_menu_window() { return WIN_NONE; }
uint64_t wloop_dialog_window() { return WIN_NONE; }
uint64_t wloop_dialog_ok() { return WIDGET_NONE; }
uint64_t wloop_dialog_cancel() { return WIDGET_NONE; }
uint64_t wloop_dialog_field() { return WIDGET_NONE; }

}  // namespace gadra

// The event pump.
#include "gadra/loop.h"

#include "gadra/tables.h"

namespace gadra {

namespace {

struct popup_cells {
  uint64_t context_menu = WIN_NONE;
  uint64_t dialog = WIN_NONE;
  uint64_t dialog_ok = WIDGET_NONE;
  uint64_t dialog_cancel = WIDGET_NONE;
  uint64_t dialog_field = WIDGET_NONE;
};

popup_cells cells;

}  // namespace

// Still to come: a turn does nothing.
uint64_t wloop_turn() { return WIDGET_NONE; }
void wloop_allow_sleep() {}
bool wloop_poll_theme() { return false; }
bool wloop_poll_theme_now() { return false; }
uint64_t wloop_resize_count() { return 0; }
bool wloop_main_open() { return true; }
void wloop_close_context_menu() {}

uint64_t wloop_context_menu_window() { return cells.context_menu; }
uint64_t wloop_dialog_window() { return cells.dialog; }
uint64_t wloop_dialog_ok() { return cells.dialog_ok; }
uint64_t wloop_dialog_cancel() { return cells.dialog_cancel; }
uint64_t wloop_dialog_field() { return cells.dialog_field; }

void wloop_set_context_menu_for_tests(uint64_t window) { cells.context_menu = window; }
void wloop_set_dialog_for_tests(uint64_t window, uint64_t ok, uint64_t cancel, uint64_t field) {
  cells.dialog = window;
  cells.dialog_ok = ok;
  cells.dialog_cancel = cancel;
  cells.dialog_field = field;
}

}  // namespace gadra

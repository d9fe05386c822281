// The event pump: one turn takes the host events of every open window and dispatches them, maps
// the answers of the library's popup windows, polls the theme, steps animations and the caret,
// paints, publishes the accessibility description and backs off when idle.
#pragma once

#include <cstdint>

namespace gadra {

// The widget an input activated during the turn, or WIDGET_NONE.
uint64_t wloop_turn();
void wloop_allow_sleep();
bool wloop_poll_theme();
bool wloop_poll_theme_now();
uint64_t wloop_resize_count();
bool wloop_main_open();
void wloop_close_context_menu();

// The library's popup cells: nothing in the library opens a context menu or a dialog, but the
// pump and the key dispatch obey them. WIN_NONE and WIDGET_NONE stand for none.
uint64_t wloop_context_menu_window();
uint64_t wloop_dialog_window();
uint64_t wloop_dialog_ok();
uint64_t wloop_dialog_cancel();
uint64_t wloop_dialog_field();

// Tests only: the popup cells, set as a library that opened such windows would set them.
void wloop_set_context_menu_for_tests(uint64_t window);
void wloop_set_dialog_for_tests(uint64_t window, uint64_t ok, uint64_t cancel, uint64_t field);

}  // namespace gadra

// The event pump: one turn takes the host events of every open window and dispatches them, maps
// the answers of the library's popup windows, polls the theme, steps animations and the caret,
// paints, publishes the accessibility description and backs off when idle.
//
// A turn stops taking host events (they wait at the host for the next turn) once an activation is
// pending, since the turn reports only one, and once the canvas ring is nearly full, since its
// owner empties it only between turns; a ring already that full when the turn begins does not
// hold the host back, so a window's close is still seen when the owner takes nothing.
#pragma once

#include <cstdint>

namespace gadra {

// Host events taken from one window in one turn.
constexpr uint64_t WLOOP_BATCH_EVENTS = 64;

// The idle back-off: the first idle turns only yield, the next ones sleep briefly, the rest
// longer, so that typing after a pause is answered within a short sleep and a long idle costs
// 25 turns a second.
constexpr uint64_t WLOOP_YIELD_TURNS = 200;
constexpr uint64_t WLOOP_SHORT_SLEEP_TURNS = 500;  // counted from the first idle turn
constexpr uint64_t WLOOP_SHORT_SLEEP_MS = 8;
constexpr uint64_t WLOOP_LONG_SLEEP_MS = 40;

// The theme is asked at most this often, in host ticks of 10 ms.
constexpr uint64_t WLOOP_THEME_POLL_TICKS = 25;

// The dialog's answers, and its chosen button before any was.
constexpr uint64_t WLOOP_DIALOG_ACCEPTED = 2;
constexpr uint64_t WLOOP_DIALOG_CANCELLED = 3;
constexpr uint64_t WLOOP_NO_BUTTON = 0xffff;
constexpr uint64_t WLOOP_DIALOG_MAX_BUTTONS = 4;

// The widget an input activated during the turn, or WIDGET_NONE.
uint64_t wloop_turn();
// From now on idle turns may sleep; before, every idle turn only yields.
void wloop_allow_sleep();
// True when the theme changed, every open window then damaged whole.
bool wloop_poll_theme();
// The same, the interval forgotten once.
bool wloop_poll_theme_now();
uint64_t wloop_resize_count();
// False once a window of library type 0 was closed by the host.
bool wloop_main_open();
// Destroys the context-menu window, when there is one.
void wloop_close_context_menu();

// The library's popup cells: nothing in the library opens a context menu or a dialog, but the
// pump and the key dispatch obey them. WIN_NONE and WIDGET_NONE stand for none.
uint64_t wloop_context_menu_window();
uint64_t wloop_context_menu_result();
uint64_t wloop_dialog_window();
uint64_t wloop_dialog_ok();
uint64_t wloop_dialog_cancel();
uint64_t wloop_dialog_field();
uint64_t wloop_dialog_result();
// The index of the dialog button chosen last, or WLOOP_NO_BUTTON.
uint64_t wloop_dialog_chosen();

// Tests only: the popup cells, set as a library that opened such windows would set them; and
// the pump back to its start (sleep not allowed, counters 0, main window open, cells empty).
void wloop_set_context_menu_for_tests(uint64_t window);
void wloop_set_dialog_for_tests(uint64_t window, uint64_t ok, uint64_t cancel, uint64_t field);
// At most WLOOP_DIALOG_MAX_BUTTONS are kept.
void wloop_set_dialog_buttons_for_tests(const uint64_t* buttons, uint64_t count);
void loop_forget_for_tests();

}  // namespace gadra

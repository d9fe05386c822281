// The drag tooltip and the popup menu's windows.
#include "gadra/popup.h"

#include "gadra/tables.h"

namespace gadra {
namespace {

uint64_t tooltip_window = WIN_NONE;

}  // namespace

// Still to come: no tooltip is ever shown and nothing is painted for either window.
void popup_show_tooltip(const char*, uint64_t, uint64_t) {}
void popup_move_tooltip(uint64_t, uint64_t) {}
void popup_close_tooltip() { tooltip_window = WIN_NONE; }
uint64_t popup_tooltip_window() { return tooltip_window; }
void popup_paint_tooltip(uint64_t) {}
void popup_paint_menu(uint64_t) {}

void popup_set_tooltip_window_for_tests(uint64_t window) { tooltip_window = window; }

}  // namespace gadra

// The painters of buttons, labels and check boxes, called by the per-kind dispatch for a widget
// that meets the band being painted.
#pragma once

#include <cstdint>

namespace gadra {

void wpaint_button(uint64_t id);
void wpaint_checkbox(uint64_t id);
void wpaint_label(uint64_t id);
// A row of at most 8 menu items, the open one (value = item + 1) on the selection's colour.
void wpaint_menu_bar(uint64_t id);
// The current item (the value'th line) and a down arrow of the same size at every scale.
void wpaint_dropdown(uint64_t id);
void wpaint_separator(uint64_t id);
// A shadowed panel; nothing at all on a theme whose panels are square and whose dividers are
// solid, and nothing for a card too small to show its corners.
void wpaint_card(uint64_t id);
// Two lines for a text wider than the width, else one.
uint64_t wpaint_label_height(uint64_t id, uint64_t width);
// The background of a window's library type, which a label shows behind it: normal windows
// (and unknown types) window-bg, dialogs dialog-bg, popup menus and tooltips menu-bg.
uint32_t wpaint_label_bg(uint64_t window);

}  // namespace gadra

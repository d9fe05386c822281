// The painters of buttons, labels and check boxes, called by the per-kind dispatch for a widget
// that meets the band being painted.
#pragma once

#include <cstdint>

namespace gadra {

void wpaint_button(uint64_t id);
void wpaint_checkbox(uint64_t id);
void wpaint_label(uint64_t id);
// Two lines for a text wider than the width, else one.
uint64_t wpaint_label_height(uint64_t id, uint64_t width);
// The background of a window's library type, which a label shows behind it: normal windows
// (and unknown types) window-bg, dialogs dialog-bg, popup menus and tooltips menu-bg.
uint32_t wpaint_label_bg(uint64_t window);

}  // namespace gadra

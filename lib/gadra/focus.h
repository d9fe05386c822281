// The focus, one for every window of the library, Tab traversal, the routing of decoded keys to
// the focused widget by kind, and the editing of single-line text fields.
#pragma once

#include <cstdint>

namespace gadra {

// The focus moves, with both widgets damaged and the caret restarted.
void widget_set_focus(uint64_t id);
void widget_focus_next(uint64_t window, bool backwards);
// On: Tab and Shift-Tab reach a focused canvas as keys instead of moving the focus.
void wevent_set_canvas_tab(bool on);
// One key into a text field.
void wevent_field_key(uint64_t id, uint64_t key);

// The byte length of the UTF-8 sequence at offset, at least 1.
uint64_t wevent_utf8_step(const char* text, uint64_t length, uint64_t offset);
// 32..255 but 127.
bool wevent_is_printable(uint64_t byte);

}  // namespace gadra

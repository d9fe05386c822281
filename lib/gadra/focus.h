// The focus, one for every window of the library, Tab traversal and the canvas-Tab switch. The
// routing of decoded keys by the focused widget's kind is in key_dispatch.cpp; the text-field
// editing it hands keys to is in field_edit.h, included here for the callers that reach it
// through the focus.
#pragma once

#include <cstdint>

#include "gadra/field_edit.h"

namespace gadra {

// The focus moves, with both widgets damaged and the caret restarted; traced while tracing. The
// focused widget itself is read through widget_focused (widgets.h).
void widget_set_focus(uint64_t id);
// The widget creation's rule: the first focusable widget takes the focus silently, without
// damage, caret restart or trace, because no one has seen a focus move.
void widget_focus_if_none(uint64_t id);
// The next (or previous) focusable live widget of the window after the focused one, wrapping.
void widget_focus_next(uint64_t window, bool backwards);

// On: Tab and Shift-Tab reach a focused canvas as keys instead of moving the focus.
void wevent_set_canvas_tab(bool on);
bool wevent_canvas_tab();

// Tests only: nothing focused, the canvas-Tab switch off.
void focus_forget_for_tests();

}  // namespace gadra

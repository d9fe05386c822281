// The step: the one call through which an app runs its user interface. It follows a resize,
// paints the first frame, drains the canvas's events and routes each one (modal dialog, popup
// menu, wheel, pointer, fields, lists, the focus machine), blinks the caret, rebuilds and
// repaints when asked, and answers with an activation code.
//
// A step result keeps its code in the low 32 bits; the high half is 0, so the negative codes
// read as 0xFFFFFFxx and an app must compare them as such. A user id equal to one of them (as a
// 32-bit value) cannot be told apart from it.
#pragma once

#include <cstdint>

#include "tarn/form/frame.h"

namespace tarn {

// The codes besides user ids (FORM_POPUP_CHOSEN and FORM_DIALOG_ANSWERED are the popup's and the
// dialog's).
constexpr uint64_t FORM_SECONDARY_PRESS = 0xFFFFFFFC;
constexpr uint64_t FORM_ITEM_DRAG = 0xFFFFFFFB;
constexpr uint64_t FORM_DROPPED = 0xFFFFFFFA;

// The caret shows and hides in turns of this many milliseconds, and stays shown this long after
// an edit or a click.
constexpr uint64_t FORM_CARET_BLINK_MS = 500;
// A wheel turn counts at most this many notches either way, and scrolls a list this many rows a
// notch.
constexpr int64_t FORM_WHEEL_MAX_NOTCHES = 16;
constexpr uint64_t FORM_WHEEL_ROWS = 3;

uint64_t form_step();

// Keys that reached the key routing since the start (those the dialog or popup took never do),
// and the last one's code.
uint64_t form_key_count();
uint64_t form_last_key();
// The code of the n-th counted key (from 1, as form_key_count counts); 0 for n = 0, n past the
// count, or a key already pushed out of the ring.
uint64_t form_key_at(uint64_t n);

// Tab 1, Enter 2, the arrows 3..6 (up, down, left, right); any other key 0.
uint64_t form_nav_code(uint64_t key);
void form_wheel(const form_event* ev);
// The first list slot in slot order whose node holds the point, or FORM_NONE.
uint64_t list_slot_at(uint64_t x, uint64_t y);

// The pieces of one event's routing, each answering the step's value for it (0 = nothing).
uint64_t form_route_key(const form_event* ev);
uint64_t form_route_pointer(const form_event* ev);
// Caret visible, its blink time reset, a repaint: an edit or a click keeps it shown a while.
void form_show_caret();

}  // namespace tarn

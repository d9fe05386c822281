// Editing a single-line text field (kind 4) one key at a time, through the base library's
// line-edit record bound to the field's words around each key: the buffer (word WD_TEXT, the
// creator's, NUL-terminated UTF-8), the caret and anchor byte offsets (WD_CARET, WD_ANCHOR), the
// buffer's size with its NUL (WD_CAPACITY) and the secret flag from WF_PASSWORD. Copy, cut and
// paste go through the host clipboard as plain text.
#pragma once

#include <cstdint>

#include "base/lineedit.h"

namespace gadra {

// One key into the field (the control keys of keys.h, the printable bytes and the arrow, Home,
// End and Delete keys; every other key changes nothing); nothing at all without a buffer or capacity. The field is stored and
// damaged after every key, also when nothing changed.
void wevent_field_key(uint64_t id, uint64_t key);

// The record bound to the field; false, with the record untouched, when the widget has no
// buffer or capacity 0.
bool wevent_field_load(uint64_t id, base::lineedit_state* e);
// The NUL after the text, the caret and anchor back into the field, and the field damaged.
void wevent_field_store(uint64_t id, const base::lineedit_state* e);

// True when one typed byte keeps the text whole at the cursor (over the selection): a lead byte
// only when its whole sequence still fits, a continuation byte only where it continues an
// unfinished sequence just before the cursor. Shared with the form layer's line editor.
bool wevent_byte_fits(const base::lineedit_state* e, uint8_t byte);
// n without a trailing sequence that its lead byte says is unfinished.
uint64_t wevent_whole_prefix(const uint8_t* bytes, uint64_t n);

// The byte length of the UTF-8 sequence at offset, at least 1.
uint64_t wevent_utf8_step(const char* text, uint64_t length, uint64_t offset);
// 32..255 but 127.
bool wevent_is_printable(uint64_t byte);

}  // namespace gadra

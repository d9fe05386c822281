// The line editor of the form layer: one key at a time into a NUL-terminated text held in the
// caller's buffer, through the base library's edit record, with a select-all state shared by
// every buffer it edits (fields, the dialog's input line, the text area). There is no partial
// selection: after select all, the next editing key replaces or deletes the whole text and any
// other key only ends the state.
#pragma once

#include <cstdint>

#include "base/lineedit.h"

namespace tarn {

// The keys are the widget library's field keys (gadra/field_edit.h) and its decoder's arrows,
// Home, End and Delete (gadra/keys.h).

// One key into the text of at most cap bytes in buf (room for cap + 1), the caret a byte offset
// in *caret. Bytes go in one at a time and only where they keep the text whole UTF-8: a lead
// byte when its whole sequence fits, a continuation byte where it continues an unfinished one
// just before the caret; a full text takes nothing.
void frame_line_edit(char* buf, uint64_t cap, uint64_t* caret, uint64_t key, bool secret);

// An edit record over the NUL-ended text of at most cap bytes in text, the selection from anchor
// to cursor (both snapped into the text).
base::lineedit_state frame_edit_over(char* text, uint64_t cap, uint64_t cursor, uint64_t anchor);

bool form_select_all_active();
void form_select_all_clear();

}  // namespace tarn

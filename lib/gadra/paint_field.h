// The text field's geometry, shared by its painter and the pointer handlers: the text as shown
// (bullets for a masked field), the x of a caret offset, and the eye that shows or hides a
// password, a square of the field's height at its right end.
#pragma once

#include <cstdint>

namespace gadra {

// A masked secret shows one bullet of three bytes per character, up to this many bytes: a
// longer one shows as many bullets as fit.
constexpr uint64_t FIELD_MASK_BYTES = 384;

// The mask buffer (filled by this call) for a masked field, else the widget's text.
const char* wpaint_field_shown_text(uint64_t id);
// The offset in the shown text that matches a byte offset of the text, cut to the text.
uint64_t wpaint_field_shown_offset(uint64_t id, uint64_t offset);
uint64_t wpaint_field_caret_x(uint64_t id, uint64_t offset);

bool wpaint_eye_shown(uint64_t id);
uint64_t wpaint_eye_width(uint64_t id);
bool wpaint_eye_hit(uint64_t id, uint64_t px);
// Body, text with its selection band, caret, eye and focus ring. Nothing of the text, the band or
// the caret passes the field's right end, or the eye where it has one.
void wpaint_text_field(uint64_t id);
// The eye's symbol, and while tracing its place, once for each place and state.
void wpaint_eye(uint64_t id);

// Password fields only: shows or masks the text, damages the field and traces the change.
void wpaint_eye_toggle(uint64_t id, bool show);

// Tests only: no eye traced yet.
void paint_field_forget_for_tests();

}  // namespace gadra

// Text field geometry and the eye's toggle.
#include "gadra/paint_field.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace gadra {
namespace {

// Turns a field's stored text into what is displayed, and places the caret and the eye on it.
// Offsets go through the same masking as the text, so widths are measured on the displayed string.
// This one buffer serves every masked field: a returned pointer keeps its content only until the
// next masked call. The extra byte holds the terminating zero.
char mask_buffer[FIELD_MASK_BYTES + 1];

const char* text_of(uint64_t id) { return reinterpret_cast<const char*>(widget_get(id, WD_TEXT)); }
bool has_flag(uint64_t id, uint64_t flag) { return (widget_get(id, WD_FLAGS) & flag) != 0; }
bool masked(uint64_t id) { return has_flag(id, WF_MASKED); }
bool has_eye(uint64_t id) { return id < widget_count() && has_flag(id, WF_PASSWORD); }

}  // namespace

const char* wpaint_field_shown_text(uint64_t id) {
  const char* text = text_of(id);
  if (!masked(id)) return text;
  const uint64_t n = bridge_mask_password(text, text_len(text), mask_buffer, FIELD_MASK_BYTES);
  mask_buffer[n] = 0;
  return mask_buffer;
}

uint64_t wpaint_field_shown_offset(uint64_t id, uint64_t offset) {
  const char* text = text_of(id);
  offset = std::min(offset, text_len(text));
  if (!masked(id)) return offset;
  char scratch[FIELD_MASK_BYTES];
  // The length of the masked prefix is the answer: at three bytes a bullet, offset 5 in an ASCII
  // password becomes 15.
  return bridge_mask_password(text, offset, scratch, FIELD_MASK_BYTES);
}

uint64_t wpaint_field_caret_x(uint64_t id, uint64_t offset) {
  const uint64_t shown = wpaint_field_shown_offset(id, offset);
  const int64_t width = tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(),
                                               wpaint_field_shown_text(id), shown);
  return widget_get(id, WD_X) + wpaint_text_inset() + uint64_t(std::max<int64_t>(width, 0));
}

// True for a plain field as well, since only the mask is tested; a width above 0 tells whether
// there is an eye.
bool wpaint_eye_shown(uint64_t id) { return id < widget_count() && !masked(id); }

uint64_t wpaint_eye_width(uint64_t id) { return has_eye(id) ? widget_get(id, WD_H) : 0; }

bool wpaint_eye_hit(uint64_t id, uint64_t px) {
  const uint64_t eye = wpaint_eye_width(id);
  // The sum stands on the left because subtracting could wrap in a field narrower than its eye.
  // With x 10, width 200 and height 24, the eye starts at 186.
  return eye > 0 && px + eye >= widget_get(id, WD_X) + widget_get(id, WD_W);
}

void wpaint_eye_toggle(uint64_t id, bool show) {
  if (!has_eye(id)) return;
  const uint64_t flags = widget_get(id, WD_FLAGS);
  // The password flag stays set, so the eye remains and can mask the text again.
  widget_set(id, WD_FLAGS, show ? flags & ~uint64_t{WF_MASKED} : flags | WF_MASKED);
  damage_widget(id);
  if (!wconf_trace_on()) return;
  wconf_trace_text("gadra: eye id=");
  wconf_trace_number(int64_t(id));
  wconf_trace_text(" shown=");
  wconf_trace_number(show ? 1 : 0);
  wconf_trace_text(" len=");
  wconf_trace_number(int64_t(text_len(text_of(id))));
  wconf_trace_pid();
  wconf_trace_flush();
}

}  // namespace gadra

// Button faces: through the scene painter's control face while the bridge draws, else rounded or
// bevelled rectangles of the bridge's own.
#include "gadra/paint_controls.h"

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/icons.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/font_set.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Paints one button from its widget words. The flags pick a face role and a text role, the bridge
// is asked for the face first, and the local painter steps in when it declines. The icon or text
// goes on top, then the focus ring. Pressed wins over hovered, with or without accent, so a button
// held under the pointer shows its pressed colour. The disabled flag changes the text role here,
// not the face role.
uint64_t face_role(uint64_t flags) {
  const bool pressed = flags & WF_PRESSED, hovered = flags & WF_HOVERED;
  if (flags & WF_ACCENT)
    return pressed ? theme::ROLE_ACCENT_PRESSED : hovered ? theme::ROLE_ACCENT_HOVER : theme::ROLE_ACCENT;
  return pressed ? theme::ROLE_BUTTON_PRESSED : hovered ? theme::ROLE_BUTTON_HOVER : theme::ROLE_BUTTON_FACE;
}

uint64_t text_role(uint64_t flags) {
  // Tested before accent, so a disabled accent button also gets muted text.
  if (flags & WF_DISABLED) return theme::ROLE_TEXT_MUTED;
  return flags & WF_ACCENT ? theme::ROLE_ON_ACCENT : theme::ROLE_WINDOW_TEXT;
}

// What the scene painter would have drawn, when it refused the face.
void draw_own_face(const widget_box& b, uint64_t radius, uint32_t face, bool pressed) {
  const uint32_t border = wpaint_role(theme::ROLE_BORDER);
  if (radius == 0) {
    bridge_fill_rect(b.x, b.y, b.w, b.h, face);
    bridge_bevel(b.x, b.y, b.w, b.h, wpaint_role(theme::ROLE_BUTTON_HOVER), border, pressed);
    return;
  }
  // The whole box is filled in the border colour first, and the smaller face laid over it leaves a
  // ring. With an 80 x 24 box and a border of 1, the face is 78 x 22, one pixel in.
  bridge_round_rect(b.x, b.y, b.w, b.h, radius, border);
  const uint64_t bw = wpaint_border();
  // The sizes are unsigned: a border that leaves no inside would make the subtraction wrap, so the
  // face then covers the whole box.
  if (2 * bw < b.w && 2 * bw < b.h)
    bridge_round_rect(b.x + bw, b.y + bw, b.w - 2 * bw, b.h - 2 * bw, sat_sub(radius, bw), face);
  else
    bridge_round_rect(b.x, b.y, b.w, b.h, radius, face);
}

void trace_face(uint64_t window, const widget_box& b, uint64_t radius) {
  if (!wconf_trace_on()) return;
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, "gadra: knopf x=", b.x);
  n = wpaint_trace_field(line, n, " y=", b.y);
  n = wpaint_trace_field(line, n, " w=", b.w);
  n = wpaint_trace_field(line, n, " h=", b.h);
  n = wpaint_trace_field(line, n, " r=", radius);
  n = wpaint_trace_field(line, n, " ax=", win_get(window, WIN_SCREEN_X) + b.x);
  n = wpaint_trace_field(line, n, " ay=", win_get(window, WIN_SCREEN_Y) + b.y);
  wpaint_trace_write(line, n);
}

}  // namespace

void wpaint_button(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t flags = widget_get(id, WD_FLAGS);
  const uint64_t window = widget_get(id, WD_WINDOW);
  const uint32_t face = wpaint_role(face_role(flags));
  const uint64_t radius = wanim_radius(WANIM_PART_BUTTON, WANIM_RADIUS_BUTTON, b.w, b.h);
  // The accent is a setting of the bridge, not an argument of the face call, so it is set just
  // before and cleared right after to keep it from later faces.
  bridge_set_face_accent(flags & WF_ACCENT);
  const bool drawn = bridge_widget_face(FACE_BUTTON, b.x, b.y, b.w, b.h, wpaint_visual_state(id), 0);
  bridge_set_face_accent(false);
  if (drawn) {
    const uint64_t bw = wpaint_border();
    bridge_round_outline(b.x, b.y, b.w, b.h, radius, bw ? bw : 1, wpaint_role(theme::ROLE_BORDER));
  } else {
    draw_own_face(b, radius, face, flags & WF_PRESSED);
  }
  trace_face(window, b, radius);

  const uint32_t colour = wpaint_role(text_role(flags));
  const char* text = wpaint_widget_text(id);
  const uint64_t length = text_len(text);
  const uint64_t px = base::surface_font_px();
  const uint64_t baseline = b.y + (b.h + wpaint_ascent()) / 2;
  if (const uint64_t icon = widget_get(id, WD_ICON)) {
    const uint64_t s = base::surface_icon_px();
    icon_glyph_draw(icon, b.x + sat_sub(b.w, s) / 2, b.y + sat_sub(b.h, s) / 2, s, colour);
  } else {
    wpaint_text(tarn::FAMILY_SANS, px, b.x, baseline, b.w, text, length, colour, ALIGN_CENTRE);
  }
  // Reports the text, its baseline and the chosen face colour even when an icon stands in for the
  // text.
  wpaint_trace_drawn(window, TRACE_BUTTON, baseline, colour, face, text, length);
  wpaint_focus_ring(id);
}

}  // namespace gadra

// The text field's painter: the text as shown, unscrolled and cut by the clip, in up to three runs
// (before, inside and after the selection).
#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/icons.h"
#include "gadra/paint_field.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/widgets.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The selection band and the caret stand this far inside the field's top and bottom.
constexpr uint64_t BAND_INSET = 3;
constexpr uint64_t EYE_SHOWN = 0xE0AB;
constexpr uint64_t EYE_MASKED = 0xE0AA;
constexpr uint64_t EYE_KEY_NONE = ~uint64_t{0};

struct field_state {
  uint64_t eye_key = EYE_KEY_NONE;
};

field_state s{};

// A negative width counts as 0; cast as it is, it would become a huge x.
uint64_t width_of(const char* text, uint64_t length) {
  return uint64_t(std::max<int64_t>(
      tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text, length), 0));
}

void draw_run(uint64_t x, uint64_t baseline, const char* text, uint64_t from, uint64_t to,
              uint32_t colour) {
  if (from < to)
    tarn::glyph_draw_text(tarn::FAMILY_SANS, base::surface_font_px(), int64_t(x),
                          int64_t(baseline), text + from, to - from, colour);
}

void trace_eye(uint64_t ex, uint64_t y, uint64_t e, bool shown) {
  // Packs place and state into one word: x 186, y 30 and shown give 186 in the upper half and 61
  // in the lower. Only the last traced key is kept, so a line is written when this one differs
  // from it.
  const uint64_t key = (ex << 32) | (y << 1) | (shown ? 1 : 0);
  if (!wconf_trace_on() || key == s.eye_key) return;
  s.eye_key = key;
  wconf_trace_text("gadra: eyerect x=");
  wconf_trace_number(int64_t(ex));
  wconf_trace_text(" y=");
  wconf_trace_number(int64_t(y));
  wconf_trace_text(" w=");
  wconf_trace_number(int64_t(e));
  wconf_trace_text(" shown=");
  wconf_trace_number(shown ? 1 : 0);
  wconf_trace_pid();
  wconf_trace_flush();
}

}  // namespace

void wpaint_text_field(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t border = wpaint_border();
  bridge_round_fill(b.x, b.y, b.w, b.h, wanim_radius(WANIM_PART_FIELD, WANIM_RADIUS_INPUT, b.w, b.h),
                    wpaint_role(theme::ROLE_INPUT_BG), wpaint_role(theme::ROLE_BORDER), border);

  const char* shown = wpaint_field_shown_text(id);
  const uint64_t n = text_len(shown);
  // The caret and the anchor are offsets in the stored text and come in either order. Both are
  // turned into offsets of the shown text, then sorted so that a is the left end; equal ends mean
  // no selection.
  uint64_t a = std::min(wpaint_field_shown_offset(id, widget_get(id, WD_CARET)), n);
  uint64_t z = std::min(wpaint_field_shown_offset(id, widget_get(id, WD_ANCHOR)), n);
  if (z < a) std::swap(a, z);
  const uint64_t ix = b.x + wpaint_text_inset();
  // Each later run starts at the measured width of all the text before it, which lines the three
  // runs up with the selection band.
  const uint64_t xa = ix + width_of(shown, a);
  const uint64_t xb = ix + width_of(shown, z);

  // The clip narrows before anything of the text is drawn, with or without an eye: a long text,
  // its selection or the caret would otherwise run over what lies right of the field.
  const int64_t x0 = base::surface_clip_x0(), y0 = base::surface_clip_y0();
  const int64_t x1 = base::surface_clip_x1(), y1 = base::surface_clip_y1();
  // With x 10, width 200 and an eye of 24, the text stops at 186. Taking the minimum with the
  // current clip keeps a limit that is already narrower.
  const int64_t right = int64_t(b.x + sat_sub(b.w, wpaint_eye_width(id)));
  base::surface_set_clip(x0, y0, std::min(x1, right), y1);

  const uint64_t band_h = sat_sub(b.h, 2 * BAND_INSET);
  if (a < z) bridge_fill_rect(xa, b.y + BAND_INSET, xb - xa, band_h, wpaint_role(theme::ROLE_SELECT_BG));
  // Centres the ascent: height 24 and ascent 12 put the baseline 18 below the top, leaving 6 above
  // and below.
  const uint64_t baseline = b.y + (b.h + wpaint_ascent()) / 2;
  const uint32_t text = wpaint_role(theme::ROLE_WINDOW_TEXT);
  draw_run(ix, baseline, shown, 0, a, text);
  draw_run(xa, baseline, shown, a, z, static_cast<uint32_t>(theme::role_select_text_colour()));
  draw_run(xb, baseline, shown, z, n, text);
  // Uses the caret word itself, not a or z, because the caret may be at either end of the
  // selection. For a masked field the call refills the buffer that shown points to, with the same
  // text.
  if (widget_focused() == id && wconf_caret_visible())
    bridge_fill_rect(wpaint_field_caret_x(id, widget_get(id, WD_CARET)), b.y + BAND_INSET,
                     border + 1, band_h, wpaint_role(theme::ROLE_ACCENT));
  // The eye lies right of the narrowed clip and the ring belongs to the whole field, so the former
  // clip must be back before both.
  base::surface_set_clip(x0, y0, x1, y1);

  wpaint_eye(id);
  wpaint_focus_ring(id);
}

void wpaint_eye(uint64_t id) {
  const uint64_t e = wpaint_eye_width(id);
  if (e == 0) return;
  const widget_box b = wpaint_box(id);
  const uint64_t ex = b.x + sat_sub(b.w, e);
  const bool shown = wpaint_eye_shown(id);
  const uint64_t code = shown ? EYE_SHOWN : EYE_MASKED;
  const uint64_t size = base::surface_icon_px();
  const uint64_t gw = icon_glyph_width(code, size);
  // A glyph of 16 in an eye of 24 moves in by 4. One at least as wide as the eye starts at its
  // left edge, as the unsigned difference could wrap.
  const uint64_t gx = gw >= e ? ex : ex + (e - gw) / 2;
  icon_glyph_centred(code, int64_t(gx), int64_t(b.y), b.h, size, wpaint_role(theme::ROLE_WINDOW_TEXT));
  trace_eye(ex, b.y, e, shown);
}

void paint_field_forget_for_tests() { s = field_state{}; }

}  // namespace gadra

// Slider values from and to positions. Minimum and maximum come from the program and may lie far
// apart, so the differences are taken unsigned and the products in 128 bits.
#include "gadra/paint_slider.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/damage.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace gadra {
namespace {

struct slider_range {
  int64_t min, max;
};

slider_range range_of(uint64_t id) {
  return {int64_t(widget_get(id, WD_MIN)), int64_t(widget_get(id, WD_MAX))};
}

// a x num / den without overflow, for num <= den or a result known to fit.
uint64_t mul_div(uint64_t a, uint64_t num, uint64_t den) {
  return uint64_t(static_cast<unsigned __int128>(a) * num / den);
}

// b - a for a <= b, exact in the unsigned word.
constexpr uint64_t span_of(int64_t a, int64_t b) { return uint64_t(b) - uint64_t(a); }

// Per UI scale: the gap after the label, the room kept for the value and the value's column
// within it, the track's height and the thumb's size.
constexpr uint64_t LABEL_GAP = 8;
constexpr uint64_t VALUE_ROOM = 42;
constexpr uint64_t VALUE_COLUMN = 34;
constexpr uint64_t TRACK_H = 4;
constexpr uint64_t THUMB_SIZE = 14;

// The value in signed decimal, and "%" where it is a per cent.
uint64_t value_text(char* out, int64_t value, bool percent) {
  uint64_t n = 0;
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  char digits[20];
  uint64_t d = 0;
  do {
    digits[d++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out[n++] = '-';
  while (d > 0) out[n++] = digits[--d];
  if (percent) out[n++] = '%';
  return n;
}

uint64_t label_width(const char* text) {
  const int64_t w = tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text, text_len(text));
  return w > 0 ? uint64_t(w) : 0;
}

}  // namespace

uint64_t wpaint_slider_track_x(uint64_t id) {
  const char* text = wpaint_widget_text(id);
  const uint64_t x = widget_get(id, WD_X);
  return text_len(text) == 0 ? x : x + label_width(text) + LABEL_GAP * theme::theme_ui_scale();
}

uint64_t wpaint_slider_track_w(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t reserve = VALUE_ROOM * theme::theme_ui_scale();
  const uint64_t tx = wpaint_slider_track_x(id);
  return tx - b.x + reserve < b.w ? b.x + b.w - tx - reserve : 0;
}

void wpaint_slider(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t s = theme::theme_ui_scale();
  const uint64_t px = base::surface_font_px();
  const uint64_t baseline = b.y + (b.h + wpaint_ascent()) / 2;
  const char* text = wpaint_widget_text(id);
  wpaint_text(tarn::FAMILY_SANS, px, b.x, baseline, b.w, text, text_len(text),
              wpaint_role(theme::ROLE_WINDOW_TEXT), ALIGN_LEFT);
  const uint64_t tw = wpaint_slider_track_w(id);
  if (tw < SLIDER_TRACK_MIN_W) return;

  const uint64_t tx = wpaint_slider_track_x(id);
  const uint64_t th = TRACK_H * s;
  const uint64_t ty = b.y + sat_sub(b.h, th) / 2;
  const uint64_t radius = wanim_radius(WANIM_PART_TRACK, WANIM_RADIUS_INPUT, tw, th);
  bridge_round_fill(tx, ty, tw, th, radius, wpaint_role(theme::ROLE_SCROLL_TRACK), 0, 0);
  const uint64_t p = wpaint_slider_percent(id);
  const uint64_t g = THUMB_SIZE * s;
  const uint64_t along = p * sat_sub(tw, g) / 100;
  if (p > 0) bridge_round_fill(tx, ty, along + g / 2, th, radius, wpaint_role(theme::ROLE_ACCENT), 0, 0);
  bridge_round_fill(tx + along, sat_sub(b.y + b.h / 2, g / 2), g, g,
                    wanim_radius(WANIM_PART_THUMB, WANIM_RADIUS_PILL, g, g),
                    wpaint_role(theme::ROLE_SCROLL_THUMB), wpaint_role(theme::ROLE_BORDER), s);

  const slider_range r = range_of(id);
  char value[24];
  const uint64_t n = value_text(value, int64_t(widget_get(id, WD_VALUE)), r.min == 0 && r.max == 100);
  const uint64_t column = VALUE_COLUMN * s;
  wpaint_text(tarn::FAMILY_SANS, px, sat_sub(b.x + b.w, column), baseline, column, value, n,
              wpaint_role(theme::ROLE_TEXT_MUTED), ALIGN_LEFT);
  wpaint_focus_ring(id);
}

uint64_t wpaint_slider_percent(uint64_t id) {
  const slider_range r = range_of(id);
  if (r.max <= r.min) return 0;
  const int64_t v = std::clamp(int64_t(widget_get(id, WD_VALUE)), r.min, r.max);
  return mul_div(span_of(r.min, v), 100, span_of(r.min, r.max));
}

void wpaint_slider_set_from_x(uint64_t id, uint64_t px) {
  const slider_range r = range_of(id);
  const uint64_t thumb = wpaint_thumb_width();
  const uint64_t start = widget_get(id, WD_X) + thumb / 2;
  const uint64_t span = sat_sub(widget_get(id, WD_W), thumb);
  int64_t value = r.min;
  // A maximum below the minimum would run the value backwards, below the minimum.
  if (r.max > r.min && span > 0 && px > start) {
    const uint64_t d = px - start;
    value = d < span ? int64_t(uint64_t(r.min) + mul_div(span_of(r.min, r.max), d, span)) : r.max;
  }
  if (uint64_t(value) == widget_get(id, WD_VALUE)) return;
  widget_set(id, WD_VALUE, uint64_t(value));
  damage_widget(id);
}

}  // namespace gadra

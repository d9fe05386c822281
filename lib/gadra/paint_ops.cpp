// Text lines and metric sizes of the widget painters.
#include "gadra/paint_ops.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Metrics are never negative; a theme that says otherwise reads as 0.
uint64_t metric(uint64_t i) {
  const int64_t v = theme::theme_metric_scaled(i);
  return v > 0 ? uint64_t(v) : 0;
}

// Shape-file keys "ctrl_h" and "focus": the metric table has no names for them.
constexpr uint64_t METRIC_CTRL_H = 9;
constexpr uint64_t METRIC_FOCUS = 13;

// A control's box leaves 2 pixels above and below it inside the control's height, once there is
// room for that.
constexpr uint64_t CONTROL_TRIM_FROM = 8;
constexpr uint64_t CONTROL_TRIM = 4;
// A check box stands 4 pixels inside the control's box on each side.
constexpr uint64_t CHECK_TRIM = 8;
// The scroll bar loses 6 pixels of the row only where that leaves some.
constexpr uint64_t SCROLLBAR_TRIM_FROM = 10;
constexpr uint64_t SCROLLBAR_TRIM = 6;
// The thumb stands 2 pixels inside the track on each side.
constexpr uint64_t THUMB_INSET = 4;

// A thumb shorter than this is hard to hit; only a shorter track makes it smaller.
constexpr uint64_t THUMB_MIN_H = 12;
constexpr uint64_t THUMB_X_INSET = 2;

// Accent widgets get a second, outer ring in the text colour, this far out, where the window
// leaves room for it.
constexpr uint64_t ACCENT_RING_GAP = 3;

// A centred item falls back to this offset from the row's top.
constexpr uint64_t ROW_CENTRE_FALLBACK = 3;
// The room beside a row's icon or image, per UI scale.
constexpr uint64_t LIST_ICON_GAP = 6;
constexpr uint64_t TABLE_ICON_GAP = 4;
constexpr uint64_t LIST_ICON_X_PER_SCALE = 2;
constexpr uint64_t LIST_ICON_X_EXTRA = 3;

}  // namespace

const char* wpaint_line_at(const char* text, uint64_t n) {
  if (!text) return nullptr;
  for (; n > 0; --n) {
    while (*text && *text != '\n') ++text;
    if (!*text) return nullptr;
    ++text;
  }
  return *text ? text : nullptr;
}

uint64_t wpaint_line_len(const char* line) {
  uint64_t n = 0;
  while (line && line[n] && line[n] != '\n') ++n;
  return n;
}

const char* wpaint_field_at(const char* line, uint64_t length, uint64_t n) {
  if (!line) return nullptr;
  uint64_t i = 0;
  for (; n > 0; --n) {
    while (i < length && line[i] != '\t') ++i;
    if (i >= length) return nullptr;
    ++i;
  }
  return line + i;
}

uint64_t wpaint_field_len(const char* field, uint64_t length) {
  uint64_t n = 0;
  while (field && n < length && field[n] != '\t') ++n;
  return n;
}

uint64_t wpaint_metric(uint64_t i) { return metric(i); }

uint64_t wpaint_row_height() {
  const uint64_t row = metric(theme::METRIC_ROW);
  return row ? row : 1;
}

uint64_t wpaint_control_box() {
  const uint64_t box = metric(METRIC_CTRL_H);
  return box >= CONTROL_TRIM_FROM ? box - CONTROL_TRIM : box;
}

uint64_t wpaint_check_size() { return sat_sub(wpaint_control_box(), CHECK_TRIM); }

uint64_t wpaint_half_pad() { return metric(theme::METRIC_PAD_X) / 2; }
uint64_t wpaint_text_inset() { return sat_sub(wpaint_half_pad(), 1); }

uint64_t wpaint_scrollbar_width() {
  const uint64_t row = metric(theme::METRIC_ROW);
  return row >= SCROLLBAR_TRIM_FROM ? row - SCROLLBAR_TRIM : row;
}

uint64_t wpaint_thumb_width() { return sat_sub(wpaint_scrollbar_width(), THUMB_INSET); }

uint64_t wpaint_list_row_height(uint64_t id) {
  const uint64_t row = wpaint_row_height();
  if (widget_get(id, WD_TWO_LINE) == 0) return row;
  const uint64_t line = wpaint_line_height();
  return line < row ? row + line : 2 * row;
}

uint64_t wpaint_row_baseline(uint64_t y, uint64_t h) {
  return y + sat_sub(h, wpaint_line_height()) / 2 + wpaint_ascent();
}

widget_box wpaint_box(uint64_t id) {
  return {widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W), widget_get(id, WD_H)};
}

const char* wpaint_widget_text(uint64_t id) {
  return reinterpret_cast<const char*>(widget_get(id, WD_TEXT));
}

uint64_t wpaint_ascent() {
  const int64_t a = tarn::glyph_ascent(tarn::FAMILY_SANS, base::surface_font_px());
  return a > 0 ? uint64_t(a) : 0;
}

uint64_t wpaint_line_height() {
  const int64_t h = tarn::glyph_line_height(base::surface_font_px());
  return h > 0 ? uint64_t(h) : 0;
}

uint64_t wpaint_border() { return metric(theme::METRIC_BORDER); }

uint64_t wpaint_list_icon_x(uint64_t id) {
  return widget_get(id, WD_X) + LIST_ICON_X_PER_SCALE * theme::theme_ui_scale() + LIST_ICON_X_EXTRA;
}

uint64_t wpaint_row_centre_offset(uint64_t row_h, uint64_t item_h) {
  if (metric(theme::METRIC_ROW) < row_h && item_h < row_h) return (row_h - item_h) / 2;
  return ROW_CENTRE_FALLBACK;
}

uint64_t wpaint_list_icon_inset(uint64_t id) {
  if (widget_get(id, WD_KIND) != KIND_LIST) return 0;
  if (!widget_get(id, WD_ROW_IMAGES) && !widget_get(id, WD_ROW_ICONS)) return 0;
  return base::surface_icon_px() + LIST_ICON_GAP * theme::theme_ui_scale();
}

uint64_t wpaint_table_icon_inset(uint64_t id) {
  if (widget_get(id, WD_KIND) != KIND_TABLE || !widget_get(id, WD_ROW_ICONS)) return 0;
  return base::surface_icon_px() + TABLE_ICON_GAP * theme::theme_ui_scale();
}

uint32_t wpaint_role(uint64_t role) { return static_cast<uint32_t>(theme::role_get_colour(role)); }

uint64_t wpaint_visual_state(uint64_t id) {
  const uint64_t flags = widget_get(id, WD_FLAGS);
  if (flags & WF_DISABLED) return FACE_DISABLED;
  if (flags & WF_PRESSED) return FACE_PRESSED;
  if (flags & WF_HOVERED) return FACE_HOVER;
  return FACE_PLAIN;
}

uint64_t wpaint_focus_width() { return metric(METRIC_FOCUS); }

void wpaint_focus_ring(uint64_t id) {
  wpaint_focus_ring_at(id, widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
                       widget_get(id, WD_H));
}

void wpaint_focus_ring_at(uint64_t id, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  if (widget_is_none(id) || widget_focused() != id || w == 0 || h == 0) return;
  const uint64_t radius = metric(theme::METRIC_RADIUS_BUTTON);
  const uint64_t width = metric(METRIC_FOCUS);
  const uint64_t g = ACCENT_RING_GAP;
  if ((widget_get(id, WD_FLAGS) & WF_ACCENT) && x > g - 1 && y > g - 1 &&
      bridge_round_outline(x - g, y - g, w + 2 * g, h + 2 * g, radius + g, width,
                           wpaint_role(theme::ROLE_WINDOW_TEXT)))
    return;
  const uint32_t ring = wpaint_role(theme::ROLE_FOCUS_RING);
  if (!bridge_round_outline(x, y, w, h, radius, width, ring))
    bridge_round_outline_n(x, y, w, h, radius, width, ring);
}

bool wpaint_scrollbar(uint64_t x, uint64_t y, uint64_t h, uint64_t position, uint64_t visible,
                      uint64_t total) {
  const bool track = bridge_round_fill_plain(x, y, wpaint_scrollbar_width(), h,
                                             wpaint_role(theme::ROLE_SCROLL_TRACK));
  if (total == 0 || visible >= total) return track;
  uint64_t thumb = uint64_t(static_cast<unsigned __int128>(h) * visible / total);
  if (thumb < THUMB_MIN_H) thumb = h < THUMB_MIN_H ? h : THUMB_MIN_H;
  thumb = std::min(thumb, h);
  // A position past the last page would put the thumb below its track, over what lies there.
  const uint64_t last = total - visible;
  const uint64_t offset =
      uint64_t(static_cast<unsigned __int128>(std::min(position, last)) * (h - thumb) / last);
  const uint64_t tw = wpaint_thumb_width();
  return bridge_round_fill(x + THUMB_X_INSET, y + offset, tw, thumb,
                           wanim_radius(WANIM_PART_THUMB, WANIM_RADIUS_PILL, tw, thumb),
                           wpaint_role(theme::ROLE_SCROLL_THUMB), 0, 0);
}

clip_to_box::clip_to_box(const widget_box& b)
    : x0_(base::surface_clip_x0()), y0_(base::surface_clip_y0()), x1_(base::surface_clip_x1()),
      y1_(base::surface_clip_y1()) {
  base::surface_set_clip(std::max(x0_, int64_t(b.x)), std::max(y0_, int64_t(b.y)),
                         std::min(x1_, int64_t(b.x + b.w)), std::min(y1_, int64_t(b.y + b.h)));
}

clip_to_box::~clip_to_box() { base::surface_set_clip(x0_, y0_, x1_, y1_); }

}  // namespace gadra

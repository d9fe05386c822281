// The preview tile's painter: a label beside a miniature screen, with the screen's bar along one
// edge, the bar's mark and a miniature window, all in the colours of the tile's parameters.
#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_chart.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/font_set.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The tile's parameter words.
enum tile_param : uint64_t {
  TILE_BG = 0, TILE_WINDOW_FILL = 1, TILE_TITLE = 2, TILE_TITLE_LINE = 3, TILE_BODY = 4,
  TILE_BORDER = 5, TILE_BAR = 6, TILE_BUTTON_FILL = 8, TILE_WINDOW_RADIUS = 9,
  TILE_BUTTON_RADIUS = 10, TILE_SHADOW = 11, TILE_BAR_AT = 12, TILE_MARK_CENTRED = 13,
  TILE_LABEL = 14, TILE_LABEL_OWN = 15, TILE_LABEL_COLOUR = 16,
};

// Below this the miniature screen has no room beside a label.
constexpr uint64_t TILE_MIN_W = 40, TILE_MIN_H = 20;
// The inset holds at least this beside the corners.
constexpr uint64_t TILE_MIN_INSET = 4;
// The miniature screen: 92 pixels wide, 4 inside the tile's top and bottom.
constexpr uint64_t SCREEN_W = 92, SCREEN_TOP = 4, SCREEN_TRIM = 8;
constexpr uint64_t BAR_THICK = 5;
// The mark is 14 long and 3 thick, 1 into the bar, 3 from its start unless centred.
constexpr uint64_t MARK_LONG = 14, MARK_THICK = 3, MARK_START = 3;
// The miniature window: 60 wide, 12 rows shorter than the screen, shown from 10 rows high; its
// button from 24.
constexpr uint64_t WIN_W = 60, WIN_TRIM = 12, WIN_MIN_H = 10, BUTTON_FROM_H = 24;
constexpr uint64_t WIN_TOP = 10, WIN_TOP_UNDER_BAR = 13, WIN_LEFT = 8, WIN_LEFT_OF_BAR = 12;
constexpr uint64_t WIN_SHADOW_RINGS = 3;
// The label starts 8 pixels in and keeps 4 before the screen.
constexpr uint64_t LABEL_X = 8, LABEL_ROOM = 12;

struct rect {
  uint64_t x, y, w, h;
};

uint32_t colour(uint64_t id, uint64_t i) { return uint32_t(wpaint_tile_param(id, i)); }
uint64_t amount(uint64_t id, uint64_t i) {
  return uint64_t(std::max<int64_t>(wpaint_tile_param(id, i), 0));
}

// "gadra: kachelbalken" with the bar's (or mark's) rectangle, the tile's and its inset.
void trace_bar(const rect& r, const widget_box& b, uint64_t inset) {
  if (!wconf_trace_on()) return;
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, "gadra: kachelbalken x=", r.x);
  n = wpaint_trace_field(line, n, " y=", r.y);
  n = wpaint_trace_field(line, n, " w=", r.w);
  n = wpaint_trace_field(line, n, " h=", r.h);
  n = wpaint_trace_field(line, n, " kx=", b.x);
  n = wpaint_trace_field(line, n, " ky=", b.y);
  n = wpaint_trace_field(line, n, " kw=", b.w);
  n = wpaint_trace_field(line, n, " kh=", b.h);
  n = wpaint_trace_field(line, n, " ein=", inset);
  wpaint_trace_write(line, n);
}

rect bar_of(int64_t at, uint64_t px, uint64_t y, uint64_t ph) {
  switch (at) {
    case TILE_BAR_TOP: return {px, y + SCREEN_TOP, SCREEN_W, BAR_THICK};
    case TILE_BAR_LEFT: return {px, y + SCREEN_TOP, BAR_THICK, ph};
    case TILE_BAR_RIGHT: return {px + SCREEN_W - BAR_THICK, y + SCREEN_TOP, BAR_THICK, ph};
    default: return {px, y + ph - 1, SCREEN_W, BAR_THICK};
  }
}

rect mark_of(const rect& bar, bool upright, bool centred) {
  if (upright) {
    const uint64_t o = centred ? sat_sub(bar.h, MARK_LONG) / 2 : MARK_START;
    return {bar.x + 1, bar.y + o, MARK_THICK, MARK_LONG};
  }
  const uint64_t o = centred ? sat_sub(bar.w, MARK_LONG) / 2 : MARK_START;
  return {bar.x + o, bar.y + 1, MARK_LONG, MARK_THICK};
}

void miniature_window(uint64_t id, uint64_t wx, uint64_t wy, uint64_t wh) {
  const uint64_t radius = amount(id, TILE_WINDOW_RADIUS);
  const uint32_t border = colour(id, TILE_BORDER), title = colour(id, TILE_TITLE);
  bridge_shadow(wx, wy, WIN_W, wh, radius, amount(id, TILE_SHADOW), WIN_SHADOW_RINGS,
                colour(id, TILE_BODY));
  bridge_fill_bordered(wx, wy, WIN_W, wh, radius, 1, border, colour(id, TILE_WINDOW_FILL));
  // The title bar's lower corners are square: a rounded bar with its lower rows filled again.
  bridge_round_rect(wx + 1, wy + 1, WIN_W - 2, 7, radius, title);
  bridge_fill_rect(wx + 1, wy + 5, WIN_W - 2, 3, title);
  bridge_fill_rect(wx + 4, wy + 3, 22, 2, colour(id, TILE_TITLE_LINE));
  bridge_fill_rect(wx + 4, wy + 11, 46, 2, colour(id, TILE_BODY));
  if (wh >= BUTTON_FROM_H)
    bridge_fill_bordered(wx + 4, wy + wh - 10, 24, 8, amount(id, TILE_BUTTON_RADIUS), 1, border,
                         colour(id, TILE_BUTTON_FILL));
}

void label(uint64_t id, const widget_box& b, uint64_t px) {
  const char* text = reinterpret_cast<const char*>(wpaint_tile_param(id, TILE_LABEL));
  if (!text) return;
  const uint64_t length = text_len(text);
  const uint32_t fg = colour(id, wpaint_tile_param(id, TILE_LABEL_OWN) ? TILE_LABEL_COLOUR : TILE_BODY);
  const uint64_t baseline = b.y + sat_sub(b.h, wpaint_line_height()) / 2 + wpaint_ascent();
  wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), b.x + LABEL_X, baseline,
              sat_sub(px - b.x, LABEL_ROOM), text, length, fg, ALIGN_LEFT);
  wpaint_trace_drawn(widget_get(id, WD_WINDOW), TRACE_TILE, baseline, fg, colour(id, TILE_BG),
                     text, length);
}

}  // namespace

void wpaint_tile(uint64_t id) {
  const widget_box b = wpaint_box(id);
  if (b.w < TILE_MIN_W || b.h < TILE_MIN_H) return;
  const uint64_t r = wanim_radius(WANIM_PART_TILE, WANIM_RADIUS_PANEL, b.w, b.h);
  const uint64_t m = std::max(r, TILE_MIN_INSET);
  const uint64_t px = std::max(b.x + m, sat_sub(b.x + sat_sub(b.w, SCREEN_W), m));
  const uint64_t ph = b.h - SCREEN_TRIM;
  const uint32_t ground = colour(id, TILE_BG);
  bridge_round_rect(b.x, b.y, b.w, b.h, r, ground);
  if (widget_get(id, WD_VALUE) != 0) {
    const uint64_t width = wpaint_focus_width() + 1;
    const uint32_t ring = wpaint_role(theme::ROLE_FOCUS_RING);
    if (!bridge_round_outline(b.x, b.y, b.w, b.h, r, width, ring))
      bridge_round_outline_n(b.x, b.y, b.w, b.h, r, width, ring);
  } else {
    bridge_round_outline_n(b.x, b.y, b.w, b.h, r, 1, colour(id, TILE_BORDER));
  }

  // A tile narrower than the screen and its insets would show the screen past its right edge.
  const clip_to_box clip(b);
  bridge_fill_rect(px, b.y + SCREEN_TOP, SCREEN_W, ph, ground);
  const int64_t at = wpaint_tile_param(id, TILE_BAR_AT);
  const rect bar = bar_of(at, px, b.y, ph);
  bridge_fill_rect(bar.x, bar.y, bar.w, bar.h, colour(id, TILE_BAR));
  trace_bar(bar, b, m);
  const bool upright = at == TILE_BAR_LEFT || at == TILE_BAR_RIGHT;
  const rect mark = mark_of(bar, upright, wpaint_tile_param(id, TILE_MARK_CENTRED) == 1);
  bridge_fill_rect(mark.x, mark.y, mark.w, mark.h, colour(id, TILE_TITLE));
  trace_bar(mark, b, m);

  if (ph < WIN_TRIM + WIN_MIN_H) return;
  miniature_window(id, px + (at == TILE_BAR_LEFT ? WIN_LEFT_OF_BAR : WIN_LEFT),
                   b.y + (at == TILE_BAR_TOP ? WIN_TOP_UNDER_BAR : WIN_TOP), ph - WIN_TRIM);
  label(id, b, px);
}

}  // namespace gadra

// The menu bar and the dropdown: text items on a flat face, the menu bar's open item highlighted
// and the dropdown's current item beside its arrow.
#include <algorithm>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

constexpr uint64_t MENU_BAR_MAX_ITEMS = 8;
constexpr uint64_t MENU_BAR_INSET = 4;
// An item is its label and 8 pixels on each side.
constexpr uint64_t MENU_ITEM_PAD = 16;

// The arrow is drawn in pixels, not scaled: 5 lines from 10 pixels wide down to 2, ending 6
// pixels before the right edge.
constexpr uint64_t ARROW_LINES = 5;
constexpr uint64_t ARROW_WIDTH = 10;
constexpr uint64_t ARROW_RIGHT = 16;

uint64_t text_width(const char* text, uint64_t length) {
  const int64_t w = tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text, length);
  return uint64_t(std::max<int64_t>(w, 0));
}

}  // namespace

void wpaint_menu_bar(uint64_t id) {
  const widget_box b = wpaint_box(id);
  // Items are as wide as their labels: a long bar passes its widget's right edge.
  const clip_to_box clip(b);
  bridge_round_fill_plain(b.x, b.y, b.w, b.h, wpaint_role(theme::ROLE_PANEL_BG));
  const char* text = wpaint_widget_text(id);
  const uint64_t open = widget_get(id, WD_VALUE);
  const uint64_t baseline = b.y + (b.h + wpaint_ascent()) / 2;
  const uint32_t fg = wpaint_role(theme::ROLE_WINDOW_TEXT);
  uint64_t x = b.x + MENU_BAR_INSET;
  for (uint64_t i = 0; i < MENU_BAR_MAX_ITEMS; ++i) {
    const char* item = wpaint_line_at(text, i);
    if (!item) break;
    const uint64_t length = wpaint_line_len(item);
    const uint64_t iw = text_width(item, length) + MENU_ITEM_PAD;
    if (open == i + 1)
      bridge_round_fill(x, b.y, iw, b.h, wanim_radius(WANIM_PART_BAR, WANIM_RADIUS_BUTTON, iw, b.h),
                        wpaint_role(theme::ROLE_SELECT_BG), 0, 0);
    wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), x, baseline, iw, item, length, fg,
                ALIGN_CENTRE);
    x += iw;
  }
}

void wpaint_dropdown(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint32_t face = wpaint_role(theme::ROLE_BUTTON_FACE);
  const uint32_t fg = wpaint_role(theme::ROLE_WINDOW_TEXT);
  bridge_round_fill(b.x, b.y, b.w, b.h,
                    wanim_radius(WANIM_PART_SELECTION, WANIM_RADIUS_BUTTON, b.w, b.h), face,
                    wpaint_role(theme::ROLE_BORDER), wpaint_border());
  if (const char* item = wpaint_line_at(wpaint_widget_text(id), widget_get(id, WD_VALUE))) {
    const uint64_t length = wpaint_line_len(item);
    const uint64_t baseline = b.y + (b.h + wpaint_ascent()) / 2;
    wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), b.x + wpaint_half_pad(), baseline, b.w,
                item, length, fg, ALIGN_LEFT);
    wpaint_trace_drawn(widget_get(id, WD_WINDOW), TRACE_DROPDOWN, baseline, fg, face, item, length);
  }
  const uint64_t ax = sat_sub(b.x + b.w, ARROW_RIGHT), ay = sat_sub(b.y + b.h / 2, 2);
  for (uint64_t i = 0; i < ARROW_LINES; ++i) bridge_hline(ax + i, ay + i, ARROW_WIDTH - 2 * i, fg);
  wpaint_focus_ring(id);
}

}  // namespace gadra

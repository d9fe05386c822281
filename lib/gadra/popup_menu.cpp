// The popup menu's painter: a menu-bg window inside a one-pixel accent frame, its items one row
// apart with the hovered one highlighted.
#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/popup.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Rows stand 2 pixels apart, the first 2 pixels below the top; texts start 8 pixels in.
constexpr uint64_t ITEM_GAP = 2, ITEMS_TOP = 2, ITEM_TEXT_X = 8;
// A window narrower or lower than this has no room for a frame around its ground.
constexpr uint64_t FRAMED_MIN_SIDE = 3;

// The ground: on the old square look, or in a window too small for a frame, plain menu-bg; else
// menu-bg rounded inside a one-pixel accent frame, its corners one less than the window's.
void ground(uint64_t w, uint64_t h) {
  const uint32_t bg = wpaint_role(theme::ROLE_MENU_BG);
  if (theme::theme_aa_old() || w < FRAMED_MIN_SIDE || h < FRAMED_MIN_SIDE) {
    bridge_fill_rect(0, 0, w, h, bg);
    return;
  }
  bridge_fill_rect(0, 0, w, h, wpaint_role(theme::ROLE_ACCENT));
  const int64_t r = theme::theme_window_radius(int64_t(w), int64_t(h));
  bridge_round_rect(1, 1, w - 2, h - 2, r > 1 ? uint64_t(r - 1) : 0, bg);
}

}  // namespace

void popup_paint_menu(uint64_t window) {
  const uint64_t w = win_get(window, WIN_WIDTH), h = win_get(window, WIN_HEIGHT);
  ground(w, h);
  const uint64_t pitch = wpaint_row_height() + ITEM_GAP;
  const char* items = reinterpret_cast<const char*>(win_get(window, WIN_MENU_ITEMS));
  const uint64_t count = win_get(window, WIN_MENU_COUNT), hovered = win_get(window, WIN_MENU_HOVER);
  for (uint64_t i = 0; i < count; ++i) {
    // A missing line is skipped, and every line after it is missing too.
    const char* item = wpaint_line_at(items, i);
    if (!item) break;
    const uint64_t y = pitch * i + ITEMS_TOP;
    uint32_t fg = wpaint_role(theme::ROLE_WINDOW_TEXT);
    if (hovered == i + 1) {
      const uint64_t iw = sat_sub(w, 2);
      bridge_round_fill(1, y, iw, pitch,
                        wanim_radius(WANIM_PART_MENU, WANIM_RADIUS_INPUT, iw, pitch),
                        wpaint_role(theme::ROLE_SELECT_BG), 0, 0);
      fg = wpaint_role(theme::ROLE_SELECT_TEXT);
    }
    wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), ITEM_TEXT_X,
                wpaint_row_baseline(y, pitch), sat_sub(w, 2 * ITEM_TEXT_X), item,
                wpaint_line_len(item), fg, ALIGN_LEFT);
  }
  if (theme::theme_aa_old())
    bridge_round_outline_n(0, 0, w, h, 0, 1, wpaint_role(theme::ROLE_ACCENT));
}

}  // namespace gadra

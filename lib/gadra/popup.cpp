// The drag tooltip and the popup menu's windows.
#include "gadra/popup.h"

#include <algorithm>

#include "base/host_calls.h"
#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/damage.h"
#include "gadra/paint.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "gadra/windows.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The tooltip is a row high and 4 pixels above and below it; its text keeps 10 pixels on each
// side.
constexpr uint64_t TOOLTIP_PAD_H = 8;
constexpr uint64_t TOOLTIP_PAD_W = 20;

// At most one tooltip exists at a time, and a window of WIN_NONE means none is shown. The text is
// a borrowed pointer, so whatever it points to has to outlive the tooltip.
struct tooltip_state {
  uint64_t window = WIN_NONE;
  const char* text = nullptr;
  uint64_t w = 0, h = 0;
};

tooltip_state tip;
// Shared by all calls of popup_item_text: the next call overwrites the row text returned before,
// and a tooltip still pointing here would paint the new text.
char text_buffer[POPUP_TEXT_BYTES];

bool is_open(uint64_t window) { return !win_is_none(window) && win_get(window, WIN_HANDLE) != 0; }

void show_now(uint64_t window) {
  damage_window(window);
  wpaint_window(window);
}

}  // namespace

// The window is damaged but not painted here; painting is left to the caller, as
// popup_show_tooltip does through show_now.
uint64_t popup_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title) {
  const uint64_t window = win_create(x, y, w, h, title, WTYPE_TOOLTIP);
  if (win_is_none(window)) return WIN_NONE;
  // Nothing to undo when the host refuses: the window is only shown as a plain one.
  const uint64_t handle = win_get(window, WIN_HANDLE);
  win_os_set_prop(handle, base::WIN_PROP_X, 0);
  win_os_set_prop(handle, base::WIN_PROP_TYPE, base::WIN_TYPE_TOOLTIP);
  damage_window(window);
  return window;
}

// The row goes back only when it is the last one taken. With three windows, closing window 2
// lowers the count to 2, while closing window 1 leaves it at 3.
void popup_close_window(uint64_t window) {
  win_destroy(window);
  win_give_back_last_row(window);
}

const char* popup_item_text(uint64_t widget, uint64_t item) {
  if (widget_is_none(widget) || item >= MAXWD) return nullptr;
  const char* text = reinterpret_cast<const char*>(widget_get(widget, WD_TEXT));
  const bool table = widget_get(widget, WD_KIND) == KIND_TABLE;
  const char* line = wpaint_line_at(text, table ? item + 1 : item);
  if (!line) return nullptr;
  // Counts the bytes of the first cell: "ab\tcd" gives 2. The count stops at 94 at the latest, so
  // the NUL below lands at index 94 or earlier of the 96 bytes.
  uint64_t n = 0;
  while (n < POPUP_TEXT_MAX && line[n] && line[n] != '\n' && line[n] != '\t') ++n;
  std::copy_n(line, n, text_buffer);
  text_buffer[n] = 0;
  return text_buffer;
}

uint64_t popup_tooltip_width(const char* text) {
  if (!text || !*text) return TOOLTIP_EMPTY_W;
  const int64_t w =
      tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text, text_len(text));
  // A negative measurement counts as 0 before the cast, which would otherwise turn it into a huge
  // width. A text of 100 pixels gives 120, one of 10 is raised from 30 to 48, and one of 400 is
  // held to 320.
  return std::clamp(uint64_t(std::max<int64_t>(w, 0)) + TOOLTIP_PAD_W, TOOLTIP_MIN_W,
                    TOOLTIP_MAX_W);
}

void popup_show_tooltip(const char* text, uint64_t x, uint64_t y) {
  if (!win_is_none(tip.window)) return;
  const uint64_t w = popup_tooltip_width(text), h = wpaint_row_height() + TOOLTIP_PAD_H;
  const uint64_t window = popup_open_window(x + TOOLTIP_OFFSET, y + TOOLTIP_OFFSET, w, h, nullptr);
  if (win_is_none(window)) return;
  // Filled before the first paint, because popup_paint_tooltip draws the text only for the window
  // recorded here.
  tip = {window, text, w, h};
  show_now(window);
}

void popup_move_tooltip(uint64_t x, uint64_t y) {
  if (!is_open(tip.window)) return;
  const uint64_t sx = x + TOOLTIP_OFFSET, sy = y + TOOLTIP_OFFSET;
  win_os_move(win_get(tip.window, WIN_HANDLE), sx, sy);
  // Keeps the window's row in step with the position just given to the host.
  win_set(tip.window, WIN_SCREEN_X, sx);
  win_set(tip.window, WIN_SCREEN_Y, sy);
  show_now(tip.window);
}

void popup_close_tooltip() {
  const uint64_t window = tip.window;
  if (win_is_none(window)) return;
  // Cleared before the window is destroyed, so tip never names a closed window; a second close
  // then returns early.
  tip = tooltip_state{};
  popup_close_window(window);
}

uint64_t popup_tooltip_window() { return tip.window; }

void popup_paint_tooltip(uint64_t window) {
  const uint64_t w = win_get(window, WIN_WIDTH), h = win_get(window, WIN_HEIGHT);
  bridge_fill_rect(0, 0, w, h, wpaint_role(theme::ROLE_MENU_BG));
  bridge_round_outline_n(0, 0, w, h, 0, 1, wpaint_role(theme::ROLE_ACCENT));
  // A window other than the current tooltip gets the ground and frame but no text.
  if (window != tip.window || !tip.text) return;
  wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), TOOLTIP_PAD_W / 2,
              wpaint_row_baseline(0, h), sat_sub(w, TOOLTIP_PAD_W), tip.text, text_len(tip.text),
              wpaint_role(theme::ROLE_WINDOW_TEXT), ALIGN_LEFT);
}

void popup_set_tooltip_window_for_tests(uint64_t window) { tip = {.window = window}; }

}  // namespace gadra

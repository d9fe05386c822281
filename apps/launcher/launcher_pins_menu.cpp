// The context menu of a pinned tile: start the app, unpin it from the start menu, pin it to the
// taskbar.
#include "launcher/appdir.h"
#include "launcher/launcher_launch.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/locale.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_popup.h"

namespace launcher {

namespace {

constexpr uint64_t MENU_WIDTH = 230;
constexpr uint64_t ITEM_TEXT_MAX = 190;
// The two extra bytes are the NUL that ends the last item and the one that ends the list.
static_assert(ITEM_TEXT_MAX + 2 <= LAUNCHER_MENU_BYTES);
constexpr uint64_t MENU_ITEMS = 3;
// The values are the 1-based positions of the items, so the lines of the "launcher.ctx" text must
// keep this order in every language.
enum ctx_choice : uint64_t { CTX_START = 1, CTX_UNPIN = 2, CTX_PIN_TASKBAR = 3 };

void trace_app(const char* what, uint64_t app) {
  launcher_trace(what);
  launcher_trace(appdir_bundle_name(app));
  launcher_trace_end();
}

}  // namespace

// "Start\nUnpin" becomes Start, NUL, Unpin, NUL, NUL. A null text gives just the two NULs.
void launcher_menu_items(char* out, const char* text) {
  uint64_t n = 0;
  for (; text && text[n] && n < ITEM_TEXT_MAX; n++) out[n] = text[n] == '\n' ? 0 : text[n];
  out[n] = 0;
  out[n + 1] = 0;
}

void launcher_ctx_open(uint64_t tile, uint64_t x, uint64_t y) {
  launcher_state& s = state();
  if (s.ctx_menu_open || s.power_menu_open || tile >= s.pinned_count) return;
  launcher_menu_items(s.ctx_items, locale_translate("launcher.ctx"));
  // The app is kept rather than the tile's index, so the choice still means the same app if the
  // pinned list changes while the menu is open.
  s.ctx_tile = s.pinned[tile];
  tarn::form_popup_open(x, y, tarn::form_scale(MENU_WIDTH), s.ctx_items, MENU_ITEMS);
  s.ctx_menu_open = 1;
  launcher_trace("launcher: ctx open i=");
  launcher_trace_number(static_cast<int64_t>(tile));
  launcher_trace_end();
}

void launcher_ctx_pick(uint64_t item) {
  launcher_state& s = state();
  s.ctx_menu_open = 0;
  launcher_trace("launcher: ctx pick i=");
  launcher_trace_number(static_cast<int64_t>(item));
  launcher_trace_end();
  switch (item) {
    case CTX_START: launcher_start_app(s.ctx_tile); break;
    case CTX_UNPIN:
      trace_app("launcher: unpin start ", s.ctx_tile);
      // The pin names change first, so that the search and the rebuild after it work from the
      // shortened list. Pinning to the taskbar touches only a file and needs neither.
      launcher_unpin(s.ctx_tile);
      launcher_search();
      tarn::form_request_rebuild();
      break;
    case CTX_PIN_TASKBAR:
      trace_app("launcher: pin taskbar ", s.ctx_tile);
      launcher_pin_taskbar(s.ctx_tile);
      break;
    default: break;
  }
}

}  // namespace launcher

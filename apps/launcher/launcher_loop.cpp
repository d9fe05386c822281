// One turn of the launcher's loop: standby and the power key, the step and its result, the keys
// of the step in order, the reset after a hide, the hide on a lost focus, following a screen
// change, the re-show on activation, and searching again when the query changed.
//
// Enter in the field and the run button act on the rows as the query stands at the end of the
// step: every key the step drained is walked in order, and those two results wait until the
// query the step typed has been searched and the walk has moved the selection.
#include "base/host_calls.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/anim.h"
#include "gadra/loop.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_launch.h"
#include "launcher/launcher_main.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_place.h"
#include "launcher/launcher_power.h"
#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/launcher_views.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_step.h"

namespace launcher {

namespace {

constexpr uint64_t KEY_BACKSPACE = 8, KEY_PASTE = 22, KEY_CUT = 24, KEY_ESCAPE = 27;
constexpr uint64_t KEY_UP = 257, KEY_DOWN = 258, KEY_DELETE = 265;
constexpr uint64_t KEY_TEXT_FIRST = 32, KEY_TEXT_LAST = 255;
// A re-shown window is not hidden for a lost focus for this many ticks; a screen change is
// followed once more this many ticks later.
constexpr uint64_t GRACE_TICKS = 30;
constexpr uint64_t REPLACE_TICKS = 40;
constexpr uint64_t POPUP_CHOSEN = 0xFFFFFFFE, DIALOG_ANSWERED = 0xFFFFFFFD;
constexpr uint64_t NOTHING_HELD = 0;

bool is_text_key(uint64_t key) {
  return key == KEY_BACKSPACE || key == KEY_PASTE || key == KEY_CUT || key == KEY_DELETE ||
         (key >= KEY_TEXT_FIRST && key <= KEY_TEXT_LAST);
}

// A pending question or an open menu takes Escape and holds back the hides.
bool menu_or_question() {
  const launcher_state& s = state();
  return s.power_question != 0 || s.power_menu_open || s.ctx_menu_open;
}

void empty_query() {
  state().query[0] = 0;
  tarn::form_field_set_text(LAUNCHER_ID_FIELD, "");
  launcher_search();
}

// The field's text as the query; a search when it differs from the query last searched.
bool update_query() {
  launcher_state& s = state();
  launcher_copy_text(s.query, tarn::form_field_text(LAUNCHER_ID_FIELD));
  for (uint64_t i = 0; i < LAUNCHER_TEXT_BYTES; i++) {
    if (s.query[i] != s.searched[i]) {
      launcher_search();
      return true;
    }
    if (s.query[i] == 0) break;
  }
  return false;
}

void open_selected() { launcher_open_row(tarn::list_selected(LAUNCHER_ID_LIST)); }

void show_all_apps(bool on) {
  state().all_apps_view = on;
  launcher_search();
  tarn::form_focus_id(LAUNCHER_ID_FIELD);
}

void secondary_press() {
  const launcher_state& s = state();
  const uint64_t x = tarn::form_secondary_press_x(), y = tarn::form_secondary_press_y();
  const uint64_t id = tarn::form_id_at(x, y);
  if (id >= LAUNCHER_ID_PINNED && id < LAUNCHER_ID_PINNED + LAUNCHER_PINNED_SLOTS && s.home_view) {
    launcher_ctx_open(id - LAUNCHER_ID_PINNED, x, y);
  }
}

// The step's result, but for Enter in the field and the run button, which wait; the first
// matching row of the table acts.
void dispatch(uint64_t q) {
  const launcher_state& s = state();
  const bool tiles = s.style_tiles;
  if (tiles && q >= LAUNCHER_ID_PINNED && q < LAUNCHER_ID_PINNED + LAUNCHER_PINNED_SLOTS) {
    if (q - LAUNCHER_ID_PINNED < s.pinned_count) launcher_start_app(s.pinned[q - LAUNCHER_ID_PINNED]);
  } else if (tiles && q >= LAUNCHER_ID_RECOMMENDED &&
             q < LAUNCHER_ID_RECOMMENDED + LAUNCHER_RECOMMENDED_SLOTS) {
    const uint64_t k = q - LAUNCHER_ID_RECOMMENDED;
    if (k < s.recommended_count) launcher_start_app(s.recommended[k]);
  } else if (tiles && q == LAUNCHER_ID_ALL_APPS) {
    show_all_apps(true);
  } else if (tiles && q == LAUNCHER_ID_BACK) {
    show_all_apps(false);
  } else if (q == LAUNCHER_ID_LIST) {
    open_selected();
  } else if (q == LAUNCHER_ID_POWER) {
    launcher_power_menu_open(s.power_anchor_x, s.power_anchor_y);
  } else if (q == tarn::FORM_SECONDARY_PRESS) {
    if (tiles) secondary_press();
  } else if (q == POPUP_CHOSEN && s.ctx_menu_open) {
    launcher_ctx_pick(tarn::form_popup_take());
  } else if (q == POPUP_CHOSEN && s.power_menu_open) {
    launcher_power_pick();
  } else if (q == DIALOG_ANSWERED) {
    launcher_power_answer();
  }
}

void dispatch_held(uint64_t q) {
  if (q == LAUNCHER_ID_FIELD && state().home_view) return;
  if (q == LAUNCHER_ID_FIELD || q == LAUNCHER_ID_RUN) open_selected();
}

void menu_bookkeeping(uint64_t q) {
  launcher_state& s = state();
  const bool popup = tarn::form_popup_is_open();
  if (s.power_menu_open && !popup && q != POPUP_CHOSEN) s.power_menu_open = 0;
  if (s.ctx_menu_open && !popup && q != POPUP_CHOSEN) s.ctx_menu_open = 0;
}

void move_selection(uint64_t key) {
  const launcher_state& s = state();
  uint64_t row = tarn::list_selected(LAUNCHER_ID_LIST);
  if (row >= s.row_count) {
    row = 0;
  } else if (key == KEY_DOWN && row + 1 < s.row_count) {
    row++;
  } else if (key == KEY_UP && row > 0) {
    row--;
  }
  tarn::list_select(LAUNCHER_ID_LIST, row);
}

// Walks the keys the step counted, oldest first, as far back as the ring keeps them. Answers
// false when an Escape hid the window (a held-back result is then dropped).
bool walk_keys(uint64_t count, bool searched) {
  launcher_state& s = state();
  uint64_t first = s.seen_keys + 1;
  if (count > tarn::FORM_KEY_RING_SIZE - 1 && count - (tarn::FORM_KEY_RING_SIZE - 1) > first) {
    first = count - (tarn::FORM_KEY_RING_SIZE - 1);
  }
  // The search of this step chose row 0 for the text as typed: arrows typed before its last
  // letter moved a selection that search replaced.
  uint64_t last_text = 0;
  if (searched) {
    for (uint64_t n = first; n <= count; n++) {
      if (is_text_key(tarn::form_key_at(n))) last_text = n;
    }
  }
  for (uint64_t n = first; n <= count; n++) {
    const uint64_t key = tarn::form_key_at(n);
    if (menu_or_question()) continue;
    if (key == KEY_ESCAPE) {
      s.seen_keys = count;
      launcher_hide();
      empty_query();
      return false;
    }
    if (key != KEY_DOWN && key != KEY_UP) continue;
    if (n < last_text) continue;
    if (s.row_count == 0 || s.home_view || tarn::form_focused_id() == LAUNCHER_ID_LIST) continue;
    move_selection(key);
  }
  return true;
}

void reset_after_hide() {
  launcher_state& s = state();
  if (!s.closed) return;
  s.closed = 0;
  s.all_apps_view = 0;
  empty_query();
  tarn::list_select(LAUNCHER_ID_LIST, 0);
}

void hide_on_lost_focus(uint64_t t) {
  const launcher_state& s = state();
  if (!s.visible) return;
  const bool active = tarn::form_window_active();
  if (!active) {
    launcher_trace("launcher: fokus weg t=");
    launcher_trace_number(static_cast<int64_t>(t));
    launcher_trace(" gnade=");
    launcher_trace_number(static_cast<int64_t>(s.grace_until));
    launcher_trace_end();
  }
  if (t >= s.grace_until && !active && !menu_or_question()) launcher_hide();
}

void log_loop() {
  launcher_state& s = state();
  const uint64_t screen = launcher_screen_word();
  const uint64_t visible = s.visible ? 1 : 0;
  if (screen == s.logged_screen && visible == s.logged_visible) return;
  s.logged_screen = screen;
  s.logged_visible = visible;
  launcher_trace("launcher: loop s=");
  launcher_trace_number(static_cast<int64_t>(screen));
  launcher_trace(" offen=");
  launcher_trace_number(static_cast<int64_t>(visible));
  launcher_trace(" g_scr=");
  launcher_trace_number(static_cast<int64_t>(s.screen_word));
  launcher_trace(" focus=");
  launcher_trace_number(tarn::form_window_active() ? 1 : 0);
  launcher_trace_end();
}

void follow_screen(uint64_t t2) {
  launcher_state& s = state();
  const uint64_t screen = launcher_screen_word();
  if (screen != s.screen_word) {
    s.screen_word = screen;
    s.replace_at = t2 + REPLACE_TICKS;
    launcher_replace(screen);
  } else if (s.replace_at != 0 && t2 >= s.replace_at) {
    s.replace_at = 0;
    launcher_replace(screen);
  }
}

void reshow(uint64_t t) {
  launcher_state& s = state();
  if (s.visible || !tarn::form_window_active()) return;
  const uint64_t head = base::surface_current_head();
  const uint64_t screen = launcher_screen_word();
  if (head != s.display_head || screen != s.screen_word) {
    s.display_head = head;
    s.screen_word = screen;
    launcher_use_head(head);
    launcher_move_window();
    launcher_trace("launcher: head to=");
    launcher_trace_number(static_cast<int64_t>(head));
    launcher_trace_end();
  }
  // The host activates a hidden window without showing it; showing it again is the launcher's.
  tarn::form_set_window_hidden(false);
  s.visible = 1;
  launcher_user_refresh();
  s.grace_until = t + GRACE_TICKS;
  gadra::wloop_poll_theme_now();
  tarn::form_reset_hover();
  tarn::form_focus_id(LAUNCHER_ID_FIELD);
  tarn::form_request_rebuild();
  s.tiles_trace_pending = 1;
}

void poll_power_key() {
  launcher_state& s = state();
  const int64_t r = base::sys_call(base::CALL_POWER_KEY, base::POWER_KEY_ARG, 0, 0);
  if (base::sys_is_error(r) || r == 0) return;
  launcher_trace("launcher: einschalttaste");
  launcher_trace_end();
  if (s.started_hidden && !s.visible) {
    tarn::form_set_window_hidden(false);
    s.visible = 1;
  }
  launcher_power_menu_open(s.power_anchor_x, s.power_anchor_y);
}

}  // namespace

void launcher_turn() {
  launcher_state& s = state();
  if (s.standby_pending) launcher_standby_poll();
  poll_power_key();
  const uint64_t q = tarn::form_step();
  if (s.tiles_trace_pending && s.style_tiles) {
    s.tiles_trace_pending = 0;
    launcher_trace_tiles();
  }
  uint64_t held = NOTHING_HELD;
  if (q == LAUNCHER_ID_FIELD || q == LAUNCHER_ID_RUN) {
    held = q;
  } else {
    dispatch(q);
  }
  const bool searched = !s.closed && update_query();
  menu_bookkeeping(q);
  const uint64_t count = tarn::form_key_count();
  if (count != s.seen_keys && !walk_keys(count, searched)) held = NOTHING_HELD;
  if (held != NOTHING_HELD) dispatch_held(held);
  reset_after_hide();
  s.seen_keys = count;
  const uint64_t t = gadra::wanim_ticks();
  hide_on_lost_focus(t);
  const uint64_t t2 = gadra::wanim_ticks();
  log_loop();
  follow_screen(t2);
  reshow(t);
  update_query();
}

}  // namespace launcher

// Key dispatch: every decoded key of a window goes to an open library dialog or context menu
// first, then to a focused canvas as a queued key when the canvas-Tab switch asks for Tab, then to
// Tab traversal, and otherwise to the focused widget by its kind. A key for a window that does not
// hold the focused widget is dropped.
#include <algorithm>

#include "gadra/caret.h"
#include "gadra/damage.h"
#include "gadra/editor_keys.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/keys.h"
#include "gadra/loop.h"
#include "gadra/paint_tabs.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"

namespace gadra {
namespace {

// Page up and down move a list by this many rows.
constexpr uint64_t LIST_PAGE_ROWS = 10;
// The keys move a slider within 0..SLIDER_KEY_TOP whatever its minimum and maximum words say.
constexpr int64_t SLIDER_KEY_TOP = 100;
// Values and steps beyond these reach the same ends of 0..100, and keep the sums in range.
constexpr int64_t SLIDER_VALUE_BOUND = int64_t{1} << 40;
constexpr uint64_t SLIDER_STEP_BOUND = uint64_t{1} << 41;

bool is_open(uint64_t window) { return !win_is_none(window) && win_get(window, WIN_HANDLE) != 0; }

bool is_press_key(uint64_t key) { return key == KEY_ENTER || key == KEY_SPACE; }

// ---- popup windows of the library ----

void menu_key(uint64_t window, uint64_t key) {
  const uint64_t hovered = win_get(window, WIN_MENU_HOVER);  // item + 1
  const uint64_t owner = win_get(window, WIN_MENU_OWNER);
  if (key == KEY_DOWN && hovered < win_get(window, WIN_MENU_COUNT)) {
    win_set(window, WIN_MENU_HOVER, hovered + 1);
    damage_window(window);
  } else if (key == KEY_UP && hovered > 1) {
    win_set(window, WIN_MENU_HOVER, hovered - 1);
    damage_window(window);
  } else if (key == KEY_ENTER && hovered != 0) {
    wevent_post_activation(owner, WCODE_MENU, hovered - 1, window);
  } else if (key == KEY_ESCAPE) {
    win_set(window, WIN_MENU_HOVER, 0);
    wevent_post_activation(owner, WCODE_MENU, WMENU_CANCELLED, window);
  }
}

void dialog_key(uint64_t window, uint64_t key) {
  if (key == KEY_ENTER) {
    wevent_post_activation(wloop_dialog_ok(), WCODE_BUTTON, 0, window);
  } else if (key == KEY_ESCAPE) {
    wevent_post_activation(wloop_dialog_cancel(), WCODE_BUTTON, 0, window);
  } else if (!widget_is_none(wloop_dialog_field())) {
    wevent_field_key(wloop_dialog_field(), key);
  }
}

// ---- the focused widget by kind ----

void button_key(uint64_t f, uint64_t window, uint64_t key) {
  if (is_press_key(key)) wevent_post_activation(f, WCODE_BUTTON, 0, window);
}

void checkbox_key(uint64_t f, uint64_t window, uint64_t key) {
  if (!is_press_key(key)) return;
  const uint64_t value = 1 - widget_get(f, WD_VALUE);
  widget_set(f, WD_VALUE, value);
  damage_widget(f);
  wevent_post_activation(f, WCODE_CHECKBOX, value, window);
}

void field_key(uint64_t f, uint64_t window, uint64_t key) {
  if (key == KEY_ENTER) {
    wevent_post_activation(f, WCODE_FIELD_ENTER, 0, window);
  } else {
    wevent_field_key(f, key);
  }
}

// A table's first line is its header, not a row.
uint64_t list_rows(uint64_t f) {
  const uint64_t lines = widget_get(f, WD_LINES);
  return widget_get(f, WD_KIND) == KIND_TABLE ? sat_sub(lines, 1) : lines;
}

// What list_target answers for a key that moves nowhere: a list may hold any number of rows.
constexpr uint64_t ROW_NONE = ~uint64_t{0};

// The row the key moves to from the value, or ROW_NONE. Written so that a program's value word
// beyond every row cannot make a sum wrap.
uint64_t list_target(uint64_t value, uint64_t n, uint64_t key) {
  const uint64_t last = n - 1;
  switch (key) {
    case KEY_DOWN: return value < last ? value + 1 : ROW_NONE;
    case KEY_UP: return value > 0 ? value - 1 : ROW_NONE;
    case KEY_HOME: return 0;
    case KEY_END: return last;
    case KEY_PAGE_UP: return sat_sub(value, LIST_PAGE_ROWS);
    case KEY_PAGE_DOWN: return value >= last ? last : std::min(value + LIST_PAGE_ROWS, last);
    default: return ROW_NONE;
  }
}

void list_key(uint64_t f, uint64_t window, uint64_t key) {
  const uint64_t n = list_rows(f);
  if (n == 0) return;
  const uint64_t value = widget_get(f, WD_VALUE);
  if (key == KEY_ENTER) {
    wevent_post_activation(f, WCODE_ROW, value, window);
    return;
  }
  const uint64_t row = list_target(value, n, key);
  if (row == ROW_NONE) return;
  widget_set(f, WD_VALUE, row);
  wevent_list_scroll_to(f, row);
  damage_widget(f);
}

void tab_strip_key(uint64_t f, uint64_t window, uint64_t key) {
  const uint64_t value = widget_get(f, WD_VALUE);
  uint64_t next;
  // Written so that a value word past every tab cannot wrap to the first.
  if (key == KEY_RIGHT && value < sat_sub(wpaint_tab_count(f), 1)) {
    next = value + 1;
  } else if (key == KEY_LEFT && value > 0) {
    next = value - 1;
  } else {
    return;
  }
  widget_set(f, WD_VALUE, next);
  damage_widget(f);
  wevent_post_activation(f, WCODE_TAB, next, window);
}

void dropdown_key(uint64_t f, uint64_t window, uint64_t key) {
  if (is_press_key(key)) wevent_post_activation(f, WCODE_DROPDOWN, WDROPDOWN_VALUE, window);
}

void tile_key(uint64_t f, uint64_t window, uint64_t key) {
  if (is_press_key(key)) wevent_post_activation(f, WCODE_TILE, 0, window);
}

void canvas_key(uint64_t f, uint64_t, uint64_t key) { wevent_queue_push(f, CANVAS_KEY, key, 0); }

void slider_key(uint64_t f, uint64_t window, uint64_t key) {
  const auto value = static_cast<int64_t>(widget_get(f, WD_VALUE));
  const int64_t v = std::clamp(value, -SLIDER_VALUE_BOUND, SLIDER_VALUE_BOUND);
  const auto s = static_cast<int64_t>(std::min(widget_get(f, WD_STEP), SLIDER_STEP_BOUND));
  int64_t next;
  switch (key) {
    case KEY_UP:
    case KEY_RIGHT: next = v + s; break;
    case KEY_DOWN:
    case KEY_LEFT: next = v - s; break;
    case KEY_END: next = SLIDER_KEY_TOP; break;
    case KEY_HOME: next = 0; break;
    default: return;
  }
  next = std::clamp<int64_t>(next, 0, SLIDER_KEY_TOP);
  if (next == value) return;
  widget_set(f, WD_VALUE, static_cast<uint64_t>(next));
  damage_widget(f);
  wevent_post_activation(f, WCODE_SLIDER, static_cast<uint64_t>(next), window);
}

using kind_key_fn = void (*)(uint64_t f, uint64_t window, uint64_t key);

struct kind_keys {
  uint64_t kind;
  kind_key_fn fn;
};

void editor_widget_key(uint64_t f, uint64_t, uint64_t key) { editor_key(f, key); }

// Every kind not listed takes no keys.
constexpr kind_keys KIND_KEYS[] = {
    {KIND_BUTTON, button_key},       {KIND_CHECKBOX, checkbox_key},
    {KIND_TEXT_FIELD, field_key},    {KIND_LIST, list_key},
    {KIND_TABLE, list_key},          {KIND_TAB_STRIP, tab_strip_key},
    {KIND_DROPDOWN, dropdown_key},   {KIND_TILE, tile_key},
    {KIND_CANVAS, canvas_key},       {KIND_SLIDER, slider_key},
    {KIND_EDITOR, editor_widget_key},
};

void focused_key(uint64_t window, uint64_t key) {
  const uint64_t f = widget_focused();
  if (widget_is_none(f) || widget_get(f, WD_WINDOW) != window) return;
  const uint64_t kind = widget_get(f, WD_KIND);
  for (const kind_keys& k : KIND_KEYS) {
    if (k.kind == kind) {
      k.fn(f, window, key);
      return;
    }
  }
}

// An open dialog takes every key, then an open context menu, else the window that got it.
uint64_t key_target(uint64_t window) {
  if (is_open(wloop_dialog_window())) return wloop_dialog_window();
  if (is_open(wloop_context_menu_window())) return wloop_context_menu_window();
  return window;
}

bool is_focused_canvas_of(uint64_t window) {
  const uint64_t f = widget_focused();
  return !widget_is_none(f) && widget_get(f, WD_KIND) == KIND_CANVAS &&
         widget_get(f, WD_WINDOW) == window;
}

}  // namespace

void wevent_dispatch_key(uint64_t window, uint64_t key) {
  wconf_caret_restart();
  const uint64_t target = key_target(window);
  const uint64_t type = win_get(target, WIN_LIB_TYPE);
  if (type == WTYPE_MENU) return menu_key(target, key);
  if (type == WTYPE_DIALOG) return dialog_key(target, key);
  const bool tab = key == KEY_TAB || key == KEY_SHIFT_TAB;
  if (tab && wevent_canvas_tab() && is_focused_canvas_of(target)) {
    wevent_queue_push(widget_focused(), CANVAS_KEY, key, 0);
    return;
  }
  if (tab) return widget_focus_next(target, key == KEY_SHIFT_TAB);
  focused_key(target, key);
}

}  // namespace gadra

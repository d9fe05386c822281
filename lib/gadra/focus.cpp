// The focus cell and Tab traversal. The cell keeps the focused widget + 1, so that its zero means
// none. The focus is not cleared when its widget is removed: traversal skips removed widgets,
// but a key still reaches the one that holds the focus.
#include "gadra/focus.h"

#include <algorithm>

#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/widgets.h"

namespace gadra {
namespace {

struct focus_state {
  uint64_t focused_plus_one;
  bool canvas_tab;
};

focus_state s{};

bool takes_tab_focus(uint64_t id, uint64_t window) {
  const uint64_t flags = widget_get(id, WD_FLAGS);
  return widget_get(id, WD_WINDOW) == window && (flags & WF_FOCUSABLE) && !(flags & WF_INERT);
}

void trace_focus(uint64_t id) {
  wconf_trace_text("gadra: focus id=");
  wconf_trace_number(static_cast<int64_t>(id));
  wconf_trace_text(" kind=");
  wconf_trace_number(static_cast<int64_t>(widget_get(id, WD_KIND)));
  wconf_trace_pid();
  wconf_trace_flush();
}

}  // namespace

uint64_t widget_focused() {
  return s.focused_plus_one ? std::min(s.focused_plus_one - 1, WIDGET_NONE) : WIDGET_NONE;
}

void widget_set_focus(uint64_t id) {
  const uint64_t previous = widget_focused();
  if (!widget_is_none(previous)) damage_widget(previous);
  s.focused_plus_one = id + 1;
  damage_widget(id);
  wconf_caret_restart();
  if (wconf_trace_on()) trace_focus(id);
}

void widget_focus_if_none(uint64_t id) {
  if (s.focused_plus_one == 0) s.focused_plus_one = id + 1;
}

void widget_focus_next(uint64_t window, bool backwards) {
  const uint64_t focused = widget_focused();
  const uint64_t count = widget_count();
  uint64_t first = WIDGET_NONE, last = WIDGET_NONE;
  uint64_t after = WIDGET_NONE, before = WIDGET_NONE;
  for (uint64_t id = 0; id < count; ++id) {
    if (!takes_tab_focus(id, window)) continue;
    if (widget_is_none(first)) first = id;
    last = id;
    // With no focus (224) nothing lies after it and everything before it.
    if (id > focused && widget_is_none(after)) after = id;
    if (id < focused) before = id;
  }
  if (widget_is_none(first)) return;
  if (backwards) {
    widget_set_focus(widget_is_none(before) ? last : before);
  } else {
    widget_set_focus(widget_is_none(after) ? first : after);
  }
}

void wevent_set_canvas_tab(bool on) { s.canvas_tab = on; }
bool wevent_canvas_tab() { return s.canvas_tab; }

void focus_forget_for_tests() { s = focus_state{}; }

}  // namespace gadra

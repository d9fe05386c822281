// Widget creation with the pending size and flags.
#include "gadra/widgets.h"

#include "base/syscall.h"
#include "gadra/focus.h"
#include "gadra/layout.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

// Keeps a size and flags set ahead of time until widget_create writes them into a fresh table row,
// then clears them, places the row and offers it the focus if it is focusable.
struct widgets_state {
  uint64_t pending_w, pending_h;
  uint64_t pending_flags;
};

widgets_state s{};

}  // namespace

uint64_t widget_create(uint64_t kind, const void* text, uint64_t preferred_w,
                       uint64_t preferred_h, bool focusable) {
  const uint64_t id = widget_take_row();
  // Returns before anything pending is cleared, so the size and flags wait for the next creation
  // that succeeds.
  if (widget_is_none(id)) {
    base::sys_print_str("gadra: WIDGETTAFEL VOLL -- MAXWD erreicht\n");
    return WIDGET_NONE;
  }
  widget_set(id, WD_KIND, kind);
  widget_set(id, WD_TEXT, base::sys_word(text));
  widget_set(id, WD_WINDOW, widget_current_window());
  widget_set(id, WD_CONTAINER, widget_current_container());
  // Width and height are chosen separately, and 0 means not set: pending 120 x 0 with arguments 80
  // x 24 gives 120 x 24.
  widget_set(id, WD_PREF_W, s.pending_w ? s.pending_w : preferred_w);
  widget_set(id, WD_PREF_H, s.pending_h ? s.pending_h : preferred_h);
  s.pending_w = s.pending_h = 0;
  widget_set(id, WD_FLAGS, s.pending_flags | (focusable ? uint64_t{WF_FOCUSABLE} : 0));
  s.pending_flags = 0;
  widget_place(id);
  if (focusable) widget_focus_if_none(id);
  return id;
}

void widget_set_next_size(uint64_t w, uint64_t h) {
  s.pending_w = w;
  s.pending_h = h;
}

// Replaces earlier pending flags instead of adding to them.
void widget_set_next_flags(uint64_t flags) { s.pending_flags = flags; }

void widget_set_pref_size(uint64_t id, uint64_t w, uint64_t h) {
  if (id >= widget_count()) return;
  widget_set(id, WD_PREF_W, w);
  widget_set(id, WD_PREF_H, h);
}

void widgets_forget_for_tests() {
  s = widgets_state{};
  focus_forget_for_tests();
}

}  // namespace gadra

/*
 * Runs a second form window in an instance of its own, beside the caller's. The form calls here
 * act on the current instance, so opening and stepping switch to the second one and go back to
 * instance 0 before they return. The index kept in between is FORM_NONE until the window has
 * opened and again once it is found closed, which turns stepping into a no-op.
 */
#include "formgallery_second.h"

#include "base/syscall.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/painter.h"
#include "theme/scenetheme.h"

namespace formgallery {
namespace {

constexpr uint64_t LAUNCHER = 4;

uint64_t second = tarn::FORM_NONE;

void say_box(const char* what, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  base::sys_print_str(what);
  base::sys_print_str(" x=");
  base::sys_print_unsigned(x);
  base::sys_print_str(" y=");
  base::sys_print_unsigned(y);
  base::sys_print_str(" w=");
  base::sys_print_unsigned(w);
  base::sys_print_str(" h=");
  base::sys_print_unsigned(h);
  base::sys_print_newline();
}

void say_nodes() {
  for (const uint64_t id : SECOND_IDS) {
    const uint64_t n = tarn::form_find_node(id);
    if (tarn::form_is_none(n)) continue;
    base::sys_print_str("formgallery: second node ");
    base::sys_print_unsigned(id);
    say_box("", tarn::form_node_x(n), tarn::form_node_y(n), tarn::form_node_w(n),
            tarn::form_node_h(n));
  }
}

void build(const tarn::form_build_hook*) {
  const uint64_t root = tarn::form_content_root();
  tarn::form_add_label(root, "Second window");
  tarn::form_add_button(root, "Press", SECOND_BUTTON);
  tarn::form_add_checked_button(root, "Chosen", SECOND_CHOSEN);
}
const tarn::form_build_hook BUILD{build};

void swallow_one_key(uint64_t kind, uint64_t, uint64_t, uint64_t, uint64_t key,
                     const tarn::form_app_event_hook*) {
  // Other events leave the swallow cell untouched.
  if (kind != tarn::FORM_EVENT_KEY || key != SWALLOWED_KEY) return;
  tarn::form_event_hook_cell()->swallow = 1;
  base::sys_print_str("formgallery: second swallowed key=");
  base::sys_print_unsigned(key);
  base::sys_print_newline();
}
const tarn::form_app_event_hook EVENTS{swallow_one_key};

void draw_marker(const tarn::form_app_paint_hook*) {
  const double size = static_cast<double>(tarn::form_scale(MARKER_SIZE));
  const double inset = static_cast<double>(tarn::form_scale(MARKER_INSET));
  // Measured from the right edge: at scale 1 a canvas 240 wide puts the marker at 240 - 8 - 12 =
  // 220.
  const double x = static_cast<double>(tarn::frame_width()) - inset - size;
  tarn::painter_fill_rect(*tarn::frame_painter()->paint,
                          tarn::form_palette_opaque(theme::SCENE_ACCENT), x, inset, size, size);
}
const tarn::form_app_paint_hook PAINT{draw_marker};

}  // namespace

bool open_second(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  const uint64_t n = tarn::inst_add();
  if (tarn::form_is_none(n)) return false;
  const bool opened = tarn::form_open_window(x, y, w, h, "form gallery 2", LAUNCHER, &BUILD);
  if (opened) {
    second = n;
    tarn::form_set_event_hook(&EVENTS);
    tarn::form_set_paint_hook(&PAINT);
    tarn::inst_set_hook_instance(n);
    // The first step builds the scene; before it there are no nodes for say_nodes to find.
    tarn::form_step();
    say_box("formgallery: second window", x, y, w, h);
    say_nodes();
  }
  // Also reached when the window failed to open, since the caller goes on stepping its own form.
  tarn::inst_switch(0);
  return opened;
}

void step_second() {
  // The index is tested first, so FORM_NONE never reaches inst_switch.
  if (tarn::form_is_none(second) || !tarn::inst_switch(second)) return;
  if (tarn::form_window_open()) {
    const uint64_t code = tarn::form_step();
    if (code != 0) {
      base::sys_print_str("formgallery: second code=");
      base::sys_print_signed(static_cast<int32_t>(code & 0xFFFFFFFF));
      base::sys_print_newline();
    }
  } else {
    // Closed: later calls return at once without switching instances.
    second = tarn::FORM_NONE;
  }
  tarn::inst_switch(0);
}

}  // namespace formgallery

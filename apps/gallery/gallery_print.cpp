// Creating and reporting the gallery's samples.
#include "base/syscall.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "gallery_page.h"
#include "theme/roles.h"

namespace gallery {

using namespace gadra;

void print_field(const char* label, uint64_t value) {
  base::sys_print_str(label);
  base::sys_print_unsigned(value);
}

void print_hex(uint64_t colour) {
  static const char DIGITS[] = "0123456789ABCDEF";
  char out[9] = "0x";
  // The shift falls from 20 to 0, so the highest digit comes first: 0x2E8B57 gives 2 at i = 0 and
  // 7 at i = 5. Bits above the low 24 are dropped.
  for (int i = 0; i < 6; ++i) out[2 + i] = DIGITS[(colour >> (20 - 4 * i)) & 0xF];
  out[8] = 0;
  base::sys_print_str(out);
}

void print_roles(const role_name* roles, uint64_t count) {
  for (uint64_t i = 0; i < count; i++) {
    base::sys_print_str("gallery: role ");
    base::sys_print_str(roles[i].name);
    base::sys_print_str("=");
    print_hex(theme::role_get_colour(roles[i].role));
    base::sys_print_newline();
  }
}

uint64_t add(const sample& p, uint64_t scale) {
  // Set before the create call, as these flags go to the next widget made; WF_FOCUSABLE is masked
  // out here and passed to widget_create instead.
  widget_set_next_flags(p.flags & ~uint64_t{WF_FOCUSABLE});
  const uint64_t s = scale;
  const uint64_t id = widget_create(p.kind, p.text, p.w * s, p.h * s, p.flags & WF_FOCUSABLE);
  if (widget_is_none(id)) return WIDGET_NONE;
  // A size of 0 stays 0 here; build_views fills in such sizes afterwards through set_words.
  const uint64_t words[][2] = {{WD_X, p.x * s}, {WD_Y, p.y * s}, {WD_W, p.w * s}, {WD_H, p.h * s}};
  for (const auto& w : words) widget_set(id, w[0], w[1]);
  return id;
}

// Reads the stored rectangle, so call it after the last change to the widget's size.
void report(uint64_t window, uint64_t id, uint64_t n) {
  print_field("gallery: widget ", n);
  print_field(" kind=", widget_get(id, WD_KIND));
  print_field(" x=", win_get(window, WIN_SCREEN_X) + widget_get(id, WD_X));
  print_field(" y=", win_get(window, WIN_SCREEN_Y) + widget_get(id, WD_Y));
  print_field(" w=", widget_get(id, WD_W));
  print_field(" h=", widget_get(id, WD_H));
  base::sys_print_newline();
}

}  // namespace gallery

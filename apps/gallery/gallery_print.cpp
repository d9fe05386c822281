// Creating and reporting the gallery's samples.
#include "base/syscall.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "gallery_page.h"

namespace gallery {

using namespace gadra;

void print_field(const char* label, uint64_t value) {
  base::sys_print_str(label);
  base::sys_print_unsigned(value);
}

uint64_t add(const sample& p, uint64_t scale) {
  widget_set_next_flags(p.flags & ~uint64_t{WF_FOCUSABLE});
  const uint64_t s = scale;
  const uint64_t id = widget_create(p.kind, p.text, p.w * s, p.h * s, p.flags & WF_FOCUSABLE);
  if (widget_is_none(id)) return WIDGET_NONE;
  const uint64_t words[][2] = {{WD_X, p.x * s}, {WD_Y, p.y * s}, {WD_W, p.w * s}, {WD_H, p.h * s}};
  for (const auto& w : words) widget_set(id, w[0], w[1]);
  return id;
}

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

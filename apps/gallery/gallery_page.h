// What the gallery's pages share: a widget sample in client pixels at UI scale 1, created scaled
// and reported on standard output, and the pages beside the first.
#pragma once

#include <cstdint>

namespace gallery {

struct sample {
  uint64_t kind, x, y, w, h, flags;
  const char* text;
};

// The sample created in the current window at the scale, its rectangle set; WIDGET_NONE when
// the table is full. WF_FOCUSABLE in the flags makes it focusable.
uint64_t add(const sample& p, uint64_t scale);
// "gallery: widget N kind=K x=X y=Y w=W h=H", the widget's rectangle in screen pixels.
void report(uint64_t window, uint64_t id, uint64_t n);
void print_field(const char* label, uint64_t value);
// "0xRRGGBB".
void print_hex(uint64_t colour);

struct role_name {
  const char* name;
  uint64_t role;
};
// "gallery: role NAME=0xRRGGBB", a line for each role, in the theme's current colours.
void print_roles(const role_name* roles, uint64_t count);
template <uint64_t N>
void print_roles(const role_name (&roles)[N]) {
  print_roles(roles, N);
}

// The second page: tab strips, a menu bar, a dropdown, a separator, a scroll bar, tiles, a card,
// charts, a list to drag rows from and image views. With the menu switch a popup menu owned by
// the menu bar opens over it. False when a widget or window cannot be made.
bool build_views(uint64_t window, uint64_t scale, bool menu);

}  // namespace gallery

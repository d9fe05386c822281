// The widget gallery: one band-painted window of every kind the classic widget library paints,
// in its states (plain, accent, disabled, pressed and hovered buttons, checked boxes, a wrapping
// label, a slider, a text field and a password field with its eye, a two-line list with avatars
// and a selection bit set, a table). It prints the colours of the roles it was painted in and
// each widget's rectangle, then runs the pump until its window is closed:
//   "gallery: role NAME=0xRRGGBB"
//   "gallery: widget N kind=K x=X y=Y w=W h=H" (screen pixels)
#include <cstdint>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/conf.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "gallery_editor.h"
#include "host/program.h"
#include "theme/roles.h"

namespace {

using namespace gadra;

constexpr uint64_t WIN_X = 20, WIN_Y = 20, WIN_W = 560, WIN_H = 360;

struct sample {
  uint64_t kind, x, y, w, h, flags;
  const char* text;
};

// Client pixels at UI scale 1; the page grows with the scale.
const sample PAGE[] = {
    {KIND_BUTTON, 10, 10, 100, 30, WF_FOCUSABLE, "Plain"},
    {KIND_BUTTON, 120, 10, 100, 30, WF_FOCUSABLE | WF_ACCENT, "Accent"},
    {KIND_BUTTON, 230, 10, 100, 30, WF_DISABLED, "Disabled"},
    {KIND_BUTTON, 340, 10, 100, 30, WF_PRESSED, "Pressed"},
    {KIND_BUTTON, 450, 10, 100, 30, WF_HOVERED, "Hovered"},
    {KIND_CHECKBOX, 10, 50, 150, 26, WF_FOCUSABLE, "Checked"},
    {KIND_CHECKBOX, 170, 50, 150, 26, WF_FOCUSABLE, "Not checked"},
    {KIND_LABEL, 330, 50, 220, 40, WF_WRAP, "A label that wraps onto a second line when it is too long"},
    {KIND_SLIDER, 10, 100, 260, 26, WF_FOCUSABLE, "Volume"},
    {KIND_TEXT_FIELD, 280, 100, 130, 26, WF_FOCUSABLE, "hello"},
    {KIND_TEXT_FIELD, 420, 100, 130, 26, WF_FOCUSABLE | WF_PASSWORD | WF_MASKED, "secret"},
    {KIND_LIST, 10, 140, 260, 210, WF_FOCUSABLE,
     "Anna\tanna@example.org\n\xC3\x89mile\temile@example.org\nBoris\nClara\tclara@example.org\nDmitri"},
    {KIND_TABLE, 280, 140, 270, 210, WF_FOCUSABLE,
     "Name\tSize\tKind\nnotes.txt\t12 KB\ttext\nphoto.png\t2 MB\timage\nsong.ogg\t4 MB\taudio\nold.zip\t9 MB\tarchive"},
};

const uint64_t AVATARS[] = {0xC0392B, 0x2980B9, 0x27AE60, 0x8E44AD, 0xD35400};
uint8_t list_bits[1] = {0b100};
uint8_t table_bits[1] = {0b10};
char field_text[64] = "hello";
char secret_text[64] = "secret";

struct role_name {
  const char* name;
  uint64_t role;
};
const role_name ROLES[] = {
    {"window-bg", theme::ROLE_WINDOW_BG},     {"window-text", theme::ROLE_WINDOW_TEXT},
    {"text-muted", theme::ROLE_TEXT_MUTED},   {"button-face", theme::ROLE_BUTTON_FACE},
    {"border", theme::ROLE_BORDER},           {"select-bg", theme::ROLE_SELECT_BG},
    {"focus-ring", theme::ROLE_FOCUS_RING},   {"input-bg", theme::ROLE_INPUT_BG},
    {"header-bg", theme::ROLE_HEADER_BG},     {"scroll-track", theme::ROLE_SCROLL_TRACK},
    {"scroll-thumb", theme::ROLE_SCROLL_THUMB}, {"accent", theme::ROLE_ACCENT},
};

void print_hex(uint64_t v) {
  static const char DIGITS[] = "0123456789ABCDEF";
  char out[9] = "0x";
  for (int i = 0; i < 6; ++i) out[2 + i] = DIGITS[(v >> (20 - 4 * i)) & 0xF];
  out[8] = 0;
  base::sys_print_str(out);
}

void print_field(const char* label, uint64_t value) {
  base::sys_print_str(label);
  base::sys_print_unsigned(value);
}

}  // namespace

int64_t program_main(uint64_t start_block) {
  if (const int64_t r = gallery_editor_run(start_block); r != GALLERY_EDITOR_NOT_ASKED) return r;
  if (!wconf_init(false, true)) return 1;
  const uint64_t s = base::surface_ui_scale();
  const uint64_t window = win_create(WIN_X, WIN_Y, WIN_W * s, WIN_H * s, "gallery", WTYPE_NORMAL);
  if (win_is_none(window)) return 1;
  widget_set_current_window(window);
  for (const role_name& r : ROLES) {
    base::sys_print_str("gallery: role ");
    base::sys_print_str(r.name);
    base::sys_print_str("=");
    print_hex(theme::role_get_colour(r.role));
    base::sys_print_newline();
  }
  uint64_t n = 0;
  for (const sample& p : PAGE) {
    widget_set_next_flags(p.flags & ~uint64_t{WF_FOCUSABLE});
    const char* text = p.text;
    if (p.kind == KIND_TEXT_FIELD) text = (p.flags & WF_PASSWORD) ? secret_text : field_text;
    const uint64_t id = widget_create(p.kind, text, p.w * s, p.h * s, p.flags & WF_FOCUSABLE);
    if (widget_is_none(id)) return 1;
    const uint64_t words[][2] = {{WD_X, p.x * s}, {WD_Y, p.y * s}, {WD_W, p.w * s}, {WD_H, p.h * s}};
    for (const auto& w : words) widget_set(id, w[0], w[1]);
    if (p.kind == KIND_CHECKBOX && n == 5) widget_set(id, WD_VALUE, 1);
    if (p.kind == KIND_SLIDER) {
      widget_set(id, WD_MAX, 100);
      widget_set(id, WD_VALUE, 40);
    }
    if (p.kind == KIND_TEXT_FIELD) {
      widget_set(id, WD_CAPACITY, sizeof field_text);
      widget_set(id, WD_CARET, 1);
      widget_set(id, WD_ANCHOR, 4);
    }
    if (p.kind == KIND_LIST) {
      widget_set(id, WD_LINES, 5);
      widget_set(id, WD_TWO_LINE, 1);
      widget_set(id, WD_ROW_IMAGES, reinterpret_cast<uint64_t>(AVATARS));
      widget_set(id, WD_SELECTION, reinterpret_cast<uint64_t>(list_bits));
      widget_set(id, WD_SELECTION_BITS, 5);
    }
    if (p.kind == KIND_TABLE) {
      widget_set(id, WD_LINES, 5);
      widget_set(id, WD_COLUMNS, 3);
      widget_set(id, WD_SELECTION, reinterpret_cast<uint64_t>(table_bits));
      widget_set(id, WD_SELECTION_BITS, 4);
    }
    print_field("gallery: widget ", n++);
    print_field(" kind=", p.kind);
    print_field(" x=", win_get(window, WIN_SCREEN_X) + p.x * s);
    print_field(" y=", win_get(window, WIN_SCREEN_Y) + p.y * s);
    print_field(" w=", p.w * s);
    print_field(" h=", p.h * s);
    base::sys_print_newline();
  }
  while (wloop_main_open()) wloop_turn();
  return 0;
}

// The widget gallery: band-painted windows of every kind the classic widget library paints, in
// their states. The first page (no argument): plain, accent, disabled, pressed and hovered
// buttons, checked boxes, a wrapping label, a slider, a text field and a password field with its
// eye, a two-line list with avatars and a selection bit set, a table. The argument "views" shows
// the second page (tab strips, menus, tiles, cards, charts, image views) and "views menu" opens a
// popup menu over it. It prints the colours of the roles it was painted in and each widget's
// rectangle, then runs the pump until its window is closed, printing what the input activated:
//   "gallery: role NAME=0xRRGGBB"
//   "gallery: widget N kind=K x=X y=Y w=W h=H" (screen pixels)
//   "gallery: activation widget=N code=C value=V"
//   "gallery: menu result=R" once the popup menu is gone (0xffff = 65535 when cancelled)
#include <cstdint>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/events.h"
#include "gadra/conf.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "gallery_editor.h"
#include "gallery_page.h"
#include "host/program.h"
#include "theme/roles.h"

namespace {

using namespace gadra;

using gallery::sample;

constexpr uint64_t WIN_X = 20, WIN_Y = 20, WIN_W = 560, WIN_H = 360;
constexpr uint64_t VIEWS_W = 600, VIEWS_H = 380;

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

const gallery::role_name ROLES[] = {
    {"window-bg", theme::ROLE_WINDOW_BG},     {"window-text", theme::ROLE_WINDOW_TEXT},
    {"text-muted", theme::ROLE_TEXT_MUTED},   {"button-face", theme::ROLE_BUTTON_FACE},
    {"border", theme::ROLE_BORDER},           {"select-bg", theme::ROLE_SELECT_BG},
    {"focus-ring", theme::ROLE_FOCUS_RING},   {"input-bg", theme::ROLE_INPUT_BG},
    {"header-bg", theme::ROLE_HEADER_BG},     {"scroll-track", theme::ROLE_SCROLL_TRACK},
    {"scroll-thumb", theme::ROLE_SCROLL_THUMB}, {"accent", theme::ROLE_ACCENT},
    {"panel-bg", theme::ROLE_PANEL_BG},       {"menu-bg", theme::ROLE_MENU_BG},
    {"select-text", theme::ROLE_SELECT_TEXT},
};

// The first page's samples with the words of their kinds.
bool build_first(uint64_t window, uint64_t s) {
  uint64_t n = 0;
  for (const sample& p : PAGE) {
    sample q = p;
    if (p.kind == KIND_TEXT_FIELD) q.text = (p.flags & WF_PASSWORD) ? secret_text : field_text;
    const uint64_t id = gallery::add(q, s);
    if (widget_is_none(id)) return false;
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
    gallery::report(window, id, n++);
  }
  return true;
}

// The pump until the window is closed, with what each turn activated and the menu's answer.
void run(bool menu) {
  bool menu_open = menu;
  while (wloop_main_open()) {
    const uint64_t id = wloop_turn();
    if (!widget_is_none(id)) {
      gallery::print_field("gallery: activation widget=", id);
      gallery::print_field(" code=", wevent_last_code());
      gallery::print_field(" value=", wevent_activation_value());
      base::sys_print_newline();
    }
    // Answered, the pump destroys it; closed by the host, it stays in its cell, closed.
    const uint64_t m = wloop_context_menu_window();
    if (menu_open && (win_is_none(m) || win_get(m, WIN_HANDLE) == 0)) {
      menu_open = false;
      gallery::print_field("gallery: menu result=", wloop_context_menu_result());
      base::sys_print_newline();
    }
  }
}

}  // namespace

int64_t program_main(uint64_t start_block) {
  if (const int64_t r = gallery_editor_run(start_block); r != GALLERY_EDITOR_NOT_ASKED) return r;
  const auto* block = reinterpret_cast<const uint64_t*>(start_block);
  const uint64_t argc = base::sys_arg_count(block);
  const bool views = argc >= 2 && base::str_equal(base::sys_arg(block, 1), "views");
  const bool menu = views && argc >= 3 && base::str_equal(base::sys_arg(block, 2), "menu");
  if (!wconf_init(false, true)) return 1;
  const uint64_t s = base::surface_ui_scale();
  const uint64_t w = views ? VIEWS_W : WIN_W, h = views ? VIEWS_H : WIN_H;
  const uint64_t window = win_create(WIN_X, WIN_Y, w * s, h * s, "gallery", WTYPE_NORMAL);
  if (win_is_none(window)) return 1;
  widget_set_current_window(window);
  gallery::print_roles(ROLES);
  if (!(views ? gallery::build_views(window, s, menu) : build_first(window, s))) return 1;
  run(menu);
  return 0;
}


// The gallery's editor page: two editor widgets side by side in one band-painted window, editor 0
// with a sample in the system's language (syntax 1) and editor 1 with a shell script (syntax 2),
// the first focused with a selection over two lines. Keys, presses and drags reach them as in any
// window; it prints the colours of the roles an editor is painted in and each editor's rectangle,
// then runs the pump until its window is closed:
//   "gallery: role NAME=0xRRGGBB"
//   "gallery: widget N kind=20 x=X y=Y w=W h=H" (screen pixels)
#include "gallery_editor.h"

#include <cstring>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/conf.h"
#include "gadra/editor_model.h"
#include "gadra/editor_syntax.h"
#include "gadra/editor_view.h"
#include "gadra/focus.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "theme/roles.h"

namespace {

using namespace gadra;

constexpr uint64_t WIN_X = 20, WIN_Y = 20, WIN_W = 560, WIN_H = 360;

const char LANGUAGE_SAMPLE[] =
    "// Counts the words of a line.\n"
    "fn words(line: u8) -> u64 {\n"
    "    let mut n = 0;\n"
    "    for c in line {\n"
    "        if c == ' ' { n = n + 1; }\n"
    "    }\n"
    "    return n + 0x1;\n"
    "}\n"
    "\n"
    "pub fn main() {\n"
    "    let text = \"one two \\\"three\\\"\";\n"
    "    say(words(text));  // prints 3, the quoted word counts once\n"
    "    for i in 0..10 {\n"
    "        say(i * 0x10);\n"
    "    }\n"
    "    let done = true;\n"
    "    if done and not false { say(\"done\"); }\n"
    "    return;\n"
    "}\n"
    "\n"
    "// The end of the sample: enough lines for the vertical bar.\n"
    "fn spare() { }\n";

const char SHELL_SAMPLE[] =
    "#!/bin/sh\n"
    "# Copies every log of today.\n"
    "for f in /var/log/*.log; do\n"
    "  if test -s \"$f\"; then\n"
    "    cp \"$f\" /backup/  # keep it\n"
    "  fi\n"
    "done\n"
    "echo 'done' 42\n"
    "exit 0\n";

struct page_editor {
  uint64_t x, y, w, h, syntax;
  const char* text;
};

// Client pixels at UI scale 1.
const page_editor EDITORS[] = {
    {10, 10, 330, 340, SYNTAX_LANGUAGE, LANGUAGE_SAMPLE},
    {350, 10, 200, 340, SYNTAX_SHELL, SHELL_SAMPLE},
};

struct role_name {
  const char* name;
  uint64_t role;
};
const role_name ROLES[] = {
    {"window-text", theme::ROLE_WINDOW_TEXT},   {"text-muted", theme::ROLE_TEXT_MUTED},
    {"input-bg", theme::ROLE_INPUT_BG},         {"header-bg", theme::ROLE_HEADER_BG},
    {"select-bg", theme::ROLE_SELECT_BG},       {"accent", theme::ROLE_ACCENT},
    {"scroll-thumb", theme::ROLE_SCROLL_THUMB}, {"scroll-track", theme::ROLE_SCROLL_TRACK},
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

int64_t gallery_editor_run(uint64_t start_block) {
  const uint64_t* block = reinterpret_cast<const uint64_t*>(start_block);
  if (base::sys_arg_count(block) < 2 || std::strcmp(base::sys_arg(block, 1), "editor") != 0)
    return GALLERY_EDITOR_NOT_ASKED;
  // With the host's clipboard, so that a copy in one editor pastes in the other.
  if (!wconf_init(false, false)) return 1;
  const uint64_t s = base::surface_ui_scale();
  const uint64_t window =
      win_create(WIN_X, WIN_Y, WIN_W * s, WIN_H * s, "gallery editor", WTYPE_NORMAL);
  if (win_is_none(window)) return 1;
  widget_set_current_window(window);
  for (const role_name& r : ROLES) {
    base::sys_print_str("gallery: role ");
    base::sys_print_str(r.name);
    base::sys_print_str("=");
    print_hex(theme::role_get_colour(r.role));
    base::sys_print_newline();
  }
  editor_use_widget_view();
  uint64_t e = 0;
  for (const page_editor& p : EDITORS) {
    const uint64_t id = widget_create(KIND_EDITOR, nullptr, p.w * s, p.h * s, true);
    if (widget_is_none(id)) return 1;
    const uint64_t words[][2] = {
        {WD_X, p.x * s}, {WD_Y, p.y * s}, {WD_W, p.w * s}, {WD_H, p.h * s}, {WD_VALUE, e}};
    for (const auto& w : words) widget_set(id, w[0], w[1]);
    editor_widget_set(e, id);
    editor_state_set(e, ED_SYNTAX, p.syntax);
    editor_load(e, reinterpret_cast<const uint8_t*>(p.text), std::strlen(p.text));
    print_field("gallery: widget ", e);
    print_field(" kind=", KIND_EDITOR);
    print_field(" x=", win_get(window, WIN_SCREEN_X) + p.x * s);
    print_field(" y=", win_get(window, WIN_SCREEN_Y) + p.y * s);
    print_field(" w=", p.w * s);
    print_field(" h=", p.h * s);
    base::sys_print_newline();
    e++;
  }
  // A selection from the middle of line 2 into line 3, the cursor at its end.
  const uint64_t selection[][2] = {{ED_ANCHOR_LINE, 1},  {ED_ANCHOR_COLUMN, 3},
                                   {ED_CURSOR_LINE, 2},  {ED_CURSOR_COLUMN, 11},
                                   {ED_STICKY, EDITOR_NO_STICKY}};
  for (const auto& w : selection) editor_state_set(0, w[0], w[1]);
  widget_set_focus(editor_widget_get(0));
  while (wloop_main_open()) wloop_turn();
  return 0;
}

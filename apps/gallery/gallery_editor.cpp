// The gallery's editor page: two editor widgets side by side in one band-painted window, editor 0
// with a sample in the system's language (syntax 1) and editor 1 with a shell script (syntax 2),
// the first focused with a selection over two lines. Keys, presses and drags reach them as in any
// window; it prints the colours of the roles an editor is painted in and each editor's rectangle,
// then runs the pump until its window is closed:
//   "gallery: role NAME=0xRRGGBB"
//   "gallery: widget N kind=20 x=X y=Y w=W h=H" (screen pixels)
// With "form" as the second argument the page is the form layer's instead: one app window with
// two editor nodes (the same samples) and an image-view node of a striped picture that selects,
// run by the form layer's step; it prints the scene palette's words as the screen shows them and
// each node's rectangle:
//   "gallery: palette N=0xRRGGBB"
//   "gallery: node ID x=X y=Y w=W h=H" (screen pixels)
#include "gallery_editor.h"
#include "gallery_page.h"

#include <cstring>
#include <initializer_list>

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
#include "tarn/form/form_context.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_nodes.h"
#include "tarn/form/form_image_view.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/frame.h"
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

const gallery::role_name ROLES[] = {
    {"window-text", theme::ROLE_WINDOW_TEXT},   {"text-muted", theme::ROLE_TEXT_MUTED},
    {"input-bg", theme::ROLE_INPUT_BG},         {"header-bg", theme::ROLE_HEADER_BG},
    {"select-bg", theme::ROLE_SELECT_BG},       {"accent", theme::ROLE_ACCENT},
    {"scroll-thumb", theme::ROLE_SCROLL_THUMB}, {"scroll-track", theme::ROLE_SCROLL_TRACK},
};

// ---- the form layer's page ----

constexpr uint64_t HOST_PLAIN_WINDOW = 1;
constexpr uint64_t EDITOR_NODE_0 = 101, EDITOR_NODE_1 = 102, IMAGE_NODE = 103;
// Logical sizes of the nodes.
constexpr uint64_t NODE_W = 520, EDITOR_0_H = 150, EDITOR_1_H = 100, IMAGE_H = 70;
constexpr uint64_t PICTURE_W = 96, PICTURE_H = 48;
const uint64_t PALETTE_SHOWN[] = {1, 6, 10, 11, 14, 15};

uint8_t picture[PICTURE_W * PICTURE_H * 4];

// Three upright stripes, red, green and blue, over a white band along the top.
void make_picture() {
  for (uint64_t y = 0; y < PICTURE_H; y++)
    for (uint64_t x = 0; x < PICTURE_W; x++) {
      uint8_t* p = &picture[(y * PICTURE_W + x) * 4];
      const uint64_t stripe = x * 3 / PICTURE_W;
      const bool top = y < PICTURE_H / 6;
      p[0] = top || stripe == 0 ? 255 : 0;
      p[1] = top || stripe == 1 ? 255 : 0;
      p[2] = top || stripe == 2 ? 255 : 0;
      p[3] = 255;
    }
}

void build_form(const tarn::form_build_hook*) {
  const uint64_t root = tarn::form_content_root();
  tarn::fnode_add_editor(root, EDITOR_NODE_0, 0, NODE_W, EDITOR_0_H);
  tarn::fnode_add_editor(root, EDITOR_NODE_1, 1, NODE_W, EDITOR_1_H);
  const uint64_t slot = tarn::fnode_add_image_view(root, IMAGE_NODE, NODE_W, IMAGE_H);
  if (tarn::form_is_none(slot) || tarn::form_ctx().image_views.pixels[slot]) return;
  tarn::fnode_image_set_pixels(slot, picture, PICTURE_W, PICTURE_H);
  tarn::fnode_image_set_modes(slot, false, true);
}
const tarn::form_build_hook form_build{build_form};

void print_nodes() {
  const uint64_t window = tarn::form_window_index();
  for (uint64_t id : {EDITOR_NODE_0, EDITOR_NODE_1, IMAGE_NODE}) {
    const uint64_t n = tarn::form_find_node(id);
    gallery::print_field("gallery: node ", id);
    gallery::print_field(" x=", win_get(window, WIN_SCREEN_X) + tarn::form_node_x(n));
    gallery::print_field(" y=", win_get(window, WIN_SCREEN_Y) + tarn::form_node_y(n));
    gallery::print_field(" w=", tarn::form_node_w(n));
    gallery::print_field(" h=", tarn::form_node_h(n));
    base::sys_print_newline();
  }
}

int64_t run_form_page() {
  tarn::form_set_init_args(false, false);
  if (!tarn::form_init()) return 1;
  const uint64_t s = base::surface_ui_scale();
  make_picture();
  for (uint64_t e = 0; e < EDITOR_COUNT; e++) {
    const page_editor& p = EDITORS[e];
    tarn::editor2_state_set(e, ED_SYNTAX, p.syntax);
    tarn::editor2_load(e, reinterpret_cast<const uint8_t*>(p.text), std::strlen(p.text));
  }
  const uint64_t selection[][2] = {{ED_ANCHOR_LINE, 1},  {ED_ANCHOR_COLUMN, 3},
                                   {ED_CURSOR_LINE, 2},  {ED_CURSOR_COLUMN, 11},
                                   {ED_STICKY, EDITOR_NO_STICKY}};
  for (const auto& w : selection) tarn::editor2_state_set(0, w[0], w[1]);
  if (!tarn::form_open_window(WIN_X, WIN_Y, WIN_W * s, WIN_H * s, "gallery editor form",
                              HOST_PLAIN_WINDOW, &form_build))
    return 1;
  tarn::form_step();
  for (uint64_t i : PALETTE_SHOWN) {
    const uint32_t c = tarn::frame_theme()->palette[i];
    gallery::print_field("gallery: palette ", i);
    base::sys_print_str("=");
    gallery::print_hex((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    base::sys_print_newline();
  }
  print_nodes();
  while (tarn::form_window_open()) tarn::form_step();
  return 0;
}

}  // namespace

int64_t gallery_editor_run(uint64_t start_block) {
  const uint64_t* block = reinterpret_cast<const uint64_t*>(start_block);
  if (base::sys_arg_count(block) < 2 || std::strcmp(base::sys_arg(block, 1), "editor") != 0)
    return GALLERY_EDITOR_NOT_ASKED;
  if (base::sys_arg_count(block) >= 3 && std::strcmp(base::sys_arg(block, 2), "form") == 0)
    return run_form_page();
  // With the host's clipboard, so that a copy in one editor pastes in the other.
  if (!wconf_init(false, false)) return 1;
  const uint64_t s = base::surface_ui_scale();
  const uint64_t window =
      win_create(WIN_X, WIN_Y, WIN_W * s, WIN_H * s, "gallery editor", WTYPE_NORMAL);
  if (win_is_none(window)) return 1;
  widget_set_current_window(window);
  gallery::print_roles(ROLES);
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
    gallery::print_field("gallery: widget ", e);
    gallery::print_field(" kind=", KIND_EDITOR);
    gallery::print_field(" x=", win_get(window, WIN_SCREEN_X) + p.x * s);
    gallery::print_field(" y=", win_get(window, WIN_SCREEN_Y) + p.y * s);
    gallery::print_field(" w=", p.w * s);
    gallery::print_field(" h=", p.h * s);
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

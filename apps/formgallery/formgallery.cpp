// The form gallery: the form layer's value nodes, chips, tooltips and text area in a form window
// of 560 x 500 logical units at 10, 10, run step by step until the window is closed. At start it prints the
// theme's palette as the screen shows it and each node's box in canvas pixels,
//   formgallery: palette W=0xRRGGBB
//   formgallery: node ID x=X y=Y w=W h=H
// and after every step that answered a code
//   formgallery: code=C value=V label=[TEXT] choice=K
// with the code as a signed 32-bit number, the value stored under it (0 for no value key), the
// first slider's label and the chip group's choice. With the argument "two" a second window, a
// form instance of its own with the app's hooks, opens right of the first and is stepped in turn.
#include "base/surface.h"
#include "base/syscall.h"
#include "formgallery_page.h"
#include "formgallery_second.h"
#include "host/program.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/form_values.h"
#include "theme/scenetheme.h"

namespace {

constexpr uint64_t X = 10, Y = 10, W = 560, H = 500;
// With "two" as its argument: the second window, right of the first.
constexpr uint64_t SECOND_X = 590, SECOND_W = 240, SECOND_H = 160;
constexpr uint64_t LAUNCHER = 4;
constexpr uint64_t FIRST_LABEL = 0;  // the percent slider's label entry

void build(const tarn::form_build_hook*) { formgallery::build_page(); }
const tarn::form_build_hook BUILD{build};

void say_hex(uint32_t v) {
  char digits[9] = {};
  for (int i = 0; i < 6; i++) digits[i] = "0123456789ABCDEF"[v >> (20 - 4 * i) & 0xF];
  base::sys_print_str("0x");
  base::sys_print_str(digits);
}

// The scene theme keeps red and blue exchanged.
uint32_t on_screen(uint32_t c) { return (c & 0x00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF); }

void say_palette() {
  const theme::scenetheme* t = tarn::frame_theme();
  for (uint64_t w = 0; w < theme::SCENE_PALETTE_COUNT; w++) {
    base::sys_print_str("formgallery: palette ");
    base::sys_print_unsigned(w);
    base::sys_print_str("=");
    say_hex(on_screen(t->palette[w]));
    base::sys_print_newline();
  }
}

void say_nodes() {
  for (const uint64_t id : formgallery::PAGE_IDS) {
    const uint64_t n = tarn::form_find_node(id);
    if (tarn::form_is_none(n)) continue;
    base::sys_print_str("formgallery: node ");
    base::sys_print_unsigned(id);
    base::sys_print_str(" x=");
    base::sys_print_unsigned(tarn::form_node_x(n));
    base::sys_print_str(" y=");
    base::sys_print_unsigned(tarn::form_node_y(n));
    base::sys_print_str(" w=");
    base::sys_print_unsigned(tarn::form_node_w(n));
    base::sys_print_str(" h=");
    base::sys_print_unsigned(tarn::form_node_h(n));
    base::sys_print_newline();
  }
}

void say_code(uint64_t code) {
  base::sys_print_str("formgallery: code=");
  base::sys_print_signed(static_cast<int32_t>(code & 0xFFFFFFFF));
  base::sys_print_str(" value=");
  base::sys_print_signed(tarn::fnode_value(code));
  base::sys_print_str(" label=[");
  base::sys_print_str(tarn::fnode_slider_label_text(FIRST_LABEL));
  base::sys_print_str("] choice=");
  base::sys_print_unsigned(formgallery::chip_choice());
  base::sys_print_newline();
}

}  // namespace

int64_t program_main(uint64_t start_block) {
  const auto* block = reinterpret_cast<const uint64_t*>(start_block);
  const bool two = base::sys_arg_count(block) >= 2 && base::str_equal(base::sys_arg(block, 1), "two");
  tarn::frame_set_double_buffer(true);
  const uint64_t s = base::surface_ui_scale();
  if (!tarn::form_open_window(X, Y, W * s, H * s, "form gallery", LAUNCHER, &BUILD)) return 1;
  formgallery::register_page();
  tarn::form_step();
  say_palette();
  say_nodes();
  if (two) formgallery::open_second(SECOND_X * s, Y, SECOND_W * s, SECOND_H * s);
  while (tarn::form_window_open()) {
    if (two) formgallery::step_second();
    const uint64_t code = tarn::form_step();
    if (code == 0) continue;
    formgallery::take_code(code);
    say_code(code);
  }
  return 0;
}

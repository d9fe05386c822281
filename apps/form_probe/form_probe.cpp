// A small form program for the form layer's end-to-end test. In a 640 x 480 window at 10, 10 it
// shows a field (id 1, focused at start), a text list of 40 rows "row 0".."row 39" showing 8
// (id 2) and a button "Open" (id 3) that opens a two-button dialog, and runs steps until the
// window is closed. After every step that answered a code or changed what the line shows, it
// prints
//   formprobe: code=C field=[TEXT] focus=F first=R sel=S answer=A
// with the step's code as a signed 32-bit number, the field's text, the focused id (0 none), the
// list's first row and selected row ("none" when none), and the dialog's last answer (0 before
// the first).
#include <cstring>

#include "base/syscall.h"
#include "host/program.h"
#include "probe_form.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"

namespace {

using form_probe::BUTTON_ID;
using form_probe::FIELD_ID;
using form_probe::LIST_ID;

constexpr uint64_t X = 10, Y = 10, W = 640, H = 480;
constexpr uint64_t LAUNCHER = 4;

void build(const tarn::form_build_hook*) { form_probe::build_form(); }

const tarn::form_build_hook BUILD{build};

struct view {
  char field[tarn::FORM_FIELD_TEXT_BYTES];
  uint64_t focus, first, selected, answer;
  bool operator==(const view& o) const {
    return std::strcmp(field, o.field) == 0 && focus == o.focus && first == o.first &&
           selected == o.selected && answer == o.answer;
  }
};

view now(uint64_t answer) {
  view v{};
  std::strncpy(v.field, tarn::form_field_text(FIELD_ID), sizeof v.field - 1);
  v.focus = tarn::form_focused_id();
  v.first = tarn::form_ctx().lists.first_row[tarn::list_slot_of_id(LIST_ID)];
  v.selected = tarn::list_selected(LIST_ID);
  v.answer = answer;
  return v;
}

void say(uint64_t code, const view& v) {
  base::sys_print_str("formprobe: code=");
  base::sys_print_signed(static_cast<int32_t>(code & 0xFFFFFFFF));
  base::sys_print_str(" field=[");
  base::sys_print_str(v.field);
  base::sys_print_str("] focus=");
  base::sys_print_unsigned(v.focus);
  base::sys_print_str(" first=");
  base::sys_print_unsigned(v.first);
  base::sys_print_str(" sel=");
  if (tarn::form_is_none(v.selected))
    base::sys_print_str("none");
  else
    base::sys_print_unsigned(v.selected);
  base::sys_print_str(" answer=");
  base::sys_print_unsigned(v.answer);
  base::sys_print_newline();
}

}  // namespace

int64_t program_main(uint64_t) {
  tarn::frame_set_double_buffer(true);
  if (!tarn::form_open_window(X, Y, W, H, "form probe", LAUNCHER, &BUILD)) return 1;
  // The first step builds the scene, so that the field has a node to focus.
  tarn::form_step();
  tarn::form_focus_id(FIELD_ID);
  uint64_t answer = 0;
  view last = now(answer);
  say(0, last);
  while (tarn::form_window_open()) {
    const uint64_t code = tarn::form_step();
    if (code == BUTTON_ID) tarn::dialog_show_message("Probe", "Close this dialog?", "Yes", "No");
    if (code == tarn::FORM_DIALOG_ANSWERED) answer = tarn::dialog_take_result();
    const view v = now(answer);
    if (code == 0 && v == last) continue;
    say(code, v);
    last = v;
  }
  return 0;
}

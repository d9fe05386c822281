// The form probe run through the real host by a script, with the paint log and tracing on: its
// line after every step that answered or changed something, the paint and press lines between
// them, and screenshots of the typed field, the open dialog and the field clicked again. The
// test builds the probe's form in its own process at the same size to learn where the nodes,
// the caret and the dialog lie and which colours the theme gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/form_probe/probe_form.h"
#include "shot_fixture.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_nodes.h"

namespace {

using form_probe::BUTTON_ID;
using form_probe::FIELD_ID;
using form_probe::LIST_ID;
using form_test::on_screen;
using namespace tarn;

constexpr uint64_t W = 640, H = 480;
constexpr char TYPED[] = "fi";

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

// The number after "n=" in a paint or press line.
uint64_t count_in(const std::string& line) {
  return std::stoull(line.substr(line.find("n=") + 2));
}

struct box {
  uint64_t x, y, w, h;
  uint64_t cx() const { return x + w / 2; }
  uint64_t cy() const { return y + h / 2; }
};

box box_of(uint64_t id) {
  const uint64_t n = form_find_node(id);
  return {form_node_x(n), form_node_y(n), form_node_w(n), form_node_h(n)};
}

class StepEndToEnd : public form_test::ShotHost {
 protected:
  // The probe's form at its size, in this process; what the screenshots are checked against.
  void learn_the_form() {
    build.fn = form_probe::build_form;
    open_app(W, H);
    step_frame();
    field = box_of(FIELD_ID), list = box_of(LIST_ID), button = box_of(BUTTON_ID);
    form_focus_id(FIELD_ID);
    const scene_node* n = scene_node_of(form_tree(), form_find_node(FIELD_ID));
    text_x = static_cast<uint64_t>(scenepaint_text_x(frame_painter(), n));
    caret = form_test::caret_after(n, TYPED);
    dialog_show_message("Probe", "Close this dialog?", "Yes", "No");
    card = {dialog_x(), dialog_y(), dialog_width(), dialog_height()};
    button_row = dialog_button_row_y();
    first_button = dialog_button_x(0), second_button = dialog_button_x(1);
    dialog_button_w = dialog_button_width();
  }

  // Screen pixels of the probe's window at 10, 10, as canvas pixels.
  void read(const std::string& shot) { img = host_test::read_png(shot); }
  uint64_t count(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) const {
    return count_where(x, y, w, h, [colour](uint32_t p) { return p == colour; });
  }

  void expect_caret_after_text(const char* when) {
    SCOPED_TRACE(when);
    const uint32_t text = on_screen(theme::SCENE_TEXT);
    EXPECT_EQ(px(caret.column, caret.mid), text) << "caret column " << caret.column;
    EXPECT_EQ(px(caret.column, caret.top), text);
    const uint32_t inside = px(caret.column + 6, caret.mid);
    EXPECT_NE(inside, text);
    EXPECT_EQ(px(caret.column + 1, caret.mid), inside);
    // The two letters between the text's start and the caret, nothing of them beyond it.
    EXPECT_GT(count_where(text_x, field.y + 4, caret.column - 1 - text_x, field.h - 8,
                          [inside](uint32_t p) { return p != inside; }),
              0u);
    EXPECT_EQ(count_where(caret.column + 2, field.y + 4, 40, field.h - 8,
                          [inside](uint32_t p) { return p != inside; }),
              0u);
  }

  box field{}, list{}, button{}, card{};
  uint64_t text_x = 0;
  form_test::caret_place caret{};
  uint64_t button_row = 0, first_button = 0, second_button = 0, dialog_button_w = 0;
};

TEST_F(StepEndToEnd, ScriptedKeysWheelAndClicksThroughTheRealHost) {
  learn_the_form();
  ASSERT_LT(card.y + card.h + 60, H) << "no room below the card for the window's background";
  write_file("/etc/paintlog", "", false);
  write_file("/etc/uitrace", "", false);
  const std::string typed = root + ".typed.png", dialog = root + ".dialog.png";
  const std::string clicked = root + ".clicked.png";
  const std::string script = root + ".script", out = root + ".out";
  const auto on = [](const box& b) {
    return std::to_string(10 + b.cx()) + " " + std::to_string(10 + b.cy());
  };
  std::ofstream(script) << "wait 100\ntype " << TYPED << "\nwait 100\nshot " << typed
                        << "\nkey enter\nwait 100\nkey tab\nwait 100\nkey tab\nwait 100\n"
                           "key enter\nwait 100\nkey right\nwait 100\nkey enter\nwait 100\n"
                           "wheel "
                        << on(list) << " -2\nwait 100\nclick " << on(button)
                        << "\nwait 100\nshot " << dialog << "\nkey escape\nwait 100\nclick "
                        << on(field) << "\nwait 100\nshot " << clicked
                        << "\nclose 1\nwait 100\n";
  const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/form_probe/form_probe --root " +
                          root + " --screen 800x600 --script " + script + " >" + out + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::vector<std::string> log = lines_of(out);
  std::string whole;
  for (const std::string& l : log) whole += l + "\n";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << whole;
  EXPECT_NE(whole.find("tarnapp: canvas w=640 h=480\n"), std::string::npos) << whole;

  // The probe's lines, and what came between each and the one before it.
  std::vector<std::string> said;
  std::vector<std::vector<std::string>> before;
  std::vector<std::string> since;
  for (const std::string& l : log) {
    if (starts(l, "formprobe: ")) {
      said.push_back(l.substr(11));
      before.push_back(since);
      since.clear();
    } else if (starts(l, "tarn: ")) {
      since.push_back(l);
    }
  }
  const std::vector<std::string> expected = {
      "code=0 field=[] focus=1 first=0 sel=0 answer=0",     // the first frame
      "code=0 field=[fi] focus=1 first=0 sel=0 answer=0",   // typed
      "code=1 field=[fi] focus=1 first=0 sel=0 answer=0",   // Enter in the field
      "code=0 field=[fi] focus=2 first=0 sel=0 answer=0",   // Tab
      "code=0 field=[fi] focus=3 first=0 sel=0 answer=0",   // Tab
      "code=3 field=[fi] focus=3 first=0 sel=0 answer=0",   // Enter on the button
      "code=-3 field=[fi] focus=3 first=0 sel=0 answer=2",  // Right, Enter in the dialog
      "code=0 field=[fi] focus=3 first=6 sel=0 answer=2",   // the wheel
      "code=3 field=[fi] focus=3 first=6 sel=0 answer=2",   // the click on the button
      "code=-3 field=[fi] focus=3 first=6 sel=0 answer=2",  // Escape
      "code=0 field=[fi] focus=1 first=6 sel=0 answer=2",   // the click on the field
  };
  EXPECT_EQ(said, expected) << whole;
  ASSERT_EQ(before.size(), expected.size()) << whole;

  // Every step the probe spoke after painted first; a press is logged with the count of frames
  // painted before it, only for the two clicks.
  uint64_t painted = 0;
  for (size_t i = 0; i < before.size(); i++) {
    SCOPED_TRACE(expected[i]);
    uint64_t paints = 0, downs = 0;
    for (const std::string& l : before[i]) {
      if (starts(l, "tarn: paint n=")) {
        EXPECT_EQ(count_in(l), ++painted) << l;
        paints++;
      } else if (starts(l, "tarn: down n=")) {
        EXPECT_EQ(count_in(l), painted) << l;
        downs++;
      }
    }
    EXPECT_GT(paints, 0u);
    EXPECT_EQ(downs, i == 8 || i == 10 ? 1u : 0u);
  }

  // The typed letters and the caret after them.
  read(typed);
  expect_caret_after_text("typed");

  // The card at its box over the form, the focus ring around its first button, and the window's
  // own background far below every node.
  read(dialog);
  const uint32_t raised = on_screen(theme::SCENE_RAISED), window = on_screen(theme::SCENE_WINDOW);
  EXPECT_EQ(px(card.x + 6, card.cy()), raised);
  EXPECT_EQ(px(card.x + card.w - 7, card.cy()), raised);
  EXPECT_EQ(px(card.cx(), card.y + 6), raised);
  EXPECT_EQ(px(20, H - 20), window);
  EXPECT_EQ(px(W - 20, H - 20), window);
  const uint64_t row_mid = button_row + 18;
  const uint32_t text = on_screen(theme::SCENE_TEXT), accent = on_screen(theme::SCENE_ACCENT);
  EXPECT_GT(count(first_button - 4, row_mid - 4, 4, 8, text), 0u) << "no ring at the first button";
  EXPECT_EQ(count(second_button - 4, row_mid - 4, 4, 8, text), 0u);
  EXPECT_NE(px(second_button + 1, row_mid), accent) << "the second button shows the focus";

  // The dialog gone, the field focused again with its text and caret as before.
  read(clicked);
  EXPECT_EQ(count(card.x, card.y, card.w, card.h, raised), 0u);
  expect_caret_after_text("clicked");

  for (const std::string& f : {typed, dialog, clicked, script, out}) std::filesystem::remove(f);
}

}  // namespace

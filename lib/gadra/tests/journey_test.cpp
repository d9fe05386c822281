// A whole program on the widget library driven by a script through the emulated host, tracing:
// window A has its own buffer and one canvas that takes Tab; window B is painted band by band
// and holds a text field, a button, a checkbox, a list of five rows and a canvas; a tooltip-type
// window C sits beside them. The program prints the activations, the canvas events it takes,
// the focus, the field's text and each window's active state as they change, draws a marker in
// A at each press there, and returns 0 once its main window B is closed. A listening consumer
// sees B's widgets as the input left them, and a shot shows A's markers and B's canvas.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "gadra/canvas.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/widgets.h"
#include "host/script.h"
#include "host/settings.h"
#include "loop_fixture.h"

namespace {

using namespace gadra;

// The shot is compared pixel for pixel with this colour and the marker's, so the two must stay
// different from each other.
constexpr uint32_t A_BACKGROUND = 0x204060;
constexpr uint32_t MARKER = 0xFFD000;
constexpr uint64_t MARKER_SIDE = 4;

struct rect {
  uint64_t x, y, w, h;
};

class Journey : public gadra_test::GadraHostTest {
 protected:
  // The loop's and the events' state outlives a test object, so both are cleared here, before the
  // base fixture takes down what lies under them.
  void TearDown() override {
    loop_forget_for_tests();
    events_forget_for_tests();
    GadraHostTest::TearDown();
  }

  // Writes each line with one raw system call instead of stdio, so no buffer can hold it back. The
  // prefix is what journey_lines later picks the program's lines out by.
  void say(const std::string& line) {
    const std::string text = "journey: " + line + "\n";
    base::sys_trap3(base::NR_WRITE, 1, base::sys_word(text.data()), text.size());
  }
  // The widget's rectangle on the screen.
  rect on_screen(uint64_t id) const {
    const uint64_t window = widget_get(id, WD_WINDOW);
    return {win_screen_x(window) + widget_get(id, WD_X), win_screen_y(window) + widget_get(id, WD_Y),
            widget_get(id, WD_W), widget_get(id, WD_H)};
  }
  static std::string at(uint64_t x, uint64_t y) { return std::to_string(x) + " " + std::to_string(y); }
  // The middle of the widget as script text. The 100 by 60 canvas in B gives the point 50, 30
  // inside it, which is what the wheel event must report.
  std::string centre(uint64_t id) const {
    const rect r = on_screen(id);
    return at(r.x + r.w / 2, r.y + r.h / 2);
  }

  void open_windows() {
    ASSERT_TRUE(wconf_init(false, false));
    // The switch applies to windows created after it, so it is turned on for A alone and off again
    // before B, which has to be painted in bands.
    win_want_own_buffer(true);
    a = win_create(20, 20, 200, 150, "A", WTYPE_NORMAL);
    win_want_own_buffer(false);
    ASSERT_FALSE(win_is_none(a));
    a_pixels = win_own_buffer(a);
    ASSERT_NE(a_pixels, nullptr);
    for (uint64_t i = 0; i < 200 * 150; i++) a_pixels[i] = A_BACKGROUND;
    widget_begin_column(a, 0, 0, 200, 150, 0, 0);
    // The canvas covers the whole window and uses the window's own buffer as its pixels, so what
    // draw_marker writes is already in the window's memory.
    canvas_a = widget_create_canvas(a_pixels, 200, 150);
    widget_end_container();
    // Without this switch Tab would move the focus on instead of reaching the canvas as a key, and
    // the expected key list below ends its first part with a Tab.
    wevent_set_canvas_tab(true);

    b = win_create(260, 20, 300, 400, "B", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(b));
    // Margin and gap are both 8, so the field sits at y 8, the button at 8 + 28 + 8 = 44, the
    // checkbox at 80 and the list at 112. The records expected from the consumer's dump repeat
    // these numbers.
    widget_begin_column(b, 0, 0, 300, 400, 8, 8);
    // The field edits field_text in place. That lets run() notice typing by comparing the array,
    // and it needs the capacity set next to keep typing within the 64 bytes.
    field = widget_create(KIND_TEXT_FIELD, field_text, 200, 28, true);
    widget_set(field, WD_CAPACITY, sizeof field_text);
    button = widget_create(KIND_BUTTON, "Go", 80, 28, true);
    box = widget_create(KIND_CHECKBOX, "Check", 120, 24, true);
    list = widget_create(KIND_LIST, "one\ntwo\nthree\nfour\nfive\n", 200, 120, true);
    widget_set(list, WD_LINES, 5);
    // The canvas is handed a pointer into this vector, so the vector is a member and must not be
    // resized while B is open.
    b_pixels.assign(100 * 60, 0x30A050);
    canvas_b = widget_create_canvas(b_pixels.data(), 100, 60);
    widget_end_container();

    c = win_create(20, 300, 80, 30, "C", WTYPE_TOOLTIP);
    ASSERT_FALSE(win_is_none(c));
    wloop_allow_sleep();
  }

  // The screen y of a list row's middle.
  uint64_t list_row_y(uint64_t row) const {
    const rect r = on_screen(list);
    // Tries the list's pixel lines from the top, in window coordinates, until the hit test names
    // the row. The result is that first line moved to screen coordinates plus 6, to land inside
    // the row and not on its edge.
    for (uint64_t y = widget_get(list, WD_Y); y < widget_get(list, WD_Y) + r.h; y++) {
      if (wevent_list_row_at(list, y) == row) return y - widget_get(list, WD_Y) + r.y + 6;
    }
    // A recorded failure does not stop the test, so the caller goes on with a y of 0.
    ADD_FAILURE() << "no row " << row;
    return 0;
  }

  void take_canvas_events(uint64_t canvas) {
    canvas_event e{};
    // Empties the canvas's queue, since one turn of the loop may bring several events.
    while (wevent_take_for(canvas, &e)) {
      // For pointer events the value packs x above the low 16 bits and y in them: a press at 40,
      // 30 arrives as 40 * 65536 + 30. For a key the value is the key code, and x and y are not
      // used.
      const uint64_t x = e.value >> 16, y = e.value & 0xFFFF;
      // The flags are read as a signed 16-bit number so that a wheel turn of -3 prints as -3 and
      // not as 65533.
      say("canvas id=" + std::to_string(canvas) + " type=" + std::to_string(e.type) +
          (e.type == CANVAS_KEY ? " key=" + std::to_string(e.value) : " at=" + at(x, y)) +
          " flags=" + std::to_string(static_cast<int16_t>(e.flags)));
      if (canvas == canvas_a && e.type == CANVAS_PRESS) draw_marker(x, y);
    }
  }
  void draw_marker(uint64_t x, uint64_t y) {
    // Both loops stop at the canvas's edges: a press at x 198 colours columns 198 and 199 and does
    // not run on into the next row.
    for (uint64_t dy = 0; dy < MARKER_SIDE && y + dy < 150; dy++) {
      for (uint64_t dx = 0; dx < MARKER_SIDE && x + dx < 200; dx++) {
        a_pixels[(y + dy) * 200 + x + dx] = MARKER;
      }
    }
    damage_widget_part(canvas_a, x, y, x + MARKER_SIDE, y + MARKER_SIDE);
  }

  // The program's loop; its status.
  int run() {
    // The starting focus and text are taken before the first turn, so just later changes are
    // printed. The active flags start as false, so a window that is already active is reported
    // after the first turn.
    uint64_t focus = widget_focused();
    std::string text = field_text;
    bool active[3] = {};
    while (wloop_main_open()) {
      const uint64_t w = wloop_turn();
      if (!widget_is_none(w)) {
        say("act id=" + std::to_string(w) + " code=" + std::to_string(wevent_last_code()) +
            " value=" + std::to_string(wevent_activation_value()));
      }
      // A's queue is emptied before B's, so lines printed in one turn are in canvas order, not in
      // order of arrival.
      take_canvas_events(canvas_a);
      take_canvas_events(canvas_b);
      if (widget_focused() != focus) {
        focus = widget_focused();
        say("focus " + std::to_string(focus));
      }
      // The check runs once a turn, so several keystrokes handled in one turn give a single line
      // with the final text.
      if (text != field_text) {
        text = field_text;
        say("text [" + text + "]");
      }
      const uint64_t windows[3] = {a, b, c};
      for (int i = 0; i < 3; i++) {
        // The handle is tested first, so a closed window counts as inactive without being asked,
        // and one that was active gets its closing 0 line.
        const bool now = win_handle(windows[i]) != 0 && win_is_active(windows[i]);
        if (now == active[i]) continue;
        active[i] = now;
        say(std::string("active ") + "ABC"[i] + "=" + (now ? "1" : "0"));
      }
    }
    return 0;
  }

  uint64_t a = WIN_NONE, b = WIN_NONE, c = WIN_NONE;
  uint64_t canvas_a = WIDGET_NONE, canvas_b = WIDGET_NONE;
  uint64_t field = WIDGET_NONE, button = WIDGET_NONE, box = WIDGET_NONE, list = WIDGET_NONE;
  uint32_t* a_pixels = nullptr;
  std::vector<uint32_t> b_pixels;
  char field_text[64] = {};
};

// A file that can't be opened reads as an empty string, so a missing dump shows up as a failed
// comparison, not as a crash.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The program's own lines, in order.
std::vector<std::string> journey_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // The recorded output also carries the library's own trace lines, which are dropped here. 9 is
    // the length of the prefix.
    if (line.rfind("journey: ", 0) == 0) lines.push_back(line.substr(9));
  }
  return lines;
}

// Compares whole lines, so an expected value of 1 is not satisfied by a line that ends in 10.
bool has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// The pointer shape in a window dump.
std::string pointer_of(const std::string& dump) {
  const size_t at = dump.find("pointer ");
  return at == std::string::npos ? "?" : dump.substr(at + 8, dump.find('\n', at) - at - 8);
}

TEST_F(Journey, ScriptedInputReachesEveryWidgetAndTheProgramEndsWithItsMainWindow) {
  write_file("/etc/uitrace", "", false);
  gadra_test::gate_recorder gate;
  open_windows();
  const std::string dump = root + ".windows";
  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const std::string shot = std::string(SM_BINARY_DIR) + "/gallery/journey.png";
  // The script's coordinates and the pixels looked up in the shot both come from these rectangles,
  // so the windows must stay where they are during the run.
  const rect ra = on_screen(canvas_a), rb = on_screen(canvas_b);
  const std::string letters(100, 'q');
  std::string script = "wait 20\n";
  // The click gives A's canvas the focus, so the keys and the burst of letters that follow go
  // there.
  script += "click " + at(ra.x + 40, ra.y + 30) + "\nwait 20\n";
  script += "type ab\nkey up\nkey escape\nkey tab\nwait 60\n";
  script += "type " + letters + "\nwait 60\n";
  script += "click " + at(ra.x + 120, ra.y + 90) + "\nwait 60\n";
  script += "click " + centre(field) + "\nwait 20\n";
  // The é takes two bytes in UTF-8 and Left must step over both: X then lands between a and é,
  // giving the bytes 61 58 C3 A9.
  script += "type aé\nkey left\ntype X\nwait 60\n";
  script += "key tab\nkey enter\nwait 60\nkey tab\nkey space\nwait 60\n";
  const std::string row2 = at(on_screen(list).x + 20, list_row_y(2));
  script += "click " + row2 + "\nwait 500\nclick " + row2 + "\nwait 60\n";
  const std::string tree = root + ".a11y";
  // The export asks the host now and then, counted in turns, whether a consumer listens.
  script += "consumer on\nwait 1100\ndump-a11y " + tree + "\nwait 20\n";
  script += "wheel " + centre(canvas_b) + " -3\nwait 20\n";
  // The button goes down inside B's canvas and comes up 30 pixels to its left. The release still
  // belongs to the canvas, with x held at 0, hence the expected point 0, 10.
  script += "press " + centre(canvas_b) + "\nwait 20\nrelease " + at(rb.x - 30, rb.y + 10) +
            "\nwait 20\n";
  for (const uint64_t over : {field, list}) {
    script += "move " + centre(over) + "\nwait 20\ndump-windows " + dump + std::to_string(over) +
              "\nwait 20\n";
  }
  script += "move " + at(ra.x + 100, ra.y + 100) + "\nwait 20\ndump-windows " + dump + "A\n";
  // The shot has to come before the closes, while B's canvas is still on the screen.
  script += "wait 60\nshot " + shot + "\nwait 20\n";
  // C goes first to show that closing a side window leaves the loop running; closing B then ends
  // it.
  script += "close 3\nwait 60\nclose 2\nwait 60\n";
  ASSERT_TRUE(host::script_load_text(script.c_str()));
  host::script_set_end_handler([] {});
  host::script_start();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(win_handle(c), 0u);
  EXPECT_EQ(win_handle(b), 0u) << "the program ran on past C's close to B's";
  EXPECT_NE(win_handle(a), 0u);
  const std::vector<std::string> lines = journey_lines(gate.output());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  SCOPED_TRACE(all);

  const std::string a_id = std::to_string(canvas_a), b_id = std::to_string(canvas_b);
  EXPECT_TRUE(has(lines, "canvas id=" + a_id + " type=1 at=40 30 flags=1"));
  std::vector<uint64_t> a_keys;
  const std::string key_line = "canvas id=" + a_id + " type=4 key=";
  for (const std::string& l : lines) {
    // stoull stops at the space before the flags, so the code alone is read.
    if (l.rfind(key_line, 0) == 0) a_keys.push_back(std::stoull(l.substr(key_line.size())));
  }
  std::vector<uint64_t> want_keys = {'a', 'b', KEY_UP, KEY_ESCAPE, '\t'};
  want_keys.insert(want_keys.end(), 100, 'q');
  EXPECT_EQ(a_keys, want_keys) << "canvas-Tab on, the lone Escape, and a burst of 100 whole";
  EXPECT_TRUE(has(lines, "text [aX\xc3\xa9]"));
  const auto act = [](uint64_t id, uint64_t code, uint64_t value) {
    return "act id=" + std::to_string(id) + " code=" + std::to_string(code) +
           " value=" + std::to_string(value);
  };
  EXPECT_TRUE(has(lines, act(button, WCODE_BUTTON, 0))) << "Tab to the button, Enter";
  EXPECT_TRUE(has(lines, act(box, WCODE_CHECKBOX, 1))) << "Tab to the checkbox, Space";
  EXPECT_TRUE(has(lines, act(list, WCODE_ROW, 2))) << "two clicks on row 2, 500 ms apart";
  // This is the library's own trace line, which journey_lines filters out, so the raw output is
  // searched.
  EXPECT_NE(gate.output().find("gadra: focus id="), std::string::npos);
  // The consumer sees B as the program left it: the field's text, the box checked, the list
  // focused on its activated row.
  const std::string b_tree = slurp(tree);
  for (const std::string& record :
       {"  text id=" + std::to_string(field) + " flags=enabled,focusable box=8,8,200,28 value=0 "
        "name=[aX\xc3\xa9]",
        "  checkbox id=" + std::to_string(box) + " flags=enabled,focusable,checked " +
            "box=8,80,120,24 value=1 name=[Check]",
        "  list id=" + std::to_string(list) + " flags=enabled,focusable,focused " +
            "box=8,112,200,120 value=2 name=[]"}) {
    // The newline is part of the search, so a record with anything more after its last field does
    // not match.
    EXPECT_NE(b_tree.find(record + "\n"), std::string::npos) << record << "\nin\n" << b_tree;
  }
  std::remove(tree.c_str());
  EXPECT_TRUE(has(lines, "canvas id=" + b_id + " type=5 at=50 30 flags=-3")) << "the wheel";
  EXPECT_TRUE(has(lines, "canvas id=" + b_id + " type=2 at=0 10 flags=0"))
      << "a release left of the canvas";
  EXPECT_EQ(pointer_of(slurp(dump + std::to_string(field))), "1") << "over the field";
  EXPECT_EQ(pointer_of(slurp(dump + std::to_string(list))), "2") << "over the list";
  EXPECT_EQ(pointer_of(slurp(dump + "A")), "0") << "over A's canvas";

  const host_test::image img = host_test::read_png(shot);
  ASSERT_EQ(img.width, 640u);
  // The press at 40, 30 colours 40 to 43 by 30 to 33, so the pixel one step in from its corner
  // must be marked.
  EXPECT_EQ(img.at(ra.x + 41, ra.y + 31), MARKER) << "the first press's marker";
  EXPECT_EQ(img.at(ra.x + 121, ra.y + 91), MARKER) << "the second press's marker";
  EXPECT_EQ(img.at(ra.x + 10, ra.y + 10), A_BACKGROUND);
  EXPECT_EQ(img.at(rb.x + 5, rb.y + 5), 0x30A050u) << "B's canvas painted through the band";
  for (const auto& f : {dump + std::to_string(field), dump + std::to_string(list), dump + "A"}) {
    std::remove(f.c_str());
  }
}

}  // namespace

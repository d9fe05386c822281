// A form-layer app's life on the emulated host: start, the first rebuild and paint, focus and a
// held press across rebuilds, the window wrappers as the host's window dump shows them, and the
// paint log line.
#include <fstream>
#include <sstream>

#include "gadra/a11y.h"
#include "host/windows.h"
#include "life_fixture.h"
#include "tarn/form/form_a11y.h"

namespace {

using form_test::LifeHost;
using gadra_test::gate_recorder;
using namespace tarn;

constexpr uint64_t W = 320, H = 240;
constexpr uint32_t FIELD_ID = 5, OTHER_ID = 6, BUTTON_ID = 7;

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(LifeHost, FirstRebuildAndPaintCountOne) {
  uint64_t builds = 0;
  build.fn = [&] {
    builds++;
    control(NODE_BUTTON, BUTTON_ID, "Run", 80, 28);
  };
  open_app(W, H);
  const form_context& c = form_ctx();
  EXPECT_EQ(c.rebuild_pending, 1);
  EXPECT_EQ(builds, 0u);  // started, nothing built or painted
  EXPECT_EQ(gadra::a11y_fill_hook_cell(), form_a11y_fill_cell());
  EXPECT_EQ(gadra::a11y_act_hook_cell(), form_a11y_act_cell());
  step_frame();
  EXPECT_EQ(builds, 1u);
  EXPECT_EQ(c.build_count, 1u);
  EXPECT_EQ(c.paint_count, 1u);
  EXPECT_EQ(c.rebuild_pending, 0);
  EXPECT_FALSE(input_needs_redraw(dispatcher()));
  // The root column with its 8-unit padding puts the button at 8, 8 and stretches it across.
  const uint64_t button = form_find_node(BUTTON_ID);
  EXPECT_EQ(scene_parent(tree(), button), form_content_root());
  EXPECT_EQ(form_node_x(button), 8u);
  EXPECT_EQ(form_node_y(button), 8u);
  EXPECT_EQ(form_node_w(button), W - 16);
}

TEST_F(LifeHost, InitSetsDefaultsOnceAndRetriesTheLibrarysStart) {
  screen(640, 480);
  {
    // The surface cannot ask the host for the screen: the library's start fails.
    gate_recorder no_surface([](const test::host_call& c) {
      return c.nr == base::CALL_DISPLAY ? int64_t{-22} : test::PASS_ON;
    });
    base::surface_forget_for_tests();
    EXPECT_FALSE(form_open_window(10, 10, W, H, "Life", form_test::LAUNCHER, &build));
  }
  EXPECT_EQ(gadra::win_count(), 0u);  // nothing opened after the failed start
  EXPECT_EQ(form_ctx().fields.caret_visible, 1);
  form_ctx().fields.caret_visible = 0;
  EXPECT_TRUE(form_init());
  EXPECT_EQ(form_ctx().fields.caret_visible, 0);  // defaults not set again
  EXPECT_TRUE(form_init());
}

// Focus and a field-like node rebuilt: what the focus manager and the node say afterwards.
struct refocus_case {
  const char* what;
  uint32_t focused_id;  // focused before the rebuild (0: the id-less node)
  bool keep_id;         // the rebuild makes a node of that id again
  bool caretold;
  bool want_focused;  // a node has the focus after the rebuild
  bool want_flag;     // and carries the focused flag
};

TEST_F(LifeHost, FocusFollowsItsIdAcrossARebuild) {
  const refocus_case cases[] = {
      {"same id", FIELD_ID, true, false, true, true},
      {"vanished id", FIELD_ID, false, false, false, false},
      {"id 0", 0, true, false, false, false},
      // The debug switch keeps the old index: the manager names the node, which lacks the flag.
      {"caretold", FIELD_ID, true, true, true, false},
  };
  for (const refocus_case& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    if (k.caretold) write_file(FORM_CARETOLD_FILE, "", false);
    bool keep = true;
    build.fn = [&] {
      control(NODE_BUTTON, 0, "plain", 80, 28);
      if (keep) control(NODE_TEXT_FIELD, FIELD_ID, "text", 120, 28);
      control(NODE_BUTTON, OTHER_ID, "other", 80, 28);
    };
    open_app(W, H, false);
    step_frame();
    const uint64_t target = k.focused_id ? form_find_node(k.focused_id) : 1;
    ASSERT_FALSE(form_is_none(target));
    focus_set(focus(), static_cast<int64_t>(target));
    ASSERT_EQ(input_focused_index(dispatcher()), target);
    keep = k.keep_id;
    form_request_rebuild();
    step_frame();
    const uint64_t now = input_focused_index(dispatcher());
    EXPECT_EQ(!scene_is_none(now), k.want_focused) << now;
    EXPECT_EQ(form_focused_id(), k.want_focused ? k.focused_id : 0);
    if (k.want_focused) {
      EXPECT_EQ(now, form_find_node(k.focused_id));
      EXPECT_EQ(node_is_focused(scene_node_of(tree(), now)), k.want_flag);
    }
    for (uint64_t i = 0; i < scene_node_count(tree()); i++) {
      if (i != now) {
        EXPECT_FALSE(node_is_focused(scene_node_of(tree(), i))) << i;
      }
    }
  }
}

TEST_F(LifeHost, PressHeldOverARebuildIsReplayedOnlyWithThePointerInside) {
  struct replay_case {
    const char* what;
    int64_t dx;  // pointer from the button's right end
    bool want_pressed;
  };
  for (const replay_case& k :
       {replay_case{"inside", -1, true}, replay_case{"at the end", 0, false}}) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    build.fn = [&] { control(NODE_BUTTON, BUTTON_ID, "Hold", 80, 28); };
    open_app(W, H, false);
    step_frame();
    uint64_t b = form_find_node(BUTTON_ID);
    const uint64_t x = form_node_x(b) + 10, y = form_node_y(b) + 10;
    input_pointer_move(dispatcher(), static_cast<double>(x), static_cast<double>(y));
    input_button(dispatcher(), 1, static_cast<double>(x), static_cast<double>(y));
    ASSERT_EQ(focus_pressed(focus()), static_cast<int64_t>(b));
    form_request_rebuild();
    step_frame();
    EXPECT_EQ(form_press_replay_id_for_tests(), BUTTON_ID);
    b = form_find_node(BUTTON_ID);
    form_context& c = form_ctx();
    c.keys.pointer_x =
        static_cast<uint64_t>(static_cast<int64_t>(form_node_x(b) + form_node_w(b)) + k.dx);
    c.keys.pointer_y = y;
    form_replay_press();
    EXPECT_EQ(form_press_replay_id_for_tests(), 0u);
    EXPECT_EQ(focus_pressed(focus()) == static_cast<int64_t>(b), k.want_pressed);
    EXPECT_EQ(node_is_pressed(scene_node_of(tree(), b)), k.want_pressed);
  }
}

TEST_F(LifeHost, WindowWrappersReachTheHost) {
  open_app(W, H, false);
  step_frame();
  EXPECT_EQ(form_window_index(), frame_window());
  EXPECT_EQ(form_window_handle(), gadra::win_handle(frame_window()));
  EXPECT_TRUE(form_window_open());
  EXPECT_TRUE(form_window_active());  // a new window is active at once
  EXPECT_GE(form_set_title("Start menu"), 0);
  form_set_window_prop4(true);
  // Hiding repaints nothing; showing asks for a frame.
  form_set_window_hidden(true);
  EXPECT_FALSE(input_needs_redraw(dispatcher()));
  const std::string dump = root + "/windows.txt";
  ASSERT_TRUE(host::windows_dump(dump.c_str()));
  const std::string hidden = slurp(dump);
  EXPECT_NE(hidden.find("hidden=1"), std::string::npos) << hidden;
  EXPECT_NE(hidden.find("prop4=1"), std::string::npos) << hidden;
  EXPECT_NE(hidden.find("[Start menu]"), std::string::npos) << hidden;
  form_set_window_hidden(false);
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  ASSERT_TRUE(host::windows_dump(dump.c_str()));
  EXPECT_NE(slurp(dump).find("hidden=0"), std::string::npos) << slurp(dump);
}

TEST_F(LifeHost, RequestsSetTheirFlags) {
  open_app(W, H, false);
  step_frame();
  form_request_repaint();
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  EXPECT_EQ(form_ctx().rebuild_pending, 0);
  input_end_frame(dispatcher());
  form_request_rebuild();
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  EXPECT_EQ(form_ctx().rebuild_pending, 1);
}

TEST_F(LifeHost, PaintLogLineCountsFramesAndChangedWords) {
  write_file("/etc/paintlog", "", false);
  open_app(W, H, false);
  for (uint64_t n = 1; n <= 2; n++) {
    gate_recorder gate;
    step_frame();
    const std::string out = gate.output();
    const std::string head = "tarn: paint n=" + std::to_string(n) + " ms=";
    const size_t at = out.find(head);
    ASSERT_NE(at, std::string::npos) << out;
    size_t end = at + head.size();
    const size_t digits = end;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') end++;
    EXPECT_GT(end, digits) << out;
    EXPECT_EQ(out.substr(end), " chg=" + std::to_string(frame_changed_words()) + "\n") << out;
  }
}

}  // namespace

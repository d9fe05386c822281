// The caret of a focused text field on the emulated host, its time moved on by the script's
// waits: when it blinks, how restarts hold it, the host's steady switch and the toggle lines.
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "gadra_fixture.h"
#include "host/clock.h"
#include "host/script.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

constexpr uint64_t MS = 1000000;

class Caret : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    window = win_create(10, 10, 200, 100, "caret", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(window));
    field = widget_create(KIND_TEXT_FIELD, "text", 120, 24, true);
    ASSERT_EQ(widget_focused(), field);
    // Without a container the field is never placed: give it its place by hand.
    widget_set(field, WD_X, 8);
    widget_set(field, WD_Y, 8);
    widget_set(field, WD_W, 120);
    widget_set(field, WD_H, 24);
    undamage();
  }
  // The library's start, as far as the caret sees it.
  void start(bool tracing, bool blink_file) {
    if (blink_file) write_file("/etc/uiblink", "", false);
    wconf_set_trace(tracing);
    wconf_caret_setup();
  }
  void undamage() { win_set(window, WIN_DAMAGE_COUNT, 0); }
  bool damaged() const { return win_get(window, WIN_DAMAGE_COUNT) != 0; }
  // Host time moves on by ms, then one pump turn ticks the caret.
  void turn(uint64_t ms) {
    host::clock_sleep_ns(ms * MS);
    wconf_caret_tick();
  }
  uint64_t window = WIN_NONE, field = WIDGET_NONE;
};

TEST_F(Caret, TracingWithoutTheBlinkFileNeverToggles) {
  start(true, false);
  EXPECT_FALSE(wconf_caret_blinks());
  gate_recorder gate;
  for (int i = 0; i < 6; i++) turn(500);
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_FALSE(damaged());
  EXPECT_EQ(gate.writes(), std::vector<std::string>{});
}

TEST_F(Caret, BlinkFileTogglesEvery500MsAndTracesEachToggle) {
  start(true, true);
  ASSERT_TRUE(wconf_caret_blinks());
  gate_recorder gate;
  const std::string pid = std::to_string(base::sys_trap1(base::NR_GETPID, 0));
  turn(499);
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_FALSE(damaged());
  turn(1);
  EXPECT_FALSE(wconf_caret_visible());
  EXPECT_TRUE(damaged());
  undamage();
  turn(499);
  EXPECT_FALSE(damaged());
  turn(1);
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_TRUE(damaged());
  EXPECT_EQ(gate.writes(), (std::vector<std::string>{"gadra: caret vis=0 n=1 pid=" + pid + "\n",
                                                     "gadra: caret vis=1 n=2 pid=" + pid + "\n"}));
}

TEST_F(Caret, RestartsCloserThanTheBlinkKeepItVisible) {
  start(false, false);
  turn(500);
  ASSERT_FALSE(wconf_caret_visible());
  undamage();
  wconf_caret_restart();  // a key: the hidden caret shows at once
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_TRUE(damaged());
  for (int i = 0; i < 10; i++) {
    turn(100);
    wconf_caret_restart();
    EXPECT_TRUE(wconf_caret_visible()) << i;
  }
}

TEST_F(Caret, SteadyCaretStopsTheTogglesAndShowsAHiddenOne) {
  start(false, false);
  host::script_set_end_handler([] {});  // the test goes on past the script's end
  ASSERT_TRUE(host::script_load_text("wait 700\ncaret steady\nwait 1000\ncaret blink\n"));
  host::script_start();
  turn(500);  // hidden, before the host asks
  ASSERT_FALSE(wconf_caret_visible());
  undamage();
  turn(500);  // steady now: shown and damaged
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_TRUE(damaged());
  undamage();
  turn(500);
  EXPECT_TRUE(wconf_caret_visible());
  EXPECT_FALSE(damaged());
  turn(500);  // blinking again
  EXPECT_FALSE(wconf_caret_visible());
  EXPECT_TRUE(damaged());
}

TEST_F(Caret, OnlyATextFieldOrEditorBlinks) {
  start(false, false);
  widget_set(field, WD_KIND, KIND_BUTTON);
  turn(500);
  EXPECT_TRUE(wconf_caret_visible());
  widget_set(field, WD_KIND, KIND_EDITOR);
  turn(0);
  EXPECT_FALSE(wconf_caret_visible());
}

}  // namespace

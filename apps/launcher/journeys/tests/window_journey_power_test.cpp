// The power menu from the desktop's power key (F12): "Shut down" asks, Cancel keeps the machine
// on, asked again and confirmed the launcher hands the command over, and half a second later the
// host syncs and powers off, ending the run with status 0.
#include "window_journey_fixture.h"

namespace {

using window_journey::step;

class WindowJourneyPower : public window_journey::WindowJourney {};

// The host time of the first line starting with prefix (its "t=").
uint64_t time_of(const test::run_result& r, const std::string& prefix) { return r.number(prefix, " t="); }

TEST_F(WindowJourneyPower, CancelThenConfirmPowersOff) {
  // The question's focus starts on Cancel: one step left reaches the action button.
  const std::vector<step> steps = {
      {{}, "", "launcher: ready", false},
      {{"key", "F12"}, "power\n", "launcher: energie auf", true, "The power key opens the power menu"},
      {{"key", "Return"}, "key enter\n", "launcher: energie frage=1", true, "Shut down asks first"},
      {{"key", "Return"}, "key enter\n", "launcher: energie abbruch"},
      {{"key", "F12"}, "power\n", "launcher: energie auf", false},
      {{"key", "Return"}, "key enter\n", "launcher: energie frage=1", false},
      {{"key", "Left", "Return"}, "key left\nkey enter\nwait 1500\n", "host: power off t=", false},
  };
  const window_journey::journey_result r = walk("power", "", steps, true);
  EXPECT_EQ(r.status, 0) << r.window.log;
  EXPECT_EQ(test::slurp(window_root() + "/run/svc.cmd"), "shutdown\n");
  EXPECT_TRUE(in_order(r.window, {"host: create /run/svc.cmd t=", "launcher: energie tat ", "host: sync t=",
                                  "host: power off t="}));
  EXPECT_GE(time_of(r.window, "host: sync"), time_of(r.window, "host: create /run/svc.cmd") + 500) << r.window.log;
}

}  // namespace

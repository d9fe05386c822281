// Opening the launcher in the desktop window: the first frame, Escape hiding it, Super and the
// start square bringing it back, closing the desktop window ending the run; started hidden, the
// power key shows it with its power menu open.
#include "window_journey_fixture.h"

namespace {

using window_journey::loop_line;
using window_journey::step;

class WindowJourneyOpen : public window_journey::WindowJourney {};

TEST_F(WindowJourneyOpen, EscapeHidesSuperAndTheStartSquareBringItBack) {
  const std::string x = std::to_string(window_journey::START_X), y = std::to_string(window_journey::START_Y);
  const std::vector<step> steps = {
      {{}, "", "launcher: ready", true, "The first frame in the desktop window"},
      {{"key", "Escape"}, "key escape\n", "launcher: zugemacht"},
      // The start key activates the launcher's window, as the script's focus does.
      {{"key", "super"}, "focus 1\n", loop_line(true)},
      {{"key", "Escape"}, "key escape\n", "launcher: zugemacht"},
      {{"mousemove", "--window", "WIN", x, y, "click", "1"}, "click " + x + " " + y + "\n", loop_line(true)},
  };
  const window_journey::journey_result r = walk("open", "", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
}

TEST_F(WindowJourneyOpen, StartedHiddenThePowerKeyShowsItWithThePowerMenu) {
  const std::vector<step> steps = {
      {{}, "", "launcher: versteckt"},
      {{"key", "F12"}, "power\n", "launcher: einschalttaste"},
      {{}, "", "launcher: energie auf", true, "Started hidden, the power key shows the launcher with its power menu"},
  };
  const window_journey::journey_result r = walk("hidden", "versteckt", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
}

}  // namespace

// The list style in the desktop window: 440 x 452 above the taskbar, "fi" typed, the pointer
// over the third row and a primary click starting it.
#include "window_journey_fixture.h"

namespace {

using window_journey::step;

class WindowJourneyList : public window_journey::WindowJourney {};

TEST_F(WindowJourneyList, AQueryAndAClickOnItsThirdRow) {
  write_both("/etc/startmenu.conf", "style=list\n");
  // The list window stands at (8, 268); its rows from y 84 in it, 52 high, the third at 188.
  const std::string x = std::to_string(8 + 8 + 100), y = std::to_string(268 + 84 + 2 * 52 + 20);
  const std::vector<step> steps = {
      {{}, "", "launcher: geom x=8 y=268 w=440 h=452 ", true, "The list style in the desktop window"},
      {{"type", "fi"}, "type fi\n", "launcher: rows ", true, "\"fi\" typed in the list style"},
      {{"mousemove", "--window", "WIN", x, y}, "move " + x + " " + y + "\n", ""},
      {{"click", "1"}, "click " + x + " " + y + "\n", "launcher: start /apps/store.kpa/start pid="},
  };
  const window_journey::journey_result r = walk("list", "", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
  EXPECT_EQ(r.window.count("host: start "), 1u) << r.window.log;
}

}  // namespace

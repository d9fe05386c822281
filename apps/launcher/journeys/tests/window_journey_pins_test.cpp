// Pins from the desktop's pointer: a secondary click on a tile opens its menu, a primary click on
// "Unpin from Start" rewrites the start pins and the grid reflows; on the next tile the menu's keys
// pin it to the taskbar. Both files end as the headless run leaves them.
#include "window_journey_fixture.h"

namespace {

using window_journey::step;

class WindowJourneyPins : public window_journey::WindowJourney {};

// The tile window stands at (8, 76) on this screen; tile k at (20 + 100 k, 100) in it, 100 x 88.
std::string tile_x(uint64_t k) { return std::to_string(8 + 20 + 100 * k + 50); }
const std::string TILE_Y = std::to_string(76 + 100 + 44);
// The tile menu's second item, "Unpin from Start", below and right of the press on the first tile.
const std::string UNPIN_X = std::to_string(8 + 20 + 50 + 60), UNPIN_Y = std::to_string(76 + 100 + 44 + 44);

std::vector<std::string> pointer(const std::string& x, const std::string& y, const char* button) {
  return {"mousemove", "--window", "WIN", x, y, "click", button};
}
std::string script_click(const std::string& x, const std::string& y, const char* button) {
  return "move " + x + " " + y + "\nclick " + x + " " + y + button + "\n";
}

TEST_F(WindowJourneyPins, TheTileMenuUnpinsAndPinsToTheTaskbar) {
  const std::vector<step> steps = {
      {{}, "", "launcher: ready", false},
      {pointer(tile_x(0), TILE_Y, "3"), script_click(tile_x(0), TILE_Y, " right"), "launcher: ctx open i=0", true,
       "A secondary click on the Files tile opens its menu"},
      {pointer(UNPIN_X, UNPIN_Y, "1"), script_click(UNPIN_X, UNPIN_Y, ""), "launcher: ctx pick i=2", true,
       "Files unpinned: the grid reflows"},
      {pointer(tile_x(1), TILE_Y, "3"), script_click(tile_x(1), TILE_Y, " right"), "launcher: ctx open i=1"},
      {{"key", "Down", "Down", "Return"}, "key down\nkey down\nkey enter\n", "launcher: ctx pick i=3"},
  };
  const window_journey::journey_result r = walk("pins", "", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
  for (const char* file : {"/etc/startpins.conf", "/etc/taskbar.conf"}) {
    EXPECT_EQ(test::slurp(window_root() + file), test::slurp(root + file)) << file;
    EXPECT_NE(r.window.find(std::string("host: rename ") + file + ".new " + file), std::string::npos) << r.window.log;
  }
  EXPECT_EQ(test::slurp(window_root() + "/etc/startpins.conf"), "pins=browser,mail,terminal,editor,calc,music,photos\n");
  EXPECT_NE(test::slurp(window_root() + "/etc/taskbar.conf").find("\npins=files,browser,terminal,mail\n"),
            std::string::npos);
}

}  // namespace

// Arranging the pins: a secondary press on a tile opens its menu; unpinning Files rewrites the
// start pins and the grid closes up; pinning Mail, now second, adds it to the taskbar; the next
// start of the launcher shows the pins as they were left.
#include <string>

#include "journey_fixture.h"

namespace {

using journey::box;
using journey::n;

class JourneyPins : public journey::journey_run {};

// Tile k of the home grid, six to a row, 100 x 88 below the field and the caption row, in the
// window at win; its symbol 32 x 32, centred, 12 below the tile's top.
box tile(const box& win, int64_t k) { return {win.x + 20 + 100 * (k % 6), win.y + 100 + 88 * (k / 6), 100, 88}; }
box symbol(const box& win, int64_t k) {
  const box t = tile(win, k);
  return {t.x + 34, t.y + 12, 32, 32};
}

// Pixels where a's box and b's box of the same size differ.
uint64_t unlike(const host_test::image& a, box in_a, const host_test::image& b, box in_b) {
  uint64_t count = 0;
  for (int64_t y = 0; y < in_a.h; y++) {
    for (int64_t x = 0; x < in_a.w; x++)
      count += a.at(uint64_t(in_a.x + x), uint64_t(in_a.y + y)) != b.at(uint64_t(in_b.x + x), uint64_t(in_b.y + y));
  }
  return count;
}

std::string press(const box& b) {
  return "click " + n(b.x + b.w / 2) + " " + n(b.y + b.h / 2) + " right\nwait 200\n";
}

TEST_F(JourneyPins, UnpinFromStartThenPinToTheTaskbarAndStartAgain) {
  const std::string taskbar_before = test::slurp(root + "/etc/taskbar.conf");
  const std::string before = shot("before"), menu = shot("menu"), after = shot("after");
  // The window of the tile style at 1920 x 1080.
  const box win{8, 388, 640, 644};
  // The menu's second item ("Unpin from Start") lies below the press; the third pins to the taskbar.
  const journey::run_result r =
      run("wait 300\nshot " + before + "\n" + press(tile(win, 0)) + "shot " + menu +
              "\nkey down\nkey enter\nwait 300\nshot " + after + "\n" + press(tile(win, 1)) +
              "key down 2\nkey enter\nwait 300\n" + test::CLOSE_AND_END,
          "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  ASSERT_EQ(journey::window_of(r).x, win.x) << r.log;
  ASSERT_EQ(journey::window_of(r).y, win.y) << r.log;
  EXPECT_TRUE(in_order(
      r, {"launcher: tile i=100 x=20 y=100 w=100 h=88  name=[Files]", "launcher: q7 home=1  pin=8 ",
          "launcher: ctx open i=0", "launcher: ctx pick i=2", "host: create /etc/startpins.conf.new t=",
          "host: rename /etc/startpins.conf.new /etc/startpins.conf t=",
          "launcher: tile i=100 x=20 y=100 w=100 h=88  name=[Browser]",
          "launcher: tile i=101 x=120 y=100 w=100 h=88  name=[Mail]", "launcher: q7 home=1  pin=7 ",
          "launcher: ctx open i=1", "launcher: ctx pick i=3", "host: create /etc/taskbar.conf.new t=",
          "host: rename /etc/taskbar.conf.new /etc/taskbar.conf t="}));
  EXPECT_EQ(r.find("launcher: start "), std::string::npos) << "no menu item started an app";
  EXPECT_EQ(test::slurp(root + "/etc/startpins.conf"), "pins=browser,mail,terminal,editor,calc,music,photos\n");
  EXPECT_EQ(test::slurp(root + "/etc/taskbar.conf"),
            taskbar_before.substr(0, taskbar_before.size() - 1) + ",mail\n");

  const host_test::image first = picture(before), open = picture(menu), closed_up = picture(after);
  ASSERT_EQ(first.width, 1920u);
  // The menu stands over the tiles right of and below the press.
  const box items{tile(win, 0).x + 60, tile(win, 0).y + 50, 100, 60};
  EXPECT_GT(journey::changed(first, open, items), uint64_t(items.w * items.h / 2));
  // Each pin moved one slot back: the second symbol is now first, the eighth seventh, and the
  // eighth slot is empty.
  for (int64_t k = 1; k < 8; k++) {
    EXPECT_EQ(unlike(closed_up, symbol(win, k - 1), first, symbol(win, k)), 0u) << "tile " << k;
  }
  const uint32_t face = closed_up.at(uint64_t(tile(win, 7).x + 2), uint64_t(tile(win, 7).y + 2));
  EXPECT_EQ(journey::differing(closed_up, tile(win, 7), face), 0u) << "the eighth slot is empty";
  journey::gallery_keep(menu, "tile-menu", "A secondary press on the Files tile opens its menu: start, unpin, pin to taskbar");
  journey::gallery_keep(after, "unpinned-grid", "Files unpinned from Start: the other pins close up");

  // The next start reads the pins back.
  const journey::run_result again = run("wait 300\n" + std::string(test::CLOSE_AND_END), "");
  ASSERT_TRUE(exited(again, 0)) << again.log;
  EXPECT_TRUE(in_order(again, {"launcher: tile i=100 x=20 y=100 w=100 h=88  name=[Browser]",
                               "launcher: tile i=106 x=20 y=188 w=100 h=88  name=[Photos]",
                               "launcher: q7 home=1  pin=7 "}));
  EXPECT_EQ(again.find("launcher: tile i=107 "), std::string::npos) << again.log;
}

}  // namespace

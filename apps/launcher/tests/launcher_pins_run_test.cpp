// The tile context menu through the real host: a secondary press on a pinned tile opens the menu
// over the home view, "Unpin from Start" rewrites /etc/startpins.conf through its temporary file
// and the grid reflows, "Pin to taskbar" adds the name to the taskbar's pins line.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/host_fixture.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::run_result;

class LauncherPinsRun : public test::launcher_run {};

// At 1920 x 1080 the tile window stands at (8, 388); tile k at (20 + 100 (k mod 6), 100 + 88
// (k div 6)) in it, 100 x 88. The first tile (Files) pressed in its middle, its symbol above.
constexpr uint64_t FILES_X = 8 + 20 + 50, FILES_Y = 388 + 100 + 44, FILES_ICON_Y = 388 + 100 + 24;
// Inside the menu that opens at the press, on its second item.
constexpr uint64_t MENU_X = FILES_X + 60, MENU_Y = FILES_Y + 44;

std::string shots_script(const std::string& dir, const std::string& keys, uint64_t x = FILES_X) {
  return "wait 300\nshot " + dir + "/before.png\nclick " + std::to_string(x) + " " +
         std::to_string(FILES_Y) + " right\nwait 200\nshot " + dir + "/menu.png\n" + keys +
         "wait 300\nshot " + dir + "/after.png\nclose 1\nwait 100\n";
}

TEST_F(LauncherPinsRun, UnpinRewritesTheFileAndTheGridReflows) {
  const run_result r = run(shots_script(root, "key down\nkey enter\n"), "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_NE(r.find("launcher: ctx open i=0"), std::string::npos) << r.log;
  const size_t pick = r.find("launcher: ctx pick i=2");
  ASSERT_NE(pick, std::string::npos) << r.log;
  EXPECT_EQ(test::slurp(root + "/etc/startpins.conf"),
            "pins=browser,mail,terminal,editor,calc,music,photos\n");
  EXPECT_NE(r.find("host: rename /etc/startpins.conf.new /etc/startpins.conf"), std::string::npos)
      << r.log;
  // The grid after the pick: Browser first, one tile fewer.
  const size_t first = r.find("launcher: tile i=100 ", pick);
  ASSERT_NE(first, std::string::npos) << r.log;
  EXPECT_NE(r.lines[first].find("name=[Browser]"), std::string::npos) << r.lines[first];
  EXPECT_EQ(r.find("launcher: tile i=107 ", pick), std::string::npos) << r.log;

  const host_test::image before = host_test::read_png(root + "/before.png");
  const host_test::image menu = host_test::read_png(root + "/menu.png");
  const host_test::image after = host_test::read_png(root + "/after.png");
  EXPECT_NE(menu.at(MENU_X, MENU_Y), before.at(MENU_X, MENU_Y)) << "the menu over the grid";
  EXPECT_EQ(after.at(MENU_X, MENU_Y), before.at(MENU_X, MENU_Y)) << "the menu closed";
  EXPECT_NE(after.at(FILES_X, FILES_ICON_Y), before.at(FILES_X, FILES_ICON_Y))
      << "Browser's symbol where Files' was";
}

TEST_F(LauncherPinsRun, PinToTaskbarAddsTheNameToThePinsLine) {
  const std::string start_pins = test::slurp(root + "/etc/startpins.conf");
  // Mail, the third tile, is not on the demo's taskbar yet.
  const run_result r = run(shots_script(root, "key down 2\nkey enter\n", FILES_X + 200), "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  ASSERT_NE(r.find("launcher: ctx pick i=3"), std::string::npos) << r.log;
  EXPECT_EQ(test::slurp(root + "/etc/taskbar.conf"),
            "# Taskbar of the demo system: buttons from the left, 40 pixels high\n"
            "align=left\nheight=40\npins=files,browser,terminal,mail\n");
  EXPECT_EQ(test::slurp(root + "/etc/startpins.conf"), start_pins) << "the start pins stay";
}

}  // namespace

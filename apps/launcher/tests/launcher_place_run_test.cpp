// Where the launcher program puts its window over the real host: the taskbar's and the start
// menu's files, the display heads and the area the host reports, at scale 1 and 2.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::run_result;

class LauncherPlaceRun : public test::launcher_run {};

constexpr const char* TWO_HEADS = "--heads 1920x1080+0+0,1280x1024+1920+0";

TEST_F(LauncherPlaceRun, TheGeometryLineFollowsTheFilesAndHeads) {
  struct {
    const char* name;
    std::optional<std::string> taskbar, startmenu;
    const char* args;
    std::string host_args;
    const char* geom;  // behind "launcher: geom "
  } cases[] = {
      {"DemoFiles", std::nullopt, std::nullopt, "liste", "", "x=8 y=580 w=440 h=452 "},
      {"CentredAndHigher", "height=64\nalign=center\n", std::nullopt, "liste", "", "x=740 y=556 w=440 h=452 "},
      {"CentredAndHigherAtScale2", "height=64\nalign=center\n", std::nullopt, "liste", "--scale 2",
       "x=520 y=40 w=880 h=904 "},
      {"CrLfLines", "align=center\r\nheight=64\r\n", std::nullopt, "liste", "", "x=740 y=556 w=440 h=452 "},
      {"HeightZero", "height=0\n", std::nullopt, "liste", "", "x=8 y=580 w=440 h=452 "},
      {"Height400AtScale2", "height=400\n", std::nullopt, "liste", "--scale 2", "x=8 y=88 w=880 h=904 "},
      {"HeightOfLetters", "height=abc\n", std::nullopt, "liste", "", "x=8 y=580 w=440 h=452 "},
      {"DigitsAroundALetter", "height=6a4\n", std::nullopt, "liste", "", "x=8 y=556 w=440 h=452 "},
      {"DigitsAroundALetterAtScale2", "height=6a4\n", std::nullopt, "liste", "--scale 2",
       "x=8 y=40 w=880 h=904 "},
      {"BlanksAroundTheEquals", "align = center\nheight = 64\n", std::nullopt, "liste", "",
       "x=8 y=580 w=440 h=452 "},
      // The tile style's height comes from the taskbar too.
      {"TilesUnderAHigherTaskbar", "height=64\n", std::nullopt, "", "", "x=8 y=364 w=640 h=644 "},
      {"ListStyleInACommentAtByte100", std::nullopt, "# " + std::string(98, '-') + "style=list\n", "", "",
       "x=8 y=580 w=440 h=452 "},
      {"ListStyleAtBytes120To129", std::nullopt, std::string(120, '#') + "style=list\n", "", "",
       "x=8 y=388 w=640 h=644 "},
      {"NineByteFile", std::nullopt, "style=lis", "", "", "x=8 y=388 w=640 h=644 "},
      {"SecondHead", std::nullopt, std::nullopt, "liste --head 1", TWO_HEADS, "x=1928 y=524 w=440 h=452 "},
      {"SecondHeadCentredAtScale2", "align=center\n", std::nullopt, "liste --head 1",
       std::string(TWO_HEADS) + " --scale 2", "x=2120 y=32 w=880 h=904 "},
      // The tiles are sized from the screen's height and placed in the lower head.
      {"TilesOnALowerHead", std::nullopt, std::nullopt, "--head 1", "--heads 1920x1080+0+0,1280x900+1920+0",
       "x=1928 y=208 w=640 h=644 "},
  };
  for (const auto& c : cases) {
    if (c.taskbar) write_file("/etc/taskbar.conf", *c.taskbar, false);
    if (c.startmenu) write_file("/etc/startmenu.conf", *c.startmenu, false);
    const run_result r = run(std::string("wait 200\n") + test::CLOSE_AND_END, c.args, c.host_args);
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    const size_t geom = r.find("launcher: geom ");
    ASSERT_NE(geom, std::string::npos) << c.name << "\n" << r.log;
    EXPECT_EQ(r.lines[geom], std::string("launcher: geom ") + c.geom) << c.name;
    // Each case starts from the demo root's files.
    write_file("/etc/taskbar.conf", "align=left\nheight=40\npins=files,browser,terminal\n", false);
    write_file("/etc/startmenu.conf", "style=tiles\n", false);
  }
}

// The host's area moves the window only when it has a height and ends on the screen: its bottom
// 8 pixels above the area's end, or at its top when the window does not fit above that.
TEST_F(LauncherPlaceRun, TheHostsAreaMovesTheWindow) {
  struct {
    const char* name;
    const char* area;
    const char* host_args;
    const char* win;  // the window's last place and size
  } cases[] = {
      {"NoHeight", "area 100 0\n", "", "x=8 y=580 w=440 h=452 "},
      {"PastTheScreen", "area 100 981\n", "", "x=8 y=580 w=440 h=452 "},
      {"EndsAtTheScreensEdge", "area 100 980\n", "", "x=8 y=620 w=440 h=452 "},
      {"WithinTheWindowAndGap", "area 50 410\n", "", "x=8 y=50 w=440 h=452 "},
      {"JustAboveTheGap", "area 50 411\n", "", "x=8 y=1 w=440 h=452 "},
      {"AtScale2TheGapIsNotScaled", "area 0 1000\n", "--scale 2", "x=8 y=88 w=880 h=904 "},
      {"CentredByTheTaskbar", "area 100 500\n", "", "x=740 y=140 w=440 h=452 "},
  };
  for (const auto& c : cases) {
    const bool centred = std::string(c.name) == "CentredByTheTaskbar";
    write_file("/etc/taskbar.conf", centred ? "align=center\n" : "align=left\n", false);
    const run_result r = run(std::string(c.area) + "wait 200\n" + test::CLOSE_AND_END, "liste", c.host_args);
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    size_t last = std::string::npos;
    const std::string win = "gadra: win id=256 ";
    for (size_t i = r.find(win); i != std::string::npos; i = r.find(win, i + 1)) last = i;
    ASSERT_NE(last, std::string::npos) << c.name << "\n" << r.log;
    EXPECT_EQ(r.lines[last].substr(0, r.lines[last].find(" cx=") + 1), std::string("gadra: win id=256 ") + c.win)
        << c.name;
  }
}

}  // namespace

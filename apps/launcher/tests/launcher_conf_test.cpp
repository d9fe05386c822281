// The taskbar's and the start menu's configuration files: exact keys up to the first '=', values
// up to the line's end or a CR and cut at 23 bytes, the digits of a height taken wherever they
// stand, and only the files' first bytes read.
#include "launcher/launcher_conf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/test_root.h"
#include "launcher/launcher_state.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

class LauncherConf : public test::LauncherTest {};

TEST_F(LauncherConf, TaskbarLines) {
  struct {
    const char* name;
    std::string text;
    uint64_t height;
    bool centred;
  } cases[] = {
      {"HeightAndCentre", "height=64\nalign=center\n", 64, true},
      {"CrLfEnds", "align=center\r\nheight=64\r\n", 64, true},
      {"NoFinalLineEnd", "align=center", 40, true},
      {"OtherAlignment", "align=left\nalign=Center\nalign=centered\n", 40, false},
      {"BlanksAroundTheEquals", "align = center\nheight =64\n", 40, false},
      {"BlankBeforeTheValue", "align= center\n", 40, false},
      {"HeightZero", "height=0\n", 40, false},
      {"HeightTooLarge", "height=400\n", 40, false},
      {"HeightLimits", "height=1\nheight=399\n", 399, false},
      {"LettersOnly", "height=abc\n", 40, false},
      {"DigitsAroundALetter", "height=6a4\n", 64, false},
      {"LaterLineWins", "height=50\nheight=70\n", 70, false},
      {"IgnoredLineKeepsTheEarlier", "height=50\nheight=0\n", 50, false},
      {"LinesWithoutEqualsAndOtherKeys", "# taskbar\npins=a,b\nalign\n=center\nheight=48\n", 48, false},
      {"ValueEndsAtItsLine", "height=\n64\n", 40, false},
      {"SecondEqualsBelongsToTheValue", "height==64\n", 64, false},
      // Only the value's first 23 bytes count: the digits behind them are not read.
      {"DigitsPastTheValuesEnd", "height=00000000000000000000000064\n", 40, false},
      {"CentreCutAtTheValuesEnd", "align=center" + std::string(20, ' ') + "\n", 40, false},
      // 2^64 + 64: a number that wrapped round would read as 64.
      {"ALongNumberDoesNotWrap", "height=18446744073709551680\n", 40, false},
  };
  for (const auto& c : cases) {
    launcher::taskbar_conf conf{40, false};
    launcher::launcher_taskbar_conf_parse(c.text.data(), c.text.size(), &conf);
    EXPECT_EQ(conf.height, c.height) << c.name;
    EXPECT_EQ(conf.centred, c.centred) << c.name;
  }
}

TEST_F(LauncherConf, KeyEqualsNeedsTheWholeWord) {
  EXPECT_TRUE(launcher::launcher_key_equals("align=", 5, "align"));
  EXPECT_FALSE(launcher::launcher_key_equals("alig", 4, "align"));
  EXPECT_FALSE(launcher::launcher_key_equals("aligned", 7, "align"));
  EXPECT_TRUE(launcher::launcher_key_equals("", 0, ""));
}

// The files as the launcher reads them: missing, empty, or cut at their first bytes (255 of the
// taskbar's, 127 of the start menu's).
TEST_F(LauncherConf, FilesReadTheirFirstBytes) {
  const std::string to_byte_247 = std::string(246, '#') + "\n";
  const std::string comment_to_100 = "# " + std::string(98, 'x');
  struct {
    const char* name;
    std::optional<std::string> taskbar, startmenu;
    uint64_t height;
    bool centred, tiles;
  } cases[] = {
      {"NoFiles", std::nullopt, std::nullopt, 40, false, true},
      {"EmptyFiles", "", "", 40, false, true},
      {"DemoFiles", "align=left\nheight=40\npins=files\n", "style=tiles\n", 40, false, true},
      {"CentredListStyle", "height=64\nalign=center\n", "style=list", 64, true, false},
      {"ListStyleInACommentAtByte100", std::nullopt, comment_to_100 + "style=list\n", 40, false, false},
      {"ListStylePastByte127", std::nullopt, std::string(120, '#') + "style=list\n", 40, false, true},
      {"NineBytes", std::nullopt, "style=lis", 40, false, true},
      {"HeightCutAtByte255", to_byte_247 + "height=64\n", std::nullopt, 6, false, true},
  };
  for (const auto& c : cases) {
    host::test_root root;
    launcher::launcher_state_reset();
    if (c.taskbar) root.write("/etc/taskbar.conf", *c.taskbar);
    if (c.startmenu) root.write("/etc/startmenu.conf", *c.startmenu);
    launcher::launcher_taskbar_conf_load();
    launcher::launcher_startmenu_conf_load();
    const launcher::launcher_state& s = launcher::state();
    EXPECT_EQ(s.taskbar_height, c.height) << c.name;
    EXPECT_EQ(s.taskbar_centred, c.centred ? 1 : 0) << c.name;
    EXPECT_EQ(s.style_tiles, c.tiles ? 1 : 0) << c.name;
  }
}

}  // namespace

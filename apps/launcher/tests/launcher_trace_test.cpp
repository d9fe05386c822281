// The launcher's trace calls, its switch (the file or a "debug" argument), and the initial
// values of its state.
#include "launcher/launcher_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/test_root.h"
#include "launcher/launcher_state.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

using test::LauncherTest;

class LauncherTrace : public LauncherTest {};

TEST_F(LauncherTrace, TheFourCallsMakeOneLine) {
  launcher::state().trace_on = 1;
  test::trace_catcher out;
  launcher::launcher_trace("launcher: geom ");
  launcher::launcher_trace_field("x=", -8);
  launcher::launcher_trace_field("w=", 440);
  launcher::launcher_trace("n=");
  launcher::launcher_trace_number(INT64_MIN);
  launcher::launcher_trace_end();
  EXPECT_EQ(out.text(), "launcher: geom x=-8 w=440 n=-9223372036854775808\n");
}

// A title, query or path holding a line end or a tab writes a blank there, so it cannot start a
// line of its own; bytes of 0x20 and above, UTF-8 included, pass as they are.
TEST_F(LauncherTrace, BytesBelowBlankAreWrittenAsBlanks) {
  launcher::state().trace_on = 1;
  test::trace_catcher out;
  launcher::launcher_trace("a\nlauncher: ready\tb\r\x01\x1f ~\x7f\xc3\xa4");
  EXPECT_EQ(out.text(), "a launcher: ready b    ~\x7f\xc3\xa4");
  // Longer texts go out in pieces, every byte kept.
  out.clear();
  const std::string longer(300, 'x');
  launcher::launcher_trace((longer + "\n").c_str());
  EXPECT_EQ(out.text(), longer + " ");
}

TEST_F(LauncherTrace, OffWritesNothing) {
  test::trace_catcher out;
  launcher::launcher_trace("launcher: x");
  launcher::launcher_trace_number(5);
  launcher::launcher_trace_field("a=", 1);
  launcher::launcher_trace_end();
  EXPECT_EQ(out.writes(), 0u);
}

TEST_F(LauncherTrace, SwitchedOnByTheFileOrADebugArgument) {
  struct {
    const char* name;
    bool file;
    std::vector<const char*> words;
    bool on;
  } cases[] = {
      {"Nothing", false, {"/apps/launcher.kpa/start", "liste"}, false},
      {"File", true, {"/apps/launcher.kpa/start"}, true},
      {"DebugArgument", false, {"/apps/launcher.kpa/start", "liste", "debug"}, true},
      {"ArgumentZeroDoesNotCount", false, {"debug", "liste"}, false},
      {"DebugIsWhole", false, {"/apps/launcher.kpa/start", "debug2", "Debug"}, false},
      {"EmptyBlock", false, {}, false},
  };
  for (const auto& c : cases) {
    host::test_root root;
    if (c.file) root.write("/etc/uitrace", "");
    launcher::launcher_state_reset();
    const std::vector<uint64_t> block = test::start_block(c.words);
    launcher::launcher_trace_init(block.data());
    EXPECT_EQ(launcher::state().trace_on, c.on ? 1 : 0) << c.name;
  }
}

TEST_F(LauncherTest, StateStartsAtItsInitials) {
  launcher::state().logged_visible = 0;
  launcher::state().query[0] = 'x';
  launcher::launcher_state_reset();
  const launcher::launcher_state& s = launcher::state();
  EXPECT_EQ(s.logged_visible, 9u);
  EXPECT_EQ(s.style_tiles, 1);
  EXPECT_EQ(s.home_view, 1);
  EXPECT_EQ(s.taskbar_height, 40u);
  EXPECT_EQ(s.last_uid, 4294967295u);
  EXPECT_EQ(s.pinned_rows, 3u);
  EXPECT_EQ(s.recommended_rows, 3u);
  EXPECT_EQ(s.grid_height, 640u);
  EXPECT_EQ(s.trace_on, 0);
  EXPECT_EQ(s.visible, 0);
  EXPECT_EQ(s.grace_until, 0u);
  EXPECT_EQ(s.query[0], 0);
}

// The 61-byte copies of the window name and the query end on a character boundary.
TEST(LauncherCopyText, CutsOnACharacterBoundary) {
  struct {
    std::string in, want;
  } cases[] = {
      {"", ""},
      {std::string(61, 'a'), std::string(61, 'a')},
      {std::string(62, 'a'), std::string(61, 'a')},
      {std::string(60, 'a') + "\xc3\xa4", std::string(60, 'a')},
      {std::string(59, 'a') + "\xc3\xa4", std::string(59, 'a') + "\xc3\xa4"},
      {std::string(58, 'a') + "\xe2\x82\xac" + "b", std::string(58, 'a') + "\xe2\x82\xac"},
      {std::string(59, 'a') + "\xe2\x82\xac", std::string(59, 'a')},
  };
  for (const auto& c : cases) {
    char out[launcher::LAUNCHER_TEXT_BYTES];
    std::memset(out, 0x55, sizeof out);
    launcher::launcher_copy_text(out, c.in.c_str());
    EXPECT_EQ(std::string(out), c.want) << c.in.size();
  }
  char out[launcher::LAUNCHER_TEXT_BYTES] = "x";
  launcher::launcher_copy_text(out, nullptr);
  EXPECT_STREQ(out, "");
}

}  // namespace

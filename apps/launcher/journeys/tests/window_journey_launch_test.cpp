// Starting from the desktop's keyboard: Down and Enter in one burst after "fi" start its second
// hit, "fi" and Enter typed in one burst its first, each hiding the window; Down to the first
// file row and Enter open the file, the window staying. The start and open lines are the
// headless run's.
#include "window_journey_fixture.h"

namespace {

using window_journey::loop_line;
using window_journey::step;

class WindowJourneyLaunch : public window_journey::WindowJourney {};

// The lines of a run starting with prefix, in order.
std::vector<std::string> lines_with(const test::run_result& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

TEST_F(WindowJourneyLaunch, BurstsStartTheirHitsAndAFileRowOpensItsFile) {
  // xdotool's --delay 0 sends a command's keys at once: they reach the launcher together.
  const std::vector<step> steps = {
      {{}, "", "launcher: ready", false},
      {{"type", "fi"}, "type fi\n", "launcher: suche [fi] ", false},
      {{"key", "--delay", "0", "Down", "Return"}, "key down\nkey enter\n",
       "launcher: start /apps/launcher.kpa/start pid="},
      {{}, "", "launcher: zugemacht", true, "After Down and Enter started the second hit the launcher is hidden"},
      {{"key", "super"}, "focus 1\n", loop_line(true), false},
      // xdotool types a line feed as the Linefeed key, which no desktop keyboard has: a carriage
      // return types Enter.
      {{"type", "--delay", "0", "fi\r"}, "type fi\\r\n", "launcher: start /apps/files.kpa/start pid="},
      {{}, "", "launcher: zugemacht"},
      {{"key", "super"}, "focus 1\n", loop_line(true), false},
      {{"type", "fi"}, "type fi\n", "launcher: suche [fi] ", false},
      {{"key", "--delay", "0", "Down", "Down", "Down", "Return"}, "key down 3\nkey enter\n",
       "launcher: oeffne datei [/users/anna/.profile]", true, "A file row opened: the launcher stays"},
  };
  const window_journey::journey_result r = walk("launch", "", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
  for (const char* prefix : {"host: start ", "launcher: start ", "host: open ", "launcher: oeffne "}) {
    EXPECT_EQ(lines_with(r.window, prefix), lines_with(r.headless, prefix)) << prefix;
  }
  EXPECT_EQ(lines_with(r.window, "host: start ").size(), 2u) << r.window.log;
  EXPECT_TRUE(std::filesystem::exists(window_root() + "/users/anna/.profile"));
  // Opening a file leaves the window shown: no hide after the open.
  const size_t open = r.window.find("launcher: oeffne datei");
  const size_t closed = r.window.find("host: desktop window closed");
  EXPECT_EQ(r.window.find("launcher: zugemacht", open), r.window.find("launcher: zugemacht", closed)) << r.window.log;
}

}  // namespace

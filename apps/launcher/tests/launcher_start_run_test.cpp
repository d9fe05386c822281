// Starting apps in the launcher program over the real host with spawning off: what the host
// log records for each mode and user, a refused start's box on the screen, and what a start
// does to the window and the next turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::run_result;

class LauncherStartRun : public test::launcher_run {};

// In the demo root anna starts Files through the wrapper (her file says faked) and the
// installer through elevation; root starts both directly.
TEST_F(LauncherStartRun, TheHostLogsEachStart) {
  struct {
    const char* name;
    const char* query;
    const char* host_args;
    std::vector<std::string> want;
  } cases[] = {
      {"FakedForAnna", "files", "",
       {"launcher: suche [files] ", "host: start /bin/netview args=3 elevated=0 pid=",
        "launcher: netview faked", "launcher: start /apps/files.kpa/start pid=", "launcher: zugemacht",
        "launcher: suche [] "}},
      {"RealForRoot", "files", "--uid 0",
       {"host: start /apps/files.kpa/start args=1 elevated=0 pid=", "launcher: start /apps/files.kpa/start pid="}},
      {"InstallerElevatedForAnna", "installer", "",
       {"host: start /bin/elevate args=2 elevated=1 pid=", "launcher: start /apps/installer.kpa/start pid="}},
      {"InstallerDirectForRoot", "installer", "--uid 0",
       {"host: start /apps/installer.kpa/start args=1 elevated=0 pid="}},
      {"OlderCallAfterMinus38", "installer", "--uid 0",
       {"host: start /apps/installer.kpa/start refused: -38 (as set)",
        "host: start /apps/installer.kpa/start args=1 elevated=0 pid=",
        "launcher: start /apps/installer.kpa/start pid=",
        "launcher: zugemacht"}},
  };
  for (const auto& c : cases) {
    const std::string fail = std::string(c.name) == "OlderCallAfterMinus38" ? "fail-start 38\n" : "";
    const run_result r = run("wait 200\n" + fail + "type " + c.query + "\\r\nwait 200\n" + test::CLOSE_AND_END,
                             "liste", c.host_args);
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    EXPECT_TRUE(in_order(r, c.want)) << c.name;
    EXPECT_EQ(r.count("host: start "), fail.empty() ? 1u : 2u) << c.name << "\n" << r.log;
  }
}

// The refused start's box stands over the middle of the kept window: the memory box for -12,
// the other box for -2, with their own titles; the rest of the window is as it was.
TEST_F(LauncherStartRun, ARefusedStartShowsItsBoxInTheWindow) {
  // The list style's window at scale 1, and the message box centred in it.
  constexpr uint64_t wx = 8, wy = 580, ww = 440, wh = 452, bw = 320, bh = 148;
  constexpr uint64_t bx = wx + (ww - bw) / 2, by = wy + (wh - bh) / 2;
  std::vector<host_test::image> shots;
  for (const char* fail : {"", "fail-start 12\n", "fail-start 2\n"}) {
    const std::string shot = root + ".png";
    const std::string enter = *fail ? "\\r" : "";
    const run_result r = run(std::string("wait 200\n") + fail + "type fi" + enter + "\nwait 300\nshot " + shot +
                                 "\n" + test::CLOSE_AND_END,
                             "liste");
    ASSERT_TRUE(exited(r, 0)) << r.log;
    if (*fail) {
      const std::string error = std::string(fail).substr(11, std::string(fail).size() - 12);
      EXPECT_NE(r.find("launcher: start refused pid=-" + error), std::string::npos) << r.log;
      EXPECT_EQ(r.find("launcher: zugemacht"), r.find("launcher: zugemacht", r.find("host: window 256 closed")))
          << r.log;
    }
    shots.push_back(host_test::read_png(shot));
    ASSERT_EQ(shots.back().width, 1920u);
    std::filesystem::remove(shot);
  }
  // Pixels that differ between two shots inside the box's rectangle with its shadow, or outside.
  constexpr uint64_t shadow = 12;
  const auto differ = [&](const host_test::image& a, const host_test::image& b, bool inside) {
    uint64_t n = 0;
    for (uint64_t y = wy; y < wy + wh; y++) {
      for (uint64_t x = wx; x < wx + ww; x++) {
        const bool in = x + shadow >= bx && x < bx + bw + shadow && y + shadow >= by && y < by + bh + shadow;
        if (in == inside) n += a.at(x, y) != b.at(x, y);
      }
    }
    return n;
  };
  EXPECT_GT(differ(shots[0], shots[1], true), bw * bh / 2);
  EXPECT_EQ(differ(shots[0], shots[1], false), 0u);
  EXPECT_GT(differ(shots[1], shots[2], true), 100u);
  EXPECT_EQ(differ(shots[1], shots[2], false), 0u);
  // The card's own background at its corners, inside its edge.
  const uint32_t card = shots[1].at(bx + bw / 2, by + 8);
  EXPECT_EQ(shots[1].at(bx + 8, by + bh - 4), card);
  EXPECT_NE(card, shots[0].at(bx + bw / 2, by + 8));
}

}  // namespace

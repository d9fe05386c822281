// Power off, restart, standby and the user through the real host: the command file, the host time
// between the hand-over and the power action, a refused action, and the menu's card at scale 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/host_fixture.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::CLOSE_AND_END;

class LauncherPowerRun : public test::launcher_run {
 protected:
  // The host time of the first line starting with prefix (its "t=").
  static uint64_t time_of(const test::run_result& r, const std::string& prefix) {
    return r.number(prefix, " t=");
  }
};

constexpr const char* OPEN_MENU = "wait 200\npower\nwait 100\n";
// The question's focus starts on Cancel: one step left reaches the action button.
constexpr const char* CONFIRM = "wait 100\nkey left\nkey enter\nwait 1500\n";

TEST_F(LauncherPowerRun, AConfirmedActionHandsOverThenPowersOffHalfASecondLater) {
  struct {
    const char* name;
    const char* pick;
    const char* command;
    const char* action;
  } cases[] = {
      {"PowerOff", "key enter\n", "shutdown\n", "host: power off t="},
      {"Restart", "key down\nkey enter\n", "reboot\n", "host: power restart t="},
  };
  for (const auto& c : cases) {
    const test::run_result r = run(std::string(OPEN_MENU) + c.pick + CONFIRM + "mark never\n", "");
    ASSERT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    EXPECT_TRUE(in_order(
        r, {"launcher: energie auf", "launcher: energie frage=", "host: create /run/svc.cmd t=",
            "launcher: energie tat ", "launcher: energie selbst aus", "host: sync t=", c.action}))
        << c.name;
    EXPECT_EQ(r.find("host: mark never"), std::string::npos) << c.name << ": the run ended";
    EXPECT_GE(time_of(r, "host: sync"), time_of(r, "host: create /run/svc.cmd") + 500) << c.name;
    EXPECT_EQ(test::slurp(root + "/run/svc.cmd"), c.command) << c.name;
  }
}

TEST_F(LauncherPowerRun, CancelAndEscapeAskAgainNextTime) {
  for (const char* answer : {"key enter\n", "key escape\n"}) {
    const test::run_result r =
        run(std::string(OPEN_MENU) + "key enter\nwait 100\n" + answer + "wait 100\n" + OPEN_MENU +
                "key enter\nwait 100\n" + CLOSE_AND_END,
            "");
    ASSERT_TRUE(exited(r, 0)) << r.log;
    EXPECT_TRUE(in_order(r, {"launcher: energie frage=1", "launcher: energie abbruch",
                             "launcher: energie auf", "launcher: energie frage=1"}))
        << answer;
    EXPECT_EQ(r.find("launcher: energie tat"), std::string::npos) << answer;
    EXPECT_FALSE(std::filesystem::exists(root + "/run/svc.cmd")) << answer;
  }
}

// Without the service manager's folder the launcher powers off directly, without waiting; when
// the host refuses that as well, the launcher carries on as it was.
TEST_F(LauncherPowerRun, WithoutTheCommandFileThePowerActionIsDirect) {
  std::filesystem::remove_all(root + "/run");
  const std::string script =
      std::string(OPEN_MENU) + "key enter\n" + CONFIRM + "mark a\nkey m\nwait 200\n";
  const test::run_result off = run(script + "mark never\n", "");
  ASSERT_TRUE(exited(off, 0)) << off.log;
  EXPECT_TRUE(
      in_order(off, {"launcher: energie tat 1", "launcher: energie FEHLER cmd",
                     "launcher: energie selbst aus", "host: sync t=", "host: power off t="}));
  EXPECT_EQ(off.find("host: create /run/svc.cmd"), std::string::npos);
  EXPECT_EQ(off.find("host: mark never"), std::string::npos);

  const test::run_result refused = run(script + CLOSE_AND_END, "", "--power-refuses");
  ASSERT_TRUE(exited(refused, 0)) << refused.log;
  EXPECT_TRUE(in_order(refused, {"launcher: energie FEHLER cmd",
                                 "host: sync t=", "host: power off refused t=", "host: mark a",
                                 "launcher: suche [m]"}));
}

TEST_F(LauncherPowerRun, ThePowerKeyShowsTheHiddenLauncherWithItsMenu) {
  const test::run_result r =
      run("wait 200\nmark a\npower\nwait 200\n" + std::string(CLOSE_AND_END), "versteckt");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"host: mark a", "launcher: einschalttaste", "launcher: energie auf",
                           "launcher: loop s=125830200 offen=1"}));
}

TEST_F(LauncherPowerRun, StandbyIsPolledUntilTheHostAnswers) {
  for (const char* result : {"0", "1", "2", "3", "4"}) {
    const bool waits = std::string(result) == "0";
    const test::run_result r =
        run(std::string(OPEN_MENU) + "standby " + result +
                "\nkey down 3\nkey enter\nwait 1500\nmark a\nkey m\nwait 200\n" + CLOSE_AND_END,
            "");
    ASSERT_TRUE(exited(r, 0)) << result << "\n" << r.log;
    EXPECT_EQ(r.count("host: standby request"), 1u) << result;
    EXPECT_EQ(r.count("launcher: energie wahl=3"), 1u) << result;
    EXPECT_EQ(r.find("host: standby result") != std::string::npos, !waits) << result << "\n"
                                                                           << r.log;
    // A failure's box takes the keys until it is answered; the other results leave the field.
    const bool boxed = !waits && std::string(result) != "1";
    EXPECT_EQ(r.find("launcher: suche [m]") != std::string::npos, !boxed) << result;
  }
}

TEST_F(LauncherPowerRun, AUserChangedWhileHiddenShowsAfterTheReShow) {
  const test::run_result r =
      run("wait 200\nkey escape\nwait 100\nuid 0\nwait 100\nmark a\nfocus 1\nwait 200\n" +
              std::string(CLOSE_AND_END),
          "liste");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: uid=1000 user=anna", "launcher: zugemacht", "host: mark a",
                           "launcher: uid=0 user=root"}));
  EXPECT_EQ(r.count("launcher: uid="), 2u);
}

// At scale 2 the card opens at the doubled anchor, 440 pixels wide, and holds its doubled rows.
TEST_F(LauncherPowerRun, AtScaleTwoTheCardOpensAtTheScaledAnchor) {
  const std::string shot = root + ".png";
  const test::run_result r =
      run(std::string(OPEN_MENU) + "shot " + shot + "\n" + CLOSE_AND_END, "", "--scale 2");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  const uint64_t wx = r.number("launcher: geom ", "x="), wy = r.number("launcher: geom ", "y="),
                 wh = r.number("launcher: geom ", "h=");
  ASSERT_EQ(wh % 2, 0u);
  // The tile style's anchor: (400, grid height - 64) in unscaled units, the card 124 above it.
  const uint64_t x = wx + 2 * 400, y = wy + 2 * (wh / 2 - 64 - 124);
  const host_test::image img = host_test::read_png(shot);
  ASSERT_EQ(img.width, 1920u);
  // The card's margin row: one colour from its left edge to its right one.
  const uint64_t row = y + 3;
  const uint32_t card = img.at(x + 220, row);
  uint64_t left = x + 220, right = x + 220;
  while (left > 0 && img.at(left - 1, row) == card) left--;
  while (right + 1 < img.width && img.at(right + 1, row) == card) right++;
  EXPECT_NEAR(static_cast<double>(left), static_cast<double>(x), 3.0);
  EXPECT_NEAR(static_cast<double>(right + 1 - left), 440.0, 6.0);
  std::filesystem::remove(shot);
}

}  // namespace

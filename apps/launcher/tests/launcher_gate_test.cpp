// The launcher in this process over the emulated host with a gate fake in front: without a
// display surface, or with the window refused, it says so and ends with 1.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/tests/fake_host.h"
#include "gadra/icons.h"
#include "launcher/appdir.h"
#include "launcher/launcher_main.h"
#include "launcher/tests/helpers.h"
#include "launcher/tests/launcher_fixture.h"
#include "tarn/form/tests/life_fixture.h"

namespace {

class LauncherGate : public form_test::LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    launcher::launcher_state_reset();
    write_file("/etc/uitrace", "", false);
  }
  void TearDown() override {
    // The launcher ignores its children's exits; the tests that follow wait for theirs.
    signal(SIGCHLD, SIG_DFL);
    launcher::launcher_state_reset();
    LifeHost::TearDown();
  }
};

TEST_F(LauncherGate, NoSurfaceOrNoWindowEndsWithOne) {
  struct {
    const char* name;
    uint64_t nr, sub;  // the call refused; sub ~0 for any
    int64_t answer;
    bool window_asked;
  } cases[] = {
      {"NoDisplay", base::CALL_DISPLAY, base::DISPLAY_SUB_WIDTH, 0, false},
      {"WindowRefused", base::CALL_WIN_CREATE, ~uint64_t{0}, -12, true},
  };
  for (const auto& c : cases) {
    form_test::forget_all();
    form_test::forget_life();
    base::surface_forget_for_tests();
    launcher::launcher_state_reset();
    std::string out;
    uint64_t windows_asked = 0;
    test::fake_host gate([&](const test::host_call& call) -> int64_t {
      if (call.nr == base::NR_WRITE && call.a[0] == 1) {
        out.append(reinterpret_cast<const char*>(call.a[1]), call.a[2]);
        return static_cast<int64_t>(call.a[2]);
      }
      if (call.nr == base::CALL_WIN_CREATE) windows_asked++;
      if (call.nr == c.nr && (c.sub == ~uint64_t{0} || call.a[0] == c.sub)) return c.answer;
      return test::PASS_ON;
    });
    const char* words[] = {"/apps/launcher.kpa/start", "liste"};
    const std::vector<uint64_t> block = test::start_block({words[0], words[1]});
    EXPECT_EQ(launcher::launcher_main(block.data()), 1) << c.name;
    EXPECT_NE(out.find("launcher: keine Flaeche\n"), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(out.find("launcher: ready"), std::string::npos) << c.name;
    EXPECT_EQ(windows_asked > 0, c.window_asked) << c.name;
  }
}

// The app symbols the scan loaded are records the icon painters may draw once the launcher has
// started, and only then.
TEST_F(LauncherGate, TheIconSlotsAreRegisteredAtStart) {
  const std::vector<uint8_t> symbol = test::symbol_record(2, 2, 16);
  write_file("/apps/a.kpa/INFO", "name=A\n", false);
  write_file("/apps/a.kpa/symbol", std::string(symbol.begin(), symbol.end()), false);
  gadra::icon_forget_ranges_for_tests();
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 1u);
  ASSERT_NE(launcher::appdir_icon(0), 0u);
  EXPECT_FALSE(gadra::icon_is_record(launcher::appdir_icon(0)));
  // Stopped at the window: the scan and the registration came before it.
  test::fake_host gate([](const test::host_call& call) -> int64_t {
    return call.nr == base::CALL_WIN_CREATE ? -12 : test::PASS_ON;
  });
  const std::vector<uint64_t> block = test::start_block({"/apps/launcher.kpa/start"});
  EXPECT_EQ(launcher::launcher_main(block.data()), 1);
  EXPECT_TRUE(gadra::icon_is_record(launcher::appdir_icon(0)));
  gadra::icon_forget_ranges_for_tests();
}

}  // namespace

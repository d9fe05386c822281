// The power menu, its questions, the standby poll and the power actions in this process, the
// host's answers faked where a test needs them: power off and restart never reach the host here.
#include "launcher/launcher_power.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "launcher/tests/launcher_window_fixture.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"

namespace {

// Drives the launcher's power functions directly in the test process and checks what they leave in
// the shared form context and launcher state. Tests that reach the host build a fake through gate,
// which collects trace output in out and passes the other calls to the test's own answer function.
// That fake has to be in place before the launcher function runs, since the function makes its
// calls at once. State lives outside the fixture and survives a loop turn, so the table-driven
// tests reset what the previous case left behind.
class LauncherPower : public test::launcher_window {
 protected:
  // Trace lines caught, every other call answered by answer (PASS_ON hands it to the host).
  test::fake_host gate(std::function<int64_t(const test::host_call&)> answer) {
    return test::fake_host([this, answer](const test::host_call& c) -> int64_t {
      // Trace writes are taken out before answer sees them, so a test that fakes NR_WRITE counts
      // and fails only writes to other descriptors. Returning the full length reports the line as
      // written whole.
      if (c.nr == base::NR_WRITE && c.a[0] == 1) {
        out.append(reinterpret_cast<const char*>(c.a[1]), c.a[2]);
        return static_cast<int64_t>(c.a[2]);
      }
      return answer(c);
    });
  }
  std::string out;
};

TEST_F(LauncherPower, MenuOpensOnceAboveItsAnchor) {
  struct {
    uint64_t y, top;
  } cases[] = {{300, 176}, {125, 1}, {124, 0}, {10, 0}};
  for (const auto& c : cases) {
    // An open menu ignores a further open call, so without both resets the second case would still
    // see the first case's position.
    launcher::launcher_state_reset();
    tarn::form_ctx().popup.open = 0;
    launcher::launcher_power_menu_open(12, c.y);
    EXPECT_TRUE(tarn::form_ctx().popup.open);
    EXPECT_EQ(tarn::form_ctx().popup.y, c.top) << c.y;
    EXPECT_EQ(tarn::form_ctx().popup.width, 220u);
    EXPECT_EQ(tarn::form_ctx().popup.item_count, 4u);
    EXPECT_STREQ(tarn::form_ctx().popup.items, "power.menu");
  }
  // The power key while the button's menu is open: the menu stays where it is.
  launcher::launcher_power_menu_open(12, 400);
  // The last table case left the menu at 0; reopening at 400 would have moved it to 400 - 124 =
  // 276.
  EXPECT_EQ(tarn::form_ctx().popup.y, 0u);
}

TEST_F(LauncherPower, MenuItemsAreTheCataloguesLines) {
  const char catalogue[] = "power.menu = Off\\nAgain\\nAway\\nSleep\n";
  launcher::locale_load_english(catalogue, sizeof catalogue - 1);
  launcher::launcher_power_menu_open(12, 300);
  const char* items = launcher::state().power_menu_items;
  // The length is given because the text holds NULs: 4 + 6 + 5 + 6 = 21 bytes with each item's
  // terminator. The extra NUL at index 21 ends the list.
  EXPECT_EQ(std::string(items, 21), std::string("Off\0Again\0Away\0Sleep\0", 21));
  EXPECT_EQ(items[21], 0);
  // The catalogue outlives the test, and other tests here compare against bare keys such as
  // "power.menu".
  launcher::locale_load_english("", 0);
}

TEST_F(LauncherPower, AQuestionIsAskedOnceWithTheFocusOnCancel) {
  auto host = gate([](const test::host_call&) { return test::PASS_ON; });
  launcher::launcher_power_confirm(launcher::LAUNCHER_POWER_RESTART);
  const tarn::form_dialog& d = tarn::form_ctx().dialog;
  EXPECT_TRUE(d.open);
  EXPECT_STREQ(d.title, "power.ask.reboot.title");
  EXPECT_STREQ(d.first_button, "power.btn.reboot");
  EXPECT_STREQ(d.second_button, "power.btn.cancel");
  // The focus index counts from 0, so 1 is the second button, whereas the dialog result further
  // down counts from 1 and gives Cancel as 2.
  EXPECT_EQ(d.focused_button, 1u);
  EXPECT_EQ(launcher::state().power_question, 2u);
  // A question still open wins: the second pick changes neither the stored action nor the title,
  // and adds no trace line to out.
  launcher::launcher_power_confirm(launcher::LAUNCHER_POWER_OFF);
  EXPECT_EQ(launcher::state().power_question, 2u);
  EXPECT_STREQ(d.title, "power.ask.reboot.title");
  // Cancel: no action, and the next pick asks again.
  tarn::form_ctx().dialog.result = 2;
  launcher::launcher_power_answer();
  EXPECT_EQ(launcher::state().power_question, 0u);
  EXPECT_EQ(out, "launcher: energie frage=2\nlauncher: energie abbruch\n");
  launcher::launcher_power_confirm(launcher::LAUNCHER_POWER_OFF);
  EXPECT_EQ(launcher::state().power_question, 1u);
}

TEST_F(LauncherPower, StandbyResultsEndThePollOrShowTheirBox) {
  struct {
    int64_t result;
    bool pending;
    const char* text;  // null: no box
  } cases[] = {
      {-22, true, nullptr},
      {0, true, nullptr},
      {1, false, nullptr},
      {2, false, "power.standby.smp"},
      {3, false, "power.standby.nos3"},
      {4, false, "power.standby.fail"},
      {77, false, "power.standby.fail"},
  };
  for (const auto& c : cases) {
    // A box left by the previous case would make a result without a box look as if it had opened
    // one.
    tarn::form_ctx().dialog.open = 0;
    launcher::state().standby_pending = 1;
    auto host = gate([&](const test::host_call& call) -> int64_t {
      if (call.nr == base::CALL_SESSION && call.a[0] == base::SESSION_SUB_STANDBY_RESULT)
        return c.result;
      return test::PASS_ON;
    });
    launcher::launcher_standby_poll();
    EXPECT_EQ(launcher::state().standby_pending != 0, c.pending) << c.result;
    const tarn::form_dialog& d = tarn::form_ctx().dialog;
    EXPECT_EQ(d.open != 0, c.text != nullptr) << c.result;
    if (!c.text) continue;
    EXPECT_STREQ(d.title, "power.standby.title");
    EXPECT_STREQ(d.text, c.text);
    EXPECT_STREQ(d.first_button, "power.btn.ok");
    // With no second button the box can only be acknowledged.
    EXPECT_EQ(d.second_button, nullptr);
  }
}

// The command file's write decides whether the service manager has the command: only then does
// the launcher wait for it before its own sync and reboot.
TEST_F(LauncherPower, TheCommandCountsAsHandedOverOnlyWhenWrittenWhole) {
  struct {
    const char* name;
    int64_t open_answer;                // PASS_ON: the real open
    // The command "shutdown\n" is 9 bytes, so an answer of 3 leaves 6 to write; a following 0 or
    // -28 means the rest never arrives.
    int64_t first_write, later_writes;  // PASS_ON: the real write
    bool handed;
  } cases[] = {
      {"Written", test::PASS_ON, test::PASS_ON, test::PASS_ON, true},
      {"NoFolder", -2, test::PASS_ON, test::PASS_ON, false},
      {"DiskFull", test::PASS_ON, -28, -28, false},
      {"Short", test::PASS_ON, 3, 0, false},
      {"ShortThenFull", test::PASS_ON, 3, -28, false},
  };
  // The cases that pass the open through need a real folder under the root.
  std::filesystem::create_directories(root + "/run");
  for (const auto& c : cases) {
    out.clear();
    uint64_t sleeps = 0, writes = 0;
    std::vector<uint64_t> power;
    auto host = gate([&](const test::host_call& call) -> int64_t {
      if (call.nr == base::NR_OPEN &&
          std::string(reinterpret_cast<const char*>(call.a[0])) == "/run/svc.cmd") {
        EXPECT_EQ(call.a[1], 0x241u);
        return c.open_answer;
      }
      // The first write gets its own answer and each retry the later one, which separates a short
      // write from an outright failure.
      if (call.nr == base::NR_WRITE) return writes++ == 0 ? c.first_write : c.later_writes;
      if (call.nr == base::NR_NANOSLEEP) {
        // The second word of the timespec holds nanoseconds, so 500000000 adds 500. Nothing really
        // sleeps; the sum is what gets checked.
        sleeps += reinterpret_cast<const uint64_t*>(call.a[0])[1] / 1000000;
        return 0;
      }
      if (call.nr == base::NR_SYNC || call.nr == base::NR_REBOOT) {
        // Sync is recorded as 0 and reboot as its command, so one vector proves both the order and
        // that each happened once. The failing reboot answer lets launcher_power_execute return to
        // the test.
        power.push_back(call.nr == base::NR_SYNC ? 0 : call.a[0]);
        return call.nr == base::NR_SYNC ? 0 : -1;
      }
      return test::PASS_ON;
    });
    launcher::launcher_power_execute(launcher::LAUNCHER_POWER_OFF);
    EXPECT_EQ(sleeps, c.handed ? 500u : 0u) << c.name;
    EXPECT_EQ(power, (std::vector<uint64_t>{0, base::REBOOT_CMD_POWER_OFF})) << c.name;
    // A failed hand-over adds the error line and drops the wait, yet the launcher still goes on to
    // its own power off.
    const std::string want = std::string("launcher: energie tat 1\n") +
                             (c.handed ? "" : "launcher: energie FEHLER cmd\n") +
                             "launcher: energie selbst aus\n";
    EXPECT_EQ(out, want) << c.name;
    if (c.handed) {
      EXPECT_EQ(read_file("/run/svc.cmd"), "shutdown\n");
    }
  }
}

}  // namespace

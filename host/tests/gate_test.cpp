// The host gate: what passes to Linux, what the host changes on the way, and the host's own main.
#include "host/gate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/file.h"
#include "base/syscall.h"
#include "host/clock.h"
#include "host/session.h"
#include "host/test_root.h"

namespace {

TEST(Gate, UnknownNumbersAnswerNotImplemented) {
  host::test_root root;
  const uint64_t numbers[] = {1500, 1999, 257 /* openat */, 59 /* execve */, 62 /* kill */,
                              999, 2142, UINT64_MAX};
  for (uint64_t nr : numbers) EXPECT_EQ(base::sys_call(nr, 0, 0, 0), -38) << nr;
}

TEST(Gate, RegisteredHostCallsAreServed) {
  host::test_root root;
  host::register_call(1500, [](const host::call_args& c) { return int64_t(c.a[0] + c.a[2]); });
  EXPECT_EQ(base::sys_call(1500, 40, 0, 2), 42);
  host::register_call(1500, nullptr);
  EXPECT_EQ(base::sys_call(1500, 40, 0, 2), -38);
}

TEST(Gate, MemfdWithTheHostsOwnFlagWord) {
  host::test_root root;
  const int64_t fd = base::sys_trap3(319, 0, 0x40000000, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(base::sys_trap3(77, static_cast<uint64_t>(fd), 8192, 0), 0);  // ftruncate
  struct stat st {};
  EXPECT_EQ(fstat(static_cast<int>(fd), &st), 0);
  EXPECT_EQ(st.st_size, 8192);
  close(static_cast<int>(fd));
}

TEST(Gate, TheHostClockIsVirtualAndMovesOnlyBySleeping) {
  host::test_root root;
  ASSERT_TRUE(host::clock_is_virtual());
  uint64_t ts[2] = {};
  ASSERT_EQ(base::sys_trap2(228, 1, base::sys_word(ts)), 0);
  const uint64_t t0 = ts[0] * 1000000000ull + ts[1];
  const int64_t ticks0 = base::sys_call(1002, 0, 0, 0);
  EXPECT_EQ(base::sys_trap2(228, 1, base::sys_word(ts)), 0);
  EXPECT_EQ(ts[0] * 1000000000ull + ts[1], t0);  // reading does not move it

  EXPECT_EQ(base::sys_sleep_ms(1250), 0);
  base::sys_trap2(228, 1, base::sys_word(ts));
  EXPECT_EQ(ts[0] * 1000000000ull + ts[1], t0 + 1250000000ull);
  EXPECT_EQ(base::sys_call(1002, 0, 0, 0), ticks0 + 125);

  base::sys_trap1(24, 0);  // a yield moves it a little, never back
  base::sys_trap2(228, 1, base::sys_word(ts));
  EXPECT_GT(ts[0] * 1000000000ull + ts[1], t0 + 1250000000ull);

  const uint64_t bad[2] = {0, 1000000000};
  EXPECT_EQ(base::sys_trap2(35, base::sys_word(bad), 0), -22);
  EXPECT_EQ(base::sys_trap2(35, 0, 0), -14);
  EXPECT_EQ(base::sys_call(1002, 99, 0, 0), -22);
}

TEST(Gate, SessionUserAnswersGetuid) {
  host::test_root root;
  host::session_set_uid(0);
  EXPECT_EQ(base::sys_call(102, 0, 0, 0), 0);
  EXPECT_EQ(base::sys_call(107, 0, 0, 0), 0);
  host::session_set_uid(1000);
  EXPECT_EQ(base::sys_call(102, 0, 0, 0), 1000);
  EXPECT_EQ(base::sys_call(107, 0, 0, 0), 1000);
}

// The handler is a plain function pointer, so what it saw lives here; the test clears it first so
// that a repeated run counts only its own calls.
host::power_action last_power;
int power_calls = 0;

TEST(Gate, RebootGoesToThePowerHandlerNeverToLinux) {
  host::test_root root;
  last_power = {};
  power_calls = 0;
  host::set_power_handler([](host::power_action a) { last_power = a, power_calls++; });
  EXPECT_EQ(base::sys_trap4(169, 0xfee1dead, 672274793, 0x01234567, 0), 0);
  EXPECT_EQ(last_power, host::POWER_RESTART);
  EXPECT_EQ(base::sys_trap4(169, 0xfee1dead, 672274793, 0x4321FEDC, 0), 0);
  EXPECT_EQ(last_power, host::POWER_OFF);
  EXPECT_EQ(base::sys_trap4(169, 0xfee1dead, 672274793, 0xCDEF0123, 0), -22);  // halt: refused
  EXPECT_EQ(base::sys_trap4(169, 0, 0, 0x01234567, 0), -22);
  EXPECT_EQ(power_calls, 2);
  host::set_power_handler(nullptr);
}

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// The host's main places the start block: argument 0 the start path, then the program's own
// arguments exactly as given, spaces and quotes included.
TEST(HostMain, StartBlockCarriesTheArgumentsUnchanged) {
  host::test_root root;
  root.write("/etc/x", "from the root\n");
  const std::string probe = std::string(SM_BINARY_DIR) + "/apps/probe/probe";
  const std::string out = run(probe + " --root " + root.dir() + " --start /apps/probe.kpa/start" +
                              " -- 'a b' '\"q\"' cat /../../etc/x");
  EXPECT_EQ(out,
            "probe: argc=5\n"
            "probe: arg 0 [/apps/probe.kpa/start]\n"
            "probe: arg 1 [a b]\n"
            "probe: arg 2 [\"q\"]\n"
            "probe: arg 3 [cat]\n"
            "probe: arg 4 [/../../etc/x]\n"
            "from the root\n");
  EXPECT_NE(run(probe + " 2>&1").find("usage:"), std::string::npos);
}

}  // namespace

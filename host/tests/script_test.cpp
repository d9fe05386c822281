// The script runner in one process: which commands run before the program, which wait for host
// time, and when the script counts as ended.
#include "base/syscall.h"
#include "host/clock.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

int ends = 0;

class Script : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ends = 0;
    host::script_set_end_handler([] { ends++; });
  }
};

TEST_F(Script, ParseTable) {
  struct row {
    const char* text;
    bool ok;
  } rows[] = {
      {"", true},
      {"# a comment\n\n  \n", true},
      {"wait 10\nshot a.png\nscreen 640 480\nscale 2\n", true},
      {"wait 10\r\nscale 1\r\n", true},
      {"wait\n", false},
      {"wait -1\n", false},
      {"wait 10ms\n", false},
      {"wait 99999999999\n", false},
      {"shot\n", false},
      {"shot a b\n", false},
      {"screen 640\n", false},
      {"screen 0 480\n", false},
      {"screen 640 480 1\n", false},
      {"screen 70000 10\n", false},
      {"scale 17\n", false},
      {"Wait 10\n", false},
      {"key a\n", false},
      {"time 7:05\ncontrast on\ncontrast off\n", true},
      {"time 24:00\n", false},
      {"time 7:5\n", false},
      {"time :30\n", false},
      {"contrast maybe\n", false},
  };
  for (const row& r : rows) EXPECT_EQ(host::script_load_text(r.text), r.ok) << r.text;
}

TEST_F(Script, CommandsFollowHostTime) {
  ASSERT_TRUE(host::script_load_text("screen 300 200\nwait 100\nscreen 400 300\nwait 50\n"
                                     "scale 3\n"));
  host::script_start();
  EXPECT_EQ(host::display_width(), 300u);  // before the program starts
  host::clock_sleep_ns(99000000);
  EXPECT_EQ(host::display_width(), 300u);
  host::clock_sleep_ns(1000000);
  EXPECT_EQ(host::display_width(), 400u);
  EXPECT_EQ(host::display_scale(), 1u);
  // One long sleep passes several waits at once.
  host::clock_sleep_ns(500000000);
  EXPECT_EQ(host::display_scale(), 3u);
  EXPECT_TRUE(host::script_done());
  EXPECT_EQ(ends, 1);
}

TEST_F(Script, LocalTimeAndContrastChangeWhileRunning) {
  ASSERT_TRUE(host::script_load_text("time 18:59\nwait 60000\ntime 19:00\ncontrast on\nwait 10\n"));
  host::script_start();
  EXPECT_EQ(base::sys_call(1002, 15, 0, 0), 18);
  EXPECT_EQ(base::sys_call(1002, 16, 0, 0), 59);
  EXPECT_EQ(base::sys_call(1914, 7, 0, 0), 0);
  host::clock_sleep_ns(60000000000ull);
  EXPECT_EQ(base::sys_call(1002, 15, 0, 0), 19);
  EXPECT_EQ(base::sys_call(1002, 16, 0, 0), 0);
  EXPECT_EQ(base::sys_call(1914, 7, 0, 0), 1);
}

TEST_F(Script, ALastWaitHoldsTheEnd) {
  ASSERT_TRUE(host::script_load_text("wait 10\nwait 20\n"));
  host::script_start();
  host::clock_sleep_ns(15000000);
  EXPECT_EQ(ends, 0);
  host::clock_sleep_ns(15000000);
  EXPECT_EQ(ends, 1);
}

TEST_F(Script, FinishRunsTheRestAndMovesTheClock) {
  const std::string shot = root + "/end.png";
  ASSERT_TRUE(host::script_load_text(("wait 200\nscreen 32 16\nshot " + shot + "\n").c_str()));
  host::script_start();
  const uint64_t start = host::clock_monotonic_ns();
  host::script_finish();
  EXPECT_TRUE(host::script_done());
  EXPECT_EQ(ends, 0);  // the program had returned: nothing to end
  EXPECT_GE(host::clock_monotonic_ns() - start, 200000000u);
  const host_test::image img = host_test::read_png(shot);
  EXPECT_EQ(img.width, 32u);
  EXPECT_EQ(img.height, 16u);
}

TEST_F(Script, WithoutWaitsEverythingRunsBeforeTheProgram) {
  ASSERT_TRUE(host::script_load_text("screen 50 60\nscale 2\n"));
  host::script_start();
  EXPECT_TRUE(host::script_done());
  EXPECT_EQ(host::display_height(), 60u);
  host::clock_sleep_ns(1000000000);
  EXPECT_EQ(ends, 0);  // the program runs on
}

}  // namespace

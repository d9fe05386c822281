// The host's time stamps: a line for each key event the program takes and each present, in the
// order they happened, with clocks that agree with each other and only move forward.
#include <sstream>
#include <time.h>

#include "host/input.h"
#include "host/stamps.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;

struct stamp_line {
  std::string what, value;
  uint64_t us = 0, mono = 0, cpu = 0;
};

// The stamp lines of a log, parsed; any other line is left out, a malformed stamp fails.
std::vector<stamp_line> stamps_of(const std::string& log) {
  std::vector<stamp_line> out;
  std::stringstream s(log);
  for (std::string line; std::getline(s, line);) {
    if (line.rfind("host: stamp ", 0) != 0) continue;
    stamp_line st;
    char what[16] = {}, value[24] = {};
    unsigned long long us = 0, mono = 0, cpu = 0;
    const int n = sscanf(line.c_str(), "host: stamp %15s %23s us=%llu mono=%llu cpu=%llu", what,
                         value, &us, &mono, &cpu);
    EXPECT_EQ(n, 5) << line;
    out.push_back({what, value, us, mono, cpu});
  }
  return out;
}

uint64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

class Stamps : public HostTest {
 protected:
  void TearDown() override {
    host::stamps_set_enabled(false);
    HostTest::TearDown();
  }
  // Two keys queued, one taken, a present through the band, the second key taken, the event
  // queue read empty once more: the program's side of a short exchange.
  static void exchange(int64_t win) {
    const uint8_t keys[] = {'a', 0x1B};
    host::input_key(keys, 1);
    host::input_key(keys + 1, 1);
    uint64_t record[2] = {};
    base::sys_trap3(2103, static_cast<uint64_t>(win), base::sys_word(record), 0);
    std::vector<uint32_t> band(4, 0);
    base::sys_trap5(1800, static_cast<uint64_t>(win), 0, 2u << 16 | 2, base::sys_word(band.data()), 2);
    base::sys_trap3(2103, static_cast<uint64_t>(win), base::sys_word(record), 0);
    base::sys_trap3(2103, static_cast<uint64_t>(win), base::sys_word(record), 0);
  }
};

TEST_F(Stamps, KeysTakenAndPresentsInOrderWithForwardClocks) {
  host::display_set_screen(400, 300);
  const int64_t win = host_test::make_window(10, 10, 40, 40);
  ASSERT_GT(win, 0);
  host::stamps_set_enabled(true);
  const uint64_t before = monotonic_us();
  testing::internal::CaptureStderr();
  exchange(win);
  const std::vector<stamp_line> lines = stamps_of(testing::internal::GetCapturedStderr());
  const uint64_t after = monotonic_us();

  ASSERT_EQ(lines.size(), 3u);
  const std::pair<const char*, const char*> want[] = {{"key", "61"}, {"present", "1"}, {"key", "1b"}};
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].what, want[i].first) << i;
    EXPECT_EQ(lines[i].value, want[i].second) << i;
    EXPECT_GE(lines[i].mono, before) << i;
    EXPECT_LE(lines[i].mono, after) << i;
    // Time since the start is the same clock from a fixed origin in the past.
    EXPECT_GT(lines[i].us, 0u) << i;
    EXPECT_LT(lines[i].us, lines[i].mono) << i;
    if (i == 0) continue;
    EXPECT_EQ(lines[i].mono - lines[i].us, lines[0].mono - lines[0].us) << i;
    EXPECT_GE(lines[i].mono, lines[i - 1].mono) << i;
    EXPECT_GE(lines[i].cpu, lines[i - 1].cpu) << i;
  }
}

TEST_F(Stamps, NoLinesWhenOff) {
  host::display_set_screen(400, 300);
  const int64_t win = host_test::make_window(10, 10, 40, 40);
  ASSERT_GT(win, 0);
  testing::internal::CaptureStderr();
  exchange(win);
  EXPECT_TRUE(stamps_of(testing::internal::GetCapturedStderr()).empty());
}

}  // namespace

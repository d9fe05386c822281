// The host clock's real-time mode: a sleep served in slices of at most 8 ms, the hook and the
// listener at each slice and yield, and a local time that survives the switch between clocks.
#include <gtest/gtest.h>

#include <time.h>

#include <vector>

#include "host/clock.h"

namespace {

struct served {
  uint64_t hooks = 0;
  std::vector<uint64_t> heard;  // the listener's times
};
// The clock's cells take no context: the one record lives here, reset by each test.
served record;

void count_hook() { record.hooks++; }
void note_time(uint64_t now) { record.heard.push_back(now); }

uint64_t real_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

class RealClock : public ::testing::Test {
 protected:
  void SetUp() override {
    record = served{};
    host::clock_set_virtual(false);
    host::clock_set_real_time_hook(count_hook);
    host::clock_set_listener(note_time);
  }
  void TearDown() override {
    host::clock_set_real_time_hook(nullptr);
    host::clock_set_listener(nullptr);
    host::clock_set_virtual(true);
  }
};

TEST_F(RealClock, ASleepIsServedInSlices) {
  constexpr uint64_t SLEEP_NS = 80'000'000;
  const uint64_t start = real_now();
  host::clock_sleep_ns(SLEEP_NS);
  const uint64_t end = real_now();
  EXPECT_GE(end - start, SLEEP_NS);
  // Every slice ends in the hook and the listener, with the real time. A slice sleeps 8 ms at
  // most; a busy machine may let one oversleep, here by as much again.
  EXPECT_GE(record.hooks, SLEEP_NS / (2 * host::CLOCK_SLICE_NS));
  ASSERT_EQ(record.heard.size(), record.hooks);
  uint64_t last = start;
  for (const uint64_t t : record.heard) {
    EXPECT_GE(t, last);
    last = t;
  }
  EXPECT_LE(last, end);
}

TEST_F(RealClock, AYieldIsServedOnce) {
  host::clock_yield();
  EXPECT_EQ(record.hooks, 1u);
  EXPECT_EQ(record.heard.size(), 1u);
}

TEST_F(RealClock, TheHookIsRealTimeOnly) {
  host::clock_set_virtual(true);
  host::clock_sleep_ns(50'000'000);
  host::clock_yield();
  EXPECT_EQ(record.hooks, 0u);
  EXPECT_EQ(record.heard.size(), 2u);  // the listener hears virtual time move
}

TEST_F(RealClock, TheLocalTimeReadsOnAcrossTheSwitch) {
  host::clock_set_virtual(true);
  ASSERT_TRUE(host::clock_set_local_time(13, 37));
  host::clock_set_virtual(false);
  EXPECT_EQ(host::clock_local_minutes(), 13u * 60 + 37);
  host::clock_set_virtual(true);
  EXPECT_EQ(host::clock_local_minutes(), 13u * 60 + 37);
}

}  // namespace

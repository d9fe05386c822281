// The pump's fixture: the emulated host in virtual time under the library, with call 2103 of the
// test's windows answered from a list the test writes (events, host-ended batches, and actions
// run when an event is handed out), and the turn's yields and sleeps recorded.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "bridge_fixture.h"
#include "base/linux_calls.h"
#include "gadra/events.h"
#include "gadra/loop.h"
#include "gadra_fixture.h"
#include "theme/theme_load.h"

namespace gadra_test {

// One answer of call 2103: an event, or the host's "none" that ends a batch.
struct host_answer {
  uint64_t type = 0;
  uint64_t a = 0, b = 0, flags = 0;
  bool none = false;
  std::function<void()> on_take = nullptr;  // runs as the event is handed out
};

inline host_answer none_answer() { return {.none = true}; }
inline host_answer key_answer(uint64_t byte) { return {.type = base::WIN_EVENT_KEY, .a = byte}; }

class LoopTest : public GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    // The high-contrast scheme, so that the host's switch changes the colours.
    write_file("/etc/schemas/contrast", bridge_test::read_source("demo/root/etc/schemas/contrast"),
               false);
    theme::theme_reset_all();
    theme::theme_load();
    gadra::loop_forget_for_tests();
    gadra::events_forget_for_tests();
    gate_ = std::make_unique<test::fake_host>([this](const test::host_call& c) { return take(c); });
  }
  void TearDown() override {
    gate_.reset();
    gadra::loop_forget_for_tests();
    gadra::events_forget_for_tests();
    theme::theme_reset_all();
    GadraHostTest::TearDown();
  }

  // A window of the real host whose events come from `answers(window)`.
  uint64_t scripted_window(uint64_t w, uint64_t h, uint64_t library_type = gadra::WTYPE_NORMAL) {
    const uint64_t window = gadra::win_create(20, 20, w, h, "pump", library_type);
    EXPECT_FALSE(gadra::win_is_none(window));
    handles_[window] = gadra::win_handle(window);
    queues_[gadra::win_handle(window)];
    return window;
  }
  std::deque<host_answer>& answers(uint64_t window) { return queues_[handles_[window]]; }

  // One turn and what it waited: "" when it did not, "yield", or the sleep as "8ms".
  std::string turn_wait() {
    wait_ = "";
    gadra::wloop_turn();
    return wait_;
  }
  // The events of the window handed out since the last call.
  uint64_t taken(uint64_t window) {
    const uint64_t n = taken_[handles_[window]];
    taken_[handles_[window]] = 0;
    return n;
  }
  // Turns until one waits, with nothing to take: the back-off's counter at 1, sleeping allowed.
  void settle() {
    while (turn_wait().empty()) {
    }
    gadra::loop_forget_for_tests();
    gadra::wloop_allow_sleep();
  }

  std::string wait_;

 private:
  int64_t take(const test::host_call& c) {
    if (c.nr == base::NR_SCHED_YIELD) wait_ = "yield";
    if (c.nr == base::NR_NANOSLEEP) {
      const auto* interval = reinterpret_cast<const uint64_t*>(c.a[0]);
      wait_ = std::to_string(interval[0] * 1000 + interval[1] / 1000000) + "ms";
    }
    if (c.nr != base::CALL_WIN_EVENT) return test::PASS_ON;
    const auto q = queues_.find(c.a[0]);
    if (q == queues_.end()) return test::PASS_ON;
    if (q->second.empty()) return 0;
    const host_answer next = q->second.front();
    q->second.pop_front();
    if (next.none) return 0;
    auto* record = reinterpret_cast<uint64_t*>(c.a[1]);
    record[base::WIN_EVENT_TYPE_WORD] = next.type;
    record[base::WIN_EVENT_PAYLOAD_WORD] =
        base::win_payload_pack({next.a, next.b, next.flags});
    taken_[c.a[0]]++;
    if (next.on_take) next.on_take();
    return 1;
  }

  std::unique_ptr<test::fake_host> gate_;
  std::map<uint64_t, uint64_t> handles_;  // window row -> its host handle at creation
  std::map<uint64_t, std::deque<host_answer>> queues_;
  std::map<uint64_t, uint64_t> taken_;
};

}  // namespace gadra_test

// A recording host entry for tests: every call is logged, and a test may answer a call itself
// (return true from the answer function); the rest go on to the real emulated host.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/syscall.h"
#include "host/gate.h"

namespace test {

struct recorded_call {
  uint64_t nr;
  uint64_t a[6];
};

class fake_host {
 public:
  using answer_fn = std::function<bool(const recorded_call&, int64_t& result)>;

  explicit fake_host(answer_fn answer = nullptr) : answer_(std::move(answer)) {
    host::install();
    current_ = this;
    previous_ = base::sys_install_host_entry(entry);
  }
  ~fake_host() {
    base::sys_install_host_entry(previous_);
    current_ = nullptr;
  }
  fake_host(const fake_host&) = delete;
  fake_host& operator=(const fake_host&) = delete;

  const std::vector<recorded_call>& calls() const { return calls_; }
  uint64_t count(uint64_t nr) const {
    uint64_t n = 0;
    for (const auto& c : calls_) n += c.nr == nr;
    return n;
  }
  void clear() { calls_.clear(); }

 private:
  static int64_t entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                       uint64_t a5) {
    recorded_call c{nr, {a0, a1, a2, a3, a4, a5}};
    current_->calls_.push_back(c);
    int64_t result = 0;
    if (current_->answer_ && current_->answer_(c, result)) return result;
    return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
  }

  static inline fake_host* current_ = nullptr;
  base::host_entry_fn previous_ = nullptr;
  answer_fn answer_;
  std::vector<recorded_call> calls_;
};

}  // namespace test

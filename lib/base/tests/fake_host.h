// A scripted host for the base library's tests: records every call and answers through a function
// the test gives. An answer of PASS_ON (or no answer function at all) hands the call on to the
// entry that was installed before, the emulated host when the test installed it, else -38.
// Installed for the life of the object; the previous entry is restored after.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/syscall.h"

namespace test {

struct host_call {
  uint64_t nr;
  uint64_t a[6];
};

constexpr int64_t PASS_ON = INT64_MIN;

class fake_host {
 public:
  using answer_fn = std::function<int64_t(const host_call&)>;

  explicit fake_host(answer_fn answer = nullptr) : answer_(std::move(answer)) {
    previous_ = base::sys_install_host_entry(entry);
    current() = this;
  }
  ~fake_host() {
    base::sys_install_host_entry(previous_);
    current() = nullptr;
  }
  fake_host(const fake_host&) = delete;
  fake_host& operator=(const fake_host&) = delete;

  void answer(answer_fn fn) { answer_ = std::move(fn); }
  const std::vector<host_call>& calls() const { return calls_; }
  // The calls of number nr, in order.
  std::vector<host_call> calls_of(uint64_t nr) const {
    std::vector<host_call> out;
    for (const auto& c : calls_) {
      if (c.nr == nr) out.push_back(c);
    }
    return out;
  }
  uint64_t count(uint64_t nr) const { return calls_of(nr).size(); }
  void clear() { calls_.clear(); }

 private:
  static fake_host*& current() {
    static fake_host* cell = nullptr;
    return cell;
  }
  static int64_t entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3,
                       uint64_t a4, uint64_t a5) {
    fake_host* self = current();
    const host_call c{nr, {a0, a1, a2, a3, a4, a5}};
    self->calls_.push_back(c);
    const int64_t r = self->answer_ ? self->answer_(c) : PASS_ON;
    if (r != PASS_ON) return r;
    return self->previous_ ? self->previous_(nr, a0, a1, a2, a3, a4, a5) : base::ENOSYS_RESULT;
  }

  answer_fn answer_;
  std::vector<host_call> calls_;
  base::host_entry_fn previous_ = nullptr;
};

}  // namespace test

// What the launcher's own tests share: a start block built from words, the trace output caught
// from the host's write calls, and the launcher's state back at its initials around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "launcher/launcher_state.h"

namespace test {

// Word 0 the count, then one pointer a word; the words must outlive the block.
inline std::vector<uint64_t> start_block(const std::vector<const char*>& words) {
  std::vector<uint64_t> block{words.size()};
  for (const char* w : words) block.push_back(reinterpret_cast<uintptr_t>(w));
  return block;
}

// Collects what is written to standard output; every other call is handed on.
class trace_catcher {
 public:
  trace_catcher()
      : host_([this](const host_call& c) -> int64_t {
          if (c.nr != base::NR_WRITE || c.a[0] != 1) return PASS_ON;
          out_.append(reinterpret_cast<const char*>(c.a[1]), c.a[2]);
          return static_cast<int64_t>(c.a[2]);
        }) {}
  const std::string& text() const { return out_; }
  uint64_t writes() const { return host_.count(base::NR_WRITE); }
  void clear() { out_.clear(); }

 private:
  std::string out_;
  fake_host host_;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { launcher::launcher_state_reset(); }
  void TearDown() override { launcher::launcher_state_reset(); }
};

}  // namespace test

// The editor tests' fixture: a gate that gives the editor real memory for its mappings (the
// library's tests run without a host), counts what is mapped and given back, and fails mappings
// on request; and the classic editors back at their start state around each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "base/tests/fake_host.h"
#include "gadra/editor_model.h"

namespace editor_test {

// The x86-64 Linux numbers of mmap and munmap, which take() matches against the number in each
// host call.
constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t NR_MUNMAP = 11;
// ENOMEM negated, the same form in which take() reports an errno from a real mapping that failed.
constexpr int64_t NO_MEMORY = -12;

class real_memory {
 public:
  // The lambda holds `this`, so the object must stay where it was built. host_ is declared last,
  // so the counters it uses are set before it exists and outlive it.
  real_memory() : host_([this](const test::host_call& c) { return take(c); }) {}

  // While set, every mapping fails; `fail_every` > 0 fails each such mapping instead.
  void fail(bool on) { failing_ = on; }
  // Attempts are counted from the fixture's construction, failed ones included, and not from this
  // call: with n = 7 the attempts 7, 14, 21 fail.
  void fail_every(uint64_t n) { fail_every_ = n; }
  int64_t live() const { return live_; }
  uint64_t unmaps() const { return host_.count(NR_MUNMAP); }
  const test::fake_host& host() const { return host_; }

 private:
  // The address hint in a[0] is dropped and the kernel picks the place; length, protection, flags,
  // descriptor and offset go through as asked.
  int64_t take(const test::host_call& c) {
    if (c.nr == NR_MMAP) {
      attempts_++;
      if (failing_ || (fail_every_ > 0 && attempts_ % fail_every_ == 0)) return NO_MEMORY;
      void* p = ::mmap(nullptr, c.a[1], static_cast<int>(c.a[2]), static_cast<int>(c.a[3]),
                       static_cast<int>(c.a[4]), static_cast<off_t>(c.a[5]));
      if (p == MAP_FAILED) return -errno;
      live_++;
      return reinterpret_cast<int64_t>(p);
    }
    if (c.nr == NR_MUNMAP) {
      live_--;
      return ::munmap(reinterpret_cast<void*>(c.a[0]), c.a[1]) == 0 ? 0 : -errno;
    }
    return test::PASS_ON;
  }

  bool failing_ = false;
  uint64_t fail_every_ = 0;
  uint64_t attempts_ = 0;
  int64_t live_ = 0;
  test::fake_host host_;
};

// The pointer lasts only as long as the string does; a temporary holds to the end of the full call
// expression.
inline const uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Sized by the model's own count first, then cut to what the join reports as written, so a short
// join shows up as a shorter text.
inline std::string text_of(const gadra::editor_set& set, uint64_t e) {
  std::string out(gadra::editor_text_size(set, e), '\0');
  out.resize(gadra::editor_join_text(set, e, reinterpret_cast<uint8_t*>(out.data()), out.size()));
  return out;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { gadra::editor_forget_for_tests(); }
  void TearDown() override { gadra::editor_forget_for_tests(); }

  static const gadra::editor_set& classic() { return gadra::editor_classic(); }
  static uint64_t load(const std::string& s, uint64_t e = 0) {
    return gadra::editor_load(e, bytes(s), s.size());
  }
  static std::string text(uint64_t e = 0) { return text_of(classic(), e); }
  static uint64_t word(uint64_t w, uint64_t e = 0) { return gadra::editor_state_get(e, w); }
  // Moves the cursor alone. The anchor stays, so a selection opens unless set_anchor puts it at
  // the same place.
  static void set_cursor(uint64_t line, uint64_t column, uint64_t e = 0) {
    gadra::editor_state_set(e, gadra::ED_CURSOR_LINE, line);
    gadra::editor_state_set(e, gadra::ED_CURSOR_COLUMN, column);
  }
  static void set_anchor(uint64_t line, uint64_t column, uint64_t e = 0) {
    gadra::editor_state_set(e, gadra::ED_ANCHOR_LINE, line);
    gadra::editor_state_set(e, gadra::ED_ANCHOR_COLUMN, column);
  }
  static uint64_t cursor(uint64_t e = 0) {
    return gadra::editor_pack(word(gadra::ED_CURSOR_LINE, e), word(gadra::ED_CURSOR_COLUMN, e));
  }
  static uint64_t anchor(uint64_t e = 0) {
    return gadra::editor_pack(word(gadra::ED_ANCHOR_LINE, e), word(gadra::ED_ANCHOR_COLUMN, e));
  }

  // Built before SetUp and destroyed after TearDown, so both resets of the editors still run with
  // the gate in place.
  real_memory memory_;
};

}  // namespace editor_test

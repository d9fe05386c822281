// Fixtures of the widget library's tests: every module of the library back at its load-time
// state, and a gate recorder that takes what the library writes on standard output (so that
// trace and log lines can be compared byte for byte, write by write) and hands every other call
// on, to the emulated host when the test installed it, else to the -38 default; and the emulated
// host itself under the library for the tests that go through it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/surface.h"
#include "base/tests/fake_host.h"
#include "gadra/a11y.h"
#include "gadra/anim.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/forget.h"
#include "gadra/keys.h"
#include "gadra/layout.h"
#include "gadra/paint_field.h"
#include "gadra/paint_tabs.h"
#include "gadra/paint_text.h"
#include "gadra/popup.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/display.h"
#include "host/tests/host_fixture.h"

namespace gadra {
inline void PrintTo(const wrect& r, std::ostream* os) {
  *os << "{" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << "}";
}
}  // namespace gadra

namespace gadra_test {

inline void forget_gadra() {
  gadra::gadra_forget_for_tests();
  base::surface_forget_for_tests();
}

// Installed for its life over whatever entry is in place. `answer` may answer any other call
// (PASS_ON hands it on).
class gate_recorder {
 public:
  explicit gate_recorder(test::fake_host::answer_fn answer = nullptr)
      : answer_(std::move(answer)), host_([this](const test::host_call& c) { return take(c); }) {}

  // Each write to standard output, as it was written.
  const std::vector<std::string>& writes() const { return writes_; }
  std::string output() const {
    std::string all;
    for (const std::string& w : writes_) all += w;
    return all;
  }
  void clear() {
    writes_.clear();
    host_.clear();
  }
  const test::fake_host& host() const { return host_; }

 private:
  static constexpr uint64_t NR_WRITE = 1;
  static constexpr uint64_t STDOUT = 1;

  int64_t take(const test::host_call& c) {
    if (c.nr == NR_WRITE && c.a[0] == STDOUT) {
      writes_.emplace_back(reinterpret_cast<const char*>(c.a[1]), c.a[2]);
      return static_cast<int64_t>(c.a[2]);
    }
    return answer_ ? answer_(c) : test::PASS_ON;
  }

  test::fake_host::answer_fn answer_;
  std::vector<std::string> writes_;
  test::fake_host host_;
};

class GadraTest : public ::testing::Test {
 protected:
  void SetUp() override { forget_gadra(); }
  void TearDown() override { forget_gadra(); }

  // The next row of the window table as an open window of that size, without a host behind it.
  static uint64_t fake_window(uint64_t w, uint64_t h) {
    const uint64_t window = gadra::win_take_row();
    gadra::win_set(window, gadra::WIN_HANDLE, 0x1000 + window);
    gadra::win_set(window, gadra::WIN_WIDTH, w);
    gadra::win_set(window, gadra::WIN_HEIGHT, h);
    return window;
  }
};

// The emulated host over a fresh root, with a 640 x 480 screen.
class GadraHostTest : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    forget_gadra();
    host::display_set_screen(640, 480);
  }
  void TearDown() override {
    forget_gadra();
    HostTest::TearDown();
  }
};

}  // namespace gadra_test

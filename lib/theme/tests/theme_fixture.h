// A small system root in a temporary folder and a scripted host in front of the real one: it
// answers the high-contrast setting, the local time and the tick clock from test values, counts
// opens of "/etc/theme.conf", and passes every other call to the emulated host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/osapi.h"
#include "base/syscall.h"
#include "host/gate.h"
#include "host/root.h"
#include "theme/metrics.h"
#include "theme/theme_load.h"

namespace theme_test {

struct scripted_host {
  int64_t high_contrast = 0;
  int64_t hour = 12, minute = 0;
  bool clock_fails = false;
  int64_t ticks = 1000;
  bool ticks_fail = false;
  int conf_opens = 0;
  bool pass_time_to_host = false;  // serve 1002 from the emulated host instead
};

inline scripted_host script;

inline int64_t scripted_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3,
                              uint64_t a4, uint64_t a5) {
  constexpr uint64_t NR_OPEN = 2;
  if (nr == base::CALL_SETTING && a0 == base::SETTING_HIGH_CONTRAST) return script.high_contrast;
  if (nr == theme::CALL_TIME && !script.pass_time_to_host) {
    if (a0 == theme::TIME_TICKS) return script.ticks_fail ? -5 : script.ticks;
    if (a0 == theme::TIME_LOCAL_HOUR) return script.clock_fails ? -5 : script.hour;
    if (a0 == theme::TIME_LOCAL_MINUTE) return script.clock_fails ? -5 : script.minute;
  }
  if (nr == NR_OPEN && strcmp(reinterpret_cast<const char*>(a0), "/etc/theme.conf") == 0) script.conf_opens++;
  return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
}

inline uint64_t test_scale = 1;
inline uint64_t read_test_scale() { return test_scale; }

class ThemeRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/theme_root_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The entry from before the test, to put back afterwards (null: none was installed).
    original_ = base::sys_install_host_entry(nullptr);
    base::sys_install_host_entry(original_);
    std::filesystem::create_directories(root_ / "etc/schemas");
    std::filesystem::create_directories(root_ / "etc/shapes");
    use_root(root_);
    script = scripted_host{};
    test_scale = 1;
    theme::theme_set_ui_scale_source(read_test_scale);
    theme::theme_reset_all();
  }
  void TearDown() override {
    base::sys_install_host_entry(original_);
    theme::theme_set_ui_scale_source(nullptr);
    theme::theme_reset_all();
    std::filesystem::remove_all(root_);
  }
  void use_root(const std::filesystem::path& dir) {
    host::install();
    ASSERT_TRUE(host::root_set(dir.c_str()));
    base::sys_install_host_entry(scripted_entry);
  }
  void write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path.substr(1), std::ios::binary) << text;
  }
  void remove(const std::string& path) { std::filesystem::remove(root_ / path.substr(1)); }

  std::filesystem::path root_;
  base::host_entry_fn original_ = nullptr;
};

}  // namespace theme_test

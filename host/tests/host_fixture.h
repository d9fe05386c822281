// The fixture of the host's tests: the real host installed as the host entry over a fresh
// temporary system root, with every service back at its start state.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/surface.h"
#include "base/syscall.h"
#include "host/a11y.h"
#include "host/clipboard.h"
#include "host/display.h"
#include "host/drag.h"
#include "host/file_index.h"
#include "host/gate.h"
#include "host/netview.h"
#include "host/open_file.h"
#include "host/power.h"
#include "host/root.h"
#include "host/script.h"
#include "host/session.h"
#include "host/settings.h"
#include "host/spawn.h"
#include "host/standby.h"
#include "host/windows.h"

namespace host_test {

inline void reset_host_services() {
  host::display_reset();
  host::windows_reset();
  host::clipboard_reset();
  host::settings_reset();
  host::a11y_reset();
  host::spawn_reset();
  host::drag_set_active(false);
  host::script_reset();
  // A script that ends while a program runs in the test's own process would end the whole test
  // program with status 0, passing whatever was left to check; here it fails the running test. A
  // test that means to run past its script's end installs its own handler.
  host::script_set_end_handler([] { ADD_FAILURE() << "the script ended while the program ran"; });
  host::session_set_uid(host::DEFAULT_SESSION_UID);
  host::power_reset();
  host::standby_reset();
  host::netview_reset();
  host::open_file_reset();
  host::file_index_reset();
  base::surface_forget_for_tests();
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hosttest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    ASSERT_TRUE(host::root_set(root.c_str()));
    previous = base::sys_install_host_entry(nullptr);
    host::install();
    reset_host_services();
  }
  void TearDown() override {
    reset_host_services();
    base::sys_install_host_entry(previous);
    std::filesystem::remove_all(root);
  }
  // Writes a file of the root (folders made as needed) and returns its real path.
  std::string write_file(const std::string& path, const std::string& text, bool executable) {
    const std::filesystem::path real = std::filesystem::path(root) / path.substr(1);
    std::filesystem::create_directories(real.parent_path());
    FILE* f = fopen(real.c_str(), "wb");
    EXPECT_NE(f, nullptr) << real;
    if (f) {
      fwrite(text.data(), 1, text.size(), f);
      fclose(f);
    }
    if (executable) std::filesystem::permissions(real, std::filesystem::perms::owner_all);
    return real;
  }

  std::string root;
  base::host_entry_fn previous = nullptr;
};

// A window without a shared buffer, made as the program makes one: its handle, or the error.
inline int64_t make_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  return base::sys_trap5(2100, x << 16 | y, w << 16 | h, base::sys_word("test window"), 0, 0);
}

// One event of call 2103, its payload split as the program splits it.
struct event_record {
  uint64_t type, a, b, flags;
  bool operator==(const event_record&) const = default;
};

inline void PrintTo(const event_record& e, std::ostream* os) {
  *os << "{" << e.type << ", " << e.a << ", " << e.b << ", 0x" << std::hex << e.flags << std::dec
      << "}";
}

// One batch of a window's events as the pump takes it: up to 64, ending at the first "none".
inline std::vector<event_record> take_batch(int64_t handle) {
  std::vector<event_record> out;
  for (int i = 0; i < 64; i++) {
    uint64_t record[2] = {};
    if (base::sys_trap3(2103, static_cast<uint64_t>(handle), base::sys_word(record), 0) != 1) break;
    const uint64_t payload = record[1];
    out.push_back({record[0], payload >> 32 & 0xFFFF, payload >> 16 & 0xFFFF, payload & 0xFFFF});
  }
  return out;
}

struct image {
  uint64_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t at(uint64_t x, uint64_t y) const { return pixels[y * width + x]; }
};

// Reads an 8-bit RGB PNG; an empty image when it cannot.
inline image read_png(const std::string& path) {
  image img;
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return img;
  p.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(p));
  if (!png_image_finish_read(&p, nullptr, rgb.data(), 0, nullptr)) return img;
  img.width = p.width;
  img.height = p.height;
  img.pixels.resize(img.width * img.height);
  for (size_t i = 0; i < img.pixels.size(); i++) {
    img.pixels[i] = static_cast<uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
  }
  return img;
}

}  // namespace host_test

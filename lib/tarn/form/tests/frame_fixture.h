// Fixtures of the form layer's tests: the emulated host with a display (so that the widget
// library has a band and the drawing bridge starts), every module of the widget library, the
// bridge, the frame and the form context back at their load-time state, and readers of what the
// host was shown: the rectangles it copied from the window's buffer and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/loop.h"
#include "gadra/tests/gadra_fixture.h"
#include "gadra/windows.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/windows.h"
#include "tarn/form/form_context.h"
#include "tarn/form/frame.h"
#include "theme/theme_load.h"

namespace form_test {

// The launcher's host window type.
constexpr uint64_t LAUNCHER = 4;
// Linux's mmap of private anonymous memory, as the page allocator asks for it.
constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t MAP_PRIVATE_ANONYMOUS = 0x22;
constexpr int64_t ENOMEM_RESULT = -12;

inline void forget_all() {
  gadra::bridge_forget_for_tests();
  theme::theme_reset_all();
  gadra_test::forget_gadra();
  gadra::events_forget_for_tests();
  gadra::loop_forget_for_tests();
  gadra::focus_forget_for_tests();
  tarn::frame_forget_for_tests();
  tarn::form_context_forget_for_tests();
}

// "x,y wxh", so that a wrong rectangle says which.
inline std::string rect_text(const host::host_rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}
inline std::vector<std::string> rects_text(const std::vector<host::host_rect>& rects) {
  std::vector<std::string> out;
  for (const host::host_rect& r : rects) out.push_back(rect_text(r));
  return out;
}

class FrameHost : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    forget_all();
  }
  void TearDown() override {
    forget_all();
    GadraHostTest::TearDown();
  }

  // The display at that size and its band, which the bridge needs to start.
  static void screen(uint64_t w, uint64_t h) {
    host::display_set_screen(w, h);
    ASSERT_NE(base::surface_init(true), 0);
  }

  // A frame window as the launcher opens it.
  static void open(uint64_t x, uint64_t y, uint64_t w, uint64_t h, bool double_buffered) {
    tarn::frame_set_double_buffer(double_buffered);
    ASSERT_TRUE(tarn::frame_open_window(x, y, w, h, "Frame", LAUNCHER));
  }

  static tarn::frame_state state() {
    tarn::frame_state s;
    tarn::frame_save_state(&s);
    return s;
  }
  // What the painter draws into.
  static uint32_t* back() { return state().pixels; }

  static const host::host_window& host_window() {
    return *host::window_by_handle(gadra::win_handle(tarn::frame_window()));
  }
  // Rectangles copied from the window's buffer since the host had counted `since`.
  static std::vector<host::host_rect> presented_since(uint64_t since) {
    const host::host_window& w = host_window();
    const std::vector<host::host_rect> kept = host::window_presented(w);
    const uint64_t n = std::min<uint64_t>(w.presented_count - since, kept.size());
    return std::vector<host::host_rect>(kept.end() - static_cast<int64_t>(n), kept.end());
  }
  static uint64_t presented_count() { return host_window().presented_count; }

  // The host resizes the window as a script would, and the pump stores its new size.
  static void host_resize(uint64_t w, uint64_t h) {
    ASSERT_TRUE(host::window_resize(host_window().number, w, h));
    gadra::win_set(tarn::frame_window(), gadra::WIN_WIDTH, w);
    gadra::win_set(tarn::frame_window(), gadra::WIN_HEIGHT, h);
  }

  // The screen as a PNG in the build's gallery, named after the test too (test cases run in
  // processes of their own at once), and its path.
  static std::string shot(const std::string& name) {
    const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(dir);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& ch : prefix) ch = ch == '/' ? '_' : ch;
    const std::string path = dir + "/" + prefix + "_" + name;
    EXPECT_TRUE(host::compositor_shot(path.c_str()));
    return path;
  }

  // The window's part of a screenshot equals the frame's back buffer, colour bits only.
  static void expect_window_shows_back(const host_test::image& img, const std::string& what) {
    const host::host_window& w = host_window();
    const tarn::frame_state s = state();
    ASSERT_GE(img.width, static_cast<uint64_t>(w.x) + s.width) << what;
    ASSERT_GE(img.height, static_cast<uint64_t>(w.y) + s.height) << what;
    uint64_t wrong = 0;
    for (uint64_t y = 0; y < s.height; y++) {
      for (uint64_t x = 0; x < s.width; x++) {
        const uint32_t want = s.pixels[y * s.width + x] & tarn::FRAME_COLOUR_MASK;
        if (img.at(static_cast<uint64_t>(w.x) + x, static_cast<uint64_t>(w.y) + y) != want) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0u) << what;
  }
};

}  // namespace form_test

// What the form layer's benchmarks share: the launcher-like scene of about 300 nodes in one app
// window at 640 x 720, UI scale 1, on the emulated host with DejaVu Sans as the UI font, opened
// once for the program. A benchmark adds its own nodes and theme lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/display.h"
#include "host/test_root.h"
#include "tarn/form/form_life.h"
#include "tarn/scene/tests/launcher_scene.h"

namespace bench_form {

constexpr uint64_t W = 640, H = 720;

[[noreturn]] inline void fail(const char* program, const char* why) {
  std::fprintf(stderr, "%s: %s\n", program, why);
  std::abort();
}

struct launcher_app {
  host::test_root root;
  uint8_t icon[tarn::testing::LAUNCHER_ICON * tarn::testing::LAUNCHER_ICON * 4];
  tarn::image_view icon_view;
  tarn::form_build_hook build{build_scene};
  void (*extra_nodes)() = nullptr;

  static inline launcher_app* the = nullptr;
  static void build_scene(const tarn::form_build_hook*) {
    tarn::testing::launcher_sheet(tarn::form_style_sheet());
    tarn::testing::launcher_tree(tarn::form_tree(), &the->icon_view);
    if (the->extra_nodes) the->extra_nodes();
  }

  // The window open with its first scene built; theme_conf, when given, is "/etc/theme.conf".
  launcher_app(const char* program, void (*nodes)(), const char* theme_conf) : extra_nodes(nodes) {
    the = this;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (sans.empty()) fail(program, "DejaVu Sans is missing");
    root.write("/lib/sans.ttf", sans);
    if (theme_conf) root.write("/etc/theme.conf", theme_conf);
    host::display_set_screen(1280, 800);
    host::display_set_scale(1);
    tarn::testing::launcher_icon_pixels(icon);
    tarn::image_view_init(icon_view, icon, tarn::testing::LAUNCHER_ICON,
                          tarn::testing::LAUNCHER_ICON, 0);
    tarn::frame_set_double_buffer(true);
    if (!tarn::form_open_window(0, 0, W, H, "Bench", 4, &build)) fail(program, "the window did not open");
  }
};

}  // namespace bench_form

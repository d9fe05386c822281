// What the form layer's benchmarks share: the launcher-like scene of about 300 nodes in one app
// window of 640 x 720 logical pixels at a UI scale (1 unless asked), on the emulated host with
// DejaVu Sans as the UI font. A benchmark adds its own nodes and theme lines; one that times two
// scales closes the app and forgets every module's state before it opens the other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/forget.h"
#include "gadra/loop.h"
#include "host/display.h"
#include "host/test_root.h"
#include "host/windows.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/frame.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/theme_load.h"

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
  launcher_app(const char* program, void (*nodes)(), const char* theme_conf, uint64_t scale = 1)
      : extra_nodes(nodes) {
    the = this;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (sans.empty()) fail(program, "DejaVu Sans is missing");
    root.write("/lib/sans.ttf", sans);
    if (theme_conf) root.write("/etc/theme.conf", theme_conf);
    host::display_set_screen(1280 * scale, 800 * scale);
    host::display_set_scale(scale);
    tarn::testing::launcher_icon_pixels(icon);
    tarn::image_view_init(icon_view, icon, tarn::testing::LAUNCHER_ICON,
                          tarn::testing::LAUNCHER_ICON, 0);
    tarn::frame_set_double_buffer(true);
    if (!tarn::form_open_window(0, 0, W * scale, H * scale, "Bench", 4, &build))
      fail(program, "the window did not open");
  }
};

// Every module back at its load-time state and the host without windows, for another app.
inline void forget_app() {
  gadra::bridge_forget_for_tests();
  theme::theme_reset_all();
  gadra::gadra_forget_for_tests();
  base::surface_forget_for_tests();
  gadra::events_forget_for_tests();
  gadra::loop_forget_for_tests();
  gadra::focus_forget_for_tests();
  tarn::frame_forget_for_tests();
  tarn::form_context_forget_for_tests();
  tarn::form_life_forget_for_tests();
  tarn::form_fields_forget_for_tests();
  tarn::font_set_forget_for_tests();
  tarn::glyph_forget_for_tests();
  host::windows_reset();
  host::display_reset();
}

}  // namespace bench_form

// What the fuzz targets that drive a form-layer window share: a system root holding the sans
// font, a screen, host time that moves only when the input moves it, and the window opened as
// the launcher opens it with its first step run.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "host/clock.h"
#include "host/display.h"
#include "host/test_root.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_step.h"

namespace fuzz {

// The host window type the launcher opens.
constexpr uint64_t FORM_WINDOW_TYPE = 4;

// A window of w x h at 10, 10 on a 1024 x 768 screen; false when the font or the window failed.
inline bool open_form_window(host::test_root& root, uint64_t w, uint64_t h,
                             const tarn::form_build_hook* build) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (sans.empty()) return false;
  root.write("/lib/sans.ttf", sans);
  host::display_set_screen(1024, 768);
  host::clock_set_virtual(true);
  tarn::frame_set_double_buffer(true);
  if (!tarn::form_open_window(10, 10, w, h, "Fuzz", FORM_WINDOW_TYPE, build)) return false;
  tarn::form_step();
  return true;
}

}  // namespace fuzz

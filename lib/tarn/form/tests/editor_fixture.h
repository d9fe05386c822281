// The form editor tests' fixture: an app window through the emulated host with the demo root's
// sans and mono faces, both form editors as at program start, and the painted pixels read back
// by palette word.
#pragma once

#include <string>

#include "gadra/editor_model.h"
#include "life_fixture.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_view.h"
#include "theme/scenetheme.h"

namespace form_test {

class EditorHost : public LifeHost {
 protected:
  static constexpr uint64_t W = 400, H = 300;
  void SetUp() override {
    LifeHost::SetUp();
    tarn::editor2_forget_for_tests();
  }
  void TearDown() override {
    tarn::editor2_forget_for_tests();
    LifeHost::TearDown();
  }
  void open(uint64_t w = W, uint64_t h = H) {
    font("mono.ttf");
    open_app(w, h);
    step_frame();
    width = w;
  }

  static void load(const std::string& text, uint64_t e = 0, uint64_t syntax = 1) {
    tarn::editor2_state_set(e, gadra::ED_SYNTAX, syntax);
    tarn::editor2_load(e, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  static uint64_t word(uint64_t w, uint64_t e = 0) { return tarn::editor2_state_get(e, w); }
  static void set(uint64_t w, uint64_t v, uint64_t e = 0) { tarn::editor2_state_set(e, w, v); }
  // A colour in the palette's channel order as the pixels hold it: the palette keeps red in the
  // low byte, the pixels in the third.
  static uint32_t screen(uint32_t word) {
    return (word & 0x00FF00) | (word & 0xFF) << 16 | (word >> 16 & 0xFF);
  }
  static uint32_t palette(uint64_t i) { return screen(tarn::frame_theme()->palette[i]); }

  uint32_t at(uint64_t x, uint64_t y) const { return back()[y * width + x] & 0xFFFFFF; }
  // Pixels of [x0, x1) x [y0, y1) within a few steps of the colour in every channel: a glyph's
  // stems reach their colour, its blended edges lie between it and the ground.
  uint64_t near(uint32_t colour, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1,
                int tolerance = 6) const {
    uint64_t n = 0;
    for (uint64_t y = y0; y < y1; y++)
      for (uint64_t x = x0; x < x1; x++) {
        const uint32_t p = at(x, y);
        bool close = true;
        for (int shift : {0, 8, 16}) {
          const int d = int(p >> shift & 0xFF) - int(colour >> shift & 0xFF);
          close = close && d <= tolerance && d >= -tolerance;
        }
        n += close;
      }
    return n;
  }
  uint64_t count(uint32_t colour, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) const {
    return near(colour, x0, y0, x1, y1, 0);
  }

  uint64_t width = W;
};

}  // namespace form_test

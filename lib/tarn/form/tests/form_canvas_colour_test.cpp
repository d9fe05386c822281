// Theme colour codes, the painter's colour words of app colours and icon colours, and the fills
// and outline on the app canvas, read back from the frame's pixels.
#include "shot_fixture.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_draw.h"

namespace {

using form_test::LifeHost;
using form_test::on_screen;
using namespace tarn;

constexpr uint64_t W = 200, H = 120;

class CanvasColour : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    open_app(W, H);
    step_frame();
  }
  static uint32_t pixel(uint64_t x, uint64_t y) {
    return back()[y * frame_width() + x] & FRAME_COLOUR_MASK;
  }
};

TEST_F(CanvasColour, CodesNameTheirPaletteWordsOpaque) {
  struct row {
    uint64_t code, word;
  };
  const row rows[] = {
      {1, theme::SCENE_BORDER},  {2, theme::SCENE_ACCENT},         {3, theme::SCENE_SUCCESS},
      {4, theme::SCENE_TEXT},    {5, theme::SCENE_TEXT_SECONDARY}, {6, theme::SCENE_PANEL},
      {8, theme::SCENE_WARNING}, {9, theme::SCENE_DANGER},
      // Every other code is the input background.
      {0, theme::SCENE_FIELD},   {7, theme::SCENE_FIELD},          {10, theme::SCENE_FIELD},
      {~uint64_t{0}, theme::SCENE_FIELD},
  };
  for (const row& r : rows) {
    EXPECT_EQ(form_colour_code(r.code), 0xFF000000 | frame_theme()->palette[r.word]) << r.code;
  }
}

TEST_F(CanvasColour, AppAndIconColoursBecomeThePaintersWords) {
  struct row {
    uint64_t colour, alpha;
    uint32_t word;
  };
  const row rows[] = {
      {0x0000FF, 0xFF, 0xFFFF0000},
      {0x0000FF, 0x180, 0x80FF0000},  // the low byte of alpha counts
      {0x123456, 0xFF, 0xFF563412},
      {0xFF123456, 0x00, 0x00563412},  // above the colour nothing counts; alpha 0 stays 0
  };
  for (const row& r : rows) {
    EXPECT_EQ(form_rgba_word(r.colour, r.alpha), r.word) << std::hex << r.colour;
  }
  // Bits 32..55 of an icon word in the painter's order, whatever the flags and code point.
  const uint64_t icon = uint64_t{1} << 63 | uint64_t{1} << 56 | uint64_t{0x332211} << 32 | 0xE0AC;
  EXPECT_EQ(form_icon_word_colour(icon), 0xFF112233u);
  EXPECT_EQ(form_icon_word_colour(uint64_t{1} << 63), 0xFF000000u);
}

TEST_F(CanvasColour, FillsShowTheirColoursOnTheCanvas) {
  const uint32_t window = on_screen(theme::SCENE_WINDOW);
  form_fill_rounded_rgb(10, 10, 20, 20, 0, 0x0000FF);
  EXPECT_EQ(pixel(10, 10), 0x0000FFu);
  form_fill_rounded_rgba(40, 10, 20, 20, 0, 0x00FF00, 0);  // alpha 0 is drawn opaque
  EXPECT_EQ(pixel(50, 20), 0x00FF00u);
  form_fill_rect(70, 10, 20, 20, FORM_COLOUR_ACCENT);
  EXPECT_EQ(pixel(70, 10), on_screen(theme::SCENE_ACCENT));
  // A radius of 0 or less is a plain rectangle, its corners filled.
  form_fill_rounded(100, 10, 20, 20, -4, FORM_COLOUR_DANGER);
  EXPECT_EQ(pixel(100, 10), on_screen(theme::SCENE_DANGER));
  // A rounded fill leaves its corner.
  form_fill_rounded(130, 10, 20, 20, 8, FORM_COLOUR_DANGER);
  EXPECT_EQ(pixel(130, 10), window);
  EXPECT_EQ(pixel(140, 20), on_screen(theme::SCENE_DANGER));
}

TEST_F(CanvasColour, EmptyFillsDrawNothingAndTheOutlineStaysInside) {
  const uint32_t window = on_screen(theme::SCENE_WINDOW);
  form_fill_rect(10, 50, 0, 20, FORM_COLOUR_ACCENT);
  form_fill_rect(10, 50, 20, -5, FORM_COLOUR_ACCENT);
  for (uint64_t y = 45; y < 75; y++) {
    for (uint64_t x = 5; x < 35; x++) ASSERT_EQ(pixel(x, y), window) << x << "," << y;
  }
  form_stroke_rounded(50, 50, 40, 30, 0, FORM_COLOUR_ACCENT);
  const uint32_t accent = on_screen(theme::SCENE_ACCENT);
  EXPECT_EQ(pixel(50, 65), accent);
  EXPECT_EQ(pixel(89, 65), accent);
  EXPECT_EQ(pixel(70, 50), accent);
  EXPECT_EQ(pixel(70, 79), accent);
  EXPECT_EQ(pixel(70, 65), window);
  EXPECT_EQ(pixel(49, 65), window);
  EXPECT_EQ(pixel(90, 65), window);
}

}  // namespace

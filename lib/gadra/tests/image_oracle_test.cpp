// The image view against Pillow: a random picture with transparent, half-transparent and opaque
// pixels, turned with Pillow's transpose, zoomed with its nearest-neighbour sampling and laid over
// the view's ground with its alpha compositing, equals what the view paints: exactly on the band
// raster's own sampling, and at zoom 100 within the painter's rounding on the drawing bridge.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gadra/paint.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "host/tests/host_fixture.h"
#include "painter_fixture.h"

namespace {

using namespace gadra;
using painter_test::INPUT_BG;

constexpr uint64_t IW = 37, IH = 23;
constexpr uint32_t RED = 0xFFFF0000;
// Pillow's transpose for each clockwise quarter turn.
const char* const TURNS[] = {"None", "Image.Transpose.ROTATE_270", "Image.Transpose.ROTATE_180",
                             "Image.Transpose.ROTATE_90"};

// Oriented the way the view shows it: zoom 50 takes every second pixel from the first, which
// Pillow's affine sampling at pixel centres does with a shift of half a source pixel.
const char* const SCRIPT = R"(
import sys
from PIL import Image
src, out, turn, zoom, bg = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5], 16)
im = Image.open(src).convert('RGBA')
if turn != 'None':
    im = im.transpose(eval(turn))
w, h = im.size
if zoom == 200:
    im = im.resize((w * 2, h * 2), Image.Resampling.NEAREST)
elif zoom == 50:
    im = im.transform((w // 2, h // 2), Image.Transform.AFFINE, (2, 0, -0.5, 0, 2, -0.5),
                      Image.Resampling.NEAREST)
ground = Image.new('RGBA', im.size, ((bg >> 16) & 255, (bg >> 8) & 255, bg & 255, 255))
Image.alpha_composite(ground, im).convert('RGB').save(out)
)";

std::vector<uint32_t> random_picture() {
  std::mt19937 random(4711);
  std::vector<uint32_t> px(IW * IH);
  const uint32_t alphas[] = {0, 128, 255, 255};
  for (uint32_t& p : px) p = alphas[random() % 4] << 24 | (random() & 0xFFFFFF);
  // A block of pure red, wide enough that a smoothed zoom keeps its middle red.
  for (uint64_t y = 8; y < 12; ++y)
    for (uint64_t x = 10; x < 14; ++x) px[y * IW + x] = RED;
  return px;
}

void write_rgba(const std::vector<uint32_t>& px, const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = IW;
  img.height = IH;
  img.format = PNG_FORMAT_BGRA;  // the little-endian bytes of 0xAARRGGBB words
  ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
}

int channel_gap(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

struct oracle_case {
  uint64_t zoom, turns;
};

// Pillow's picture for the case.
host_test::image pillow(const std::string& dir, const oracle_case& c) {
  const std::string script = dir + "/oracle.py", src = dir + "/picture.png";
  const std::string out = dir + "/pillow_" + std::to_string(c.zoom) + "_" + std::to_string(c.turns) + ".png";
  std::ofstream(script) << SCRIPT;
  char bg[8];
  std::snprintf(bg, sizeof bg, "%06X", INPUT_BG);
  const std::string cmd = "/usr/bin/python3 " + script + " " + src + " " + out + " " + TURNS[c.turns] +
                          " " + std::to_string(c.zoom) + " " + bg;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return host_test::read_png(out);
}

// A view of w x h at the window's corner showing the picture, painted on a white band.
void paint_view(bridge_test::window_picture& picture, const std::vector<uint32_t>& px,
                const oracle_case& c, uint64_t w, uint64_t h) {
  const uint64_t id = widget_create(KIND_IMAGE_VIEW, nullptr, w, h, false);
  const uint64_t words[][2] = {{WD_X, 0},       {WD_Y, 0},          {WD_W, w},
                               {WD_H, h},       {WD_ZOOM, c.zoom},  {WD_ROTATION, c.turns},
                               {WD_IMAGE_W, IW}, {WD_IMAGE_H, IH},
                               {WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(px.data())}};
  for (const auto& word : words) widget_set(id, word[0], word[1]);
  picture.fill(bridge_test::WHITE);
  picture.lay_whole();
  wpaint_widget(id);
}

// Paints the picture in a view exactly as large as it is shown, so that it starts at the view's
// corner; compares inside the frame.
void compare(bridge_test::window_picture& picture, const std::vector<uint32_t>& px, const oracle_case& c, int tolerance,
             const host_test::image& want) {
  const bool sideways = c.turns % 2 == 1;
  const uint64_t dw = (sideways ? IH : IW) * c.zoom / 100, dh = (sideways ? IW : IH) * c.zoom / 100;
  ASSERT_EQ(want.width, dw);
  ASSERT_EQ(want.height, dh);
  paint_view(picture, px, c, dw, dh);
  uint64_t worse = 0;
  for (uint64_t y = 1; y + 1 < dh; ++y)
    for (uint64_t x = 1; x + 1 < dw; ++x) worse += channel_gap(picture.rgb(x, y), want.at(x, y)) > tolerance;
  EXPECT_EQ(worse, 0u);
}

const oracle_case CASES[] = {
    {100, 0}, {100, 1}, {100, 2}, {100, 3}, {200, 0}, {200, 1}, {200, 3}, {50, 0}, {50, 1}, {50, 2},
};

// The band raster's sampling: Pillow's nearest pixels, blended within its rounding.
class ImageOracleSoftware : public bridge_test::BridgeSoftware {
 protected:
  void SetUp() override {
    BridgeSoftware::SetUp();
    theme::role_set_override(theme::ROLE_INPUT_BG, INPUT_BG);
    theme::role_table_rebuild();
    dir = std::string(SM_BINARY_DIR) + "/image_oracle/software";
    std::filesystem::create_directories(dir);
    write_rgba(px, dir + "/picture.png");
  }
  void TearDown() override {
    theme::role_clear_overrides();
    BridgeSoftware::TearDown();
  }

 public:
  std::vector<uint32_t> px = random_picture();
  bridge_test::window_picture picture{2 * IW, 2 * IW};
  std::string dir;
};

TEST_F(ImageOracleSoftware, TurnsAndZoomsAsPillowDoes) {
  for (const oracle_case& c : CASES) {
    SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.turns));
    const host_test::image want = pillow(dir, c);
    compare(picture, px, c, 1, want);
  }
}

// The drawing bridge's painter: at zoom 100 every pixel lands on one pixel, as in Pillow; a
// zoomed picture is smoothed, but the red block's middle stays pure red (red and blue are not
// exchanged on the way).
class ImageOraclePainter : public painter_test::PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    // Its own folder: ctest runs the two suites at once, and they write files of the same names.
    dir = std::string(SM_BINARY_DIR) + "/image_oracle/painter";
    std::filesystem::create_directories(dir);
    write_rgba(px, dir + "/picture.png");
  }

 public:
  std::vector<uint32_t> px = random_picture();
  std::string dir;
};

TEST_F(ImageOraclePainter, UnzoomedTurnsAsPillowAndRedStaysRed) {
  for (uint64_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    const oracle_case c{100, t};
    compare(picture, px, c, 2, pillow(dir, c));
  }
  paint_view(picture, px, {200, 0}, 2 * IW, 2 * IH);
  EXPECT_EQ(picture.rgb(2 * 12, 2 * 10), 0xFF0000u);
}

}  // namespace

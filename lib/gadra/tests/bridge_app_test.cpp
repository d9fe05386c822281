// The app canvas: laid over each buffer it is given, its painter bound again only for a larger
// one; and end to end through the emulated host, a window's own buffer painted through the app
// context at UI scales 1 and 2 and presented, read back from the screen.
#include <filesystem>

#include "base/osapi.h"
#include "bridge_fixture.h"
#include "host/compositor.h"
#include "host/display.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scene_node.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using bridge_test::window_picture;

using BridgeApp = bridge_test::BridgeHost;

TEST_F(BridgeApp, SmallerBufferKeepsThePainter) {
  window_picture band(64, 8);
  band.lay_whole();
  std::vector<uint32_t> big(1024 * 768), small(800 * 600);
  ASSERT_TRUE(bridge_bind_app_pixels(big.data(), 1024, 768));
  const double* cells = bridge_app_painter()->cov_cells;
  gadra_test::gate_recorder gate;
  ASSERT_TRUE(bridge_bind_app_pixels(small.data(), 800, 600));
  EXPECT_EQ(gate.host().count(9), 0u);  // no mapping
  EXPECT_EQ(bridge_app_painter()->cov_cells, cells);
  EXPECT_EQ(bridge_app_painter()->max_width, 1026u);
  EXPECT_EQ(bridge_app_painter()->max_height, 771u);
  // The canvas shows the buffer of the last call, with a clip of the whole of it.
  EXPECT_EQ(bridge_app_canvas()->pixels, small.data());
  EXPECT_EQ(bridge_app_canvas()->width, 800u);
  EXPECT_EQ(bridge_app_canvas()->clip_x1[0], 800.0);
  EXPECT_EQ(bridge_app_canvas()->clip_y1[0], 600.0);
  EXPECT_EQ(bridge_app_context()->paint, bridge_app_painter());
  EXPECT_EQ(bridge_app_context()->theme, bridge_theme());
}

TEST_F(BridgeApp, WiderBufferRebindsThePainter) {
  window_picture band(64, 8);
  band.lay_whole();
  std::vector<uint32_t> first(800 * 600), wider(801 * 600);
  ASSERT_TRUE(bridge_bind_app_pixels(first.data(), 800, 600));
  ASSERT_TRUE(bridge_bind_app_pixels(wider.data(), 801, 600));
  EXPECT_EQ(bridge_app_painter()->max_width, 803u);
  EXPECT_EQ(bridge_app_painter()->max_height, 603u);
}

TEST_F(BridgeApp, NullPixelsOrNoBandAreRefused) {
  std::vector<uint32_t> pixels(16);
  EXPECT_FALSE(bridge_bind_app_pixels(pixels.data(), 4, 4));  // no band yet
  window_picture band(64, 8);
  band.lay_whole();
  EXPECT_FALSE(bridge_bind_app_pixels(nullptr, 4, 4));
  EXPECT_FALSE(bridge_bind_app_pixels(pixels.data(), 0, 4));
  EXPECT_TRUE(bridge_bind_app_pixels(pixels.data(), 4, 4));
}

// The screen as a PNG file where a person can look at it, read back.
host_test::image shot(const std::string& name) {
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(host::compositor_shot(path.c_str()));
  return host_test::read_png(path);
}

class BridgeAppScreen : public BridgeApp, public ::testing::WithParamInterface<uint64_t> {};

// A button at least 64 pixels high and three status rectangles, painted into a window's own
// buffer through the app context as the app frame paints its scene, and presented whole.
TEST_P(BridgeAppScreen, ButtonBorderRadiusAndStatusColoursAsTheThemeSays) {
  const uint64_t s = GetParam();
  host::display_set_scale(s);
  write_demo_theme("");
  theme::theme_load();
  ASSERT_EQ(base::surface_init(false), 1);  // the band the bridge starts on
  constexpr uint64_t X = 60, Y = 40, W = 400, H = 240;
  win_want_own_buffer(true);
  const uint64_t window = win_open(X, Y, W, H, "Bridge", 4);
  win_want_own_buffer(false);
  uint32_t* pixels = win_own_buffer(window);
  ASSERT_NE(pixels, nullptr);
  for (uint64_t i = 0; i < W * H; i++) pixels[i] = 0xFFFFFF;
  ASSERT_TRUE(bridge_bind_app_pixels(pixels, W, H));
  theme::scenetheme_set_scale(bridge_theme(), s * 1000);

  constexpr uint64_t BX = 20, BY = 20, BW = 200, BH = 80;
  tarn::scene_node button;
  tarn::node_init(&button, tarn::NODE_BUTTON);
  tarn::node_set_rect(&button, BX, BY, BW, BH);
  tarn::ctl_paint_control(bridge_app_context(), &button);
  const theme::scene_palette_word status[] = {theme::SCENE_DANGER, theme::SCENE_WARNING, theme::SCENE_SUCCESS};
  for (uint64_t i = 0; i < std::size(status); i++)
    tarn::painter_fill_rect(*bridge_app_painter(),
                            theme::scenetheme_palette_colour(bridge_theme(), status[i]),
                            240, 20 + 50.0 * i, 120, 40);
  ASSERT_EQ(base::osapi_win_update(win_handle(window), 0, 0, W, H), 0);

  const host_test::image screen = shot("bridge_app_scale" + std::to_string(s) + ".png");
  ASSERT_EQ(screen.width, host::display_width());
  auto at = [&](uint64_t x, uint64_t y) { return screen.at(X + x, Y + y); };
  // The border is 1 logical pixel wide, scaled once.
  const uint64_t mid = BY + BH / 2;
  EXPECT_EQ(at(BX + s - 1, mid), at(BX, mid));
  EXPECT_NE(at(BX + s, mid), at(BX, mid));
  // Radius 8 x s: the pixel 3 s in from the corner on the diagonal lies inside that rounding and
  // wholly outside the rounding of 16 s, where a radius scaled twice would put it.
  const uint32_t background = 0xFFFFFF;
  EXPECT_NE(at(BX + 3 * s, BY + 3 * s), background) << "radius 8 x " << s;
  EXPECT_EQ(at(BX, BY), background);
  const theme::colour_role roles[] = {theme::ROLE_DANGER, theme::ROLE_WARNING, theme::ROLE_SUCCESS};
  for (uint64_t i = 0; i < std::size(roles); i++)
    EXPECT_EQ(at(300, 40 + 50 * i), theme::role_get_colour(roles[i])) << "status " << i;
  const uint32_t danger = at(300, 40);
  EXPECT_GT(danger >> 16 & 0xFF, 3 * (danger & 0xFF)) << std::hex << danger << " is red";
}

INSTANTIATE_TEST_SUITE_P(Scales, BridgeAppScreen, ::testing::Values(1u, 2u));

}  // namespace

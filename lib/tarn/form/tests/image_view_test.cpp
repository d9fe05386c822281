// Image-view nodes through the step: placement at zoom and rotation, the pixel under a point,
// selections, pans, and the picture's own colours on the screen's pixels.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "step_fixture.h"
#include "tarn/form/form_image_view.h"
#include "theme/scenetheme.h"

namespace {

using namespace tarn;
using form_test::StepHost;

constexpr uint64_t VIEW_ID = 7, OTHER_ID = 8;
constexpr uint64_t IW = 200, IH = 100;
// Red, with a green 10 x 10 block at the top-left corner and a blue one at the top-right.
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF;

std::vector<uint8_t> picture() {
  std::vector<uint8_t> px(IW * IH * 4);
  for (uint64_t y = 0; y < IH; y++)
    for (uint64_t x = 0; x < IW; x++) {
      const uint32_t c = y < 10 && x < 10 ? GREEN : y < 10 && x >= IW - 10 ? BLUE : RED;
      uint8_t* p = &px[(y * IW + x) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  return px;
}

class ImageView : public StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    build.fn = [] {
      fnode_add_image_view(form_content_root(), VIEW_ID, 300, 300);
      fnode_add_image_view(form_content_root(), OTHER_ID, 100, 60);
    };
    start();
    slot = fnode_image_slot(VIEW_ID);
    ASSERT_FALSE(form_is_none(slot));
    ASSERT_TRUE(fnode_image_set_pixels(slot, pixels.data(), IW, IH));
    fnode_image_set_zoom(slot, 50);
    node = form_find_node(VIEW_ID);
    x = form_node_x(node), y = form_node_y(node);
    nw = form_node_w(node), nh = form_node_h(node);
    // The column stretches the node over its width: the picture's corner at half zoom.
    left = x + (nw - 100) / 2;
    top = y + (nh - 50) / 2;
  }
  void TearDown() override {
    form_image_view_forget_for_tests();
    StepHost::TearDown();
  }
  // The screen's colour at canvas (px, py): the window reads each pixel word as 0x00RRGGBB.
  static uint32_t shown(uint64_t px, uint64_t py) {
    return back()[py * tarn::frame_width() + px] & 0xFFFFFF;
  }
  uint64_t pixel(uint64_t px, uint64_t py) const { return fnode_image_to_pixel(slot, px, py); }
  static uint64_t uv(uint64_t u, uint64_t v) { return v << 32 | u; }

  std::vector<uint8_t> pixels = picture();
  uint64_t slot = 0, node = 0, x = 0, y = 0, nw = 0, nh = 0, left = 0, top = 0;
};

TEST_F(ImageView, HalfZoomIsCentredAndShowsItsOwnColours) {
  EXPECT_EQ(nh, 300u);
  EXPECT_EQ(top, y + 125);
  form_step();
  form_paint_frame();
  // 100 x 50 in the middle of the node.
  EXPECT_EQ(fnode_image_disp_w(slot), IW);
  EXPECT_EQ(shown(left + 20, top + 20), RED);
  EXPECT_EQ(shown(left + 1, top + 1), GREEN);
  EXPECT_EQ(shown(left + 100 - 2, top + 1), BLUE);
  EXPECT_NE(shown(left - 1, top + 25), RED);
  EXPECT_NE(shown(left + 100, top + 25), RED);
  EXPECT_NE(shown(left + 50, top - 1), RED);
  EXPECT_NE(shown(left + 50, top + 50), RED);
  // The pixel under points in and around the picture, held to it.
  const struct {
    uint64_t px, py, expected;
  } points[] = {{left, top, uv(0, 0)},          {left + 1, top + 1, uv(2, 2)},
                {x, top + 25, uv(0, 50)},       {x + nw - 1, top + 25, uv(IW - 1, 50)},
                {left + 50, y + nh - 1, uv(100, IH - 1)}, {left + 50, y, uv(100, 0)}};
  for (const auto& p : points) EXPECT_EQ(pixel(p.px, p.py), p.expected) << p.px << "," << p.py;
}

TEST_F(ImageView, QuarterTurnPutsTheTopLeftAtTheTopRight) {
  fnode_image_set_rotation(slot, 1);
  form_step();
  form_paint_frame();
  EXPECT_EQ(fnode_image_disp_w(slot), IH);
  EXPECT_EQ(fnode_image_disp_h(slot), IW);
  // 50 wide and 100 high: green at the top right, blue at the bottom right.
  const uint64_t l = x + (nw - 50) / 2, t = y + (nh - 100) / 2;
  EXPECT_EQ(shown(l + 50 - 2, t + 1), GREEN);
  EXPECT_EQ(shown(l + 50 - 2, t + 100 - 2), BLUE);
  EXPECT_EQ(shown(l + 1, t + 50), RED);
  EXPECT_NE(shown(l - 1, t + 50), RED);
  EXPECT_NE(shown(l + 51, t + 50), RED);
  EXPECT_NE(shown(l + 25, t - 1), RED);
  EXPECT_NE(shown(l + 25, t + 101), RED);
}

TEST_F(ImageView, SelectionsRunFromTheAnchorWhicheverWay) {
  fnode_image_set_modes(slot, false, true);
  const form_image_views& v = form_ctx().image_views;
  // Pressed at pixel (60, 40), dragged left and up to (20, 10).
  press(left + 30, top + 20);
  move(left + 20, top + 10);
  move(left + 10, top + 5);
  release(left + 10, top + 5);
  form_step();
  ASSERT_EQ(v.selection_valid[slot], 1);
  EXPECT_EQ(v.selection_x0[slot], 20u);
  EXPECT_EQ(v.selection_y0[slot], 10u);
  EXPECT_EQ(v.selection_x1[slot], 60u);
  EXPECT_EQ(v.selection_y1[slot], 40u);
  EXPECT_EQ(v.pan_x[slot], 0);
  // One press and release on one pixel selects that pixel.
  press(left + 40, top + 30);
  release(left + 40, top + 30);
  form_step();
  EXPECT_EQ(v.selection_x0[slot], 80u);
  EXPECT_EQ(v.selection_x1[slot], 80u);
  EXPECT_EQ(v.selection_y0[slot], 60u);
  EXPECT_EQ(v.selection_y1[slot], 60u);
  // A move after the release no longer selects.
  move(left, top);
  form_step();
  EXPECT_EQ(v.selection_x0[slot], 80u);
}

TEST_F(ImageView, PanDragsMoveThePictureByThePointersWay) {
  const form_image_views& v = form_ctx().image_views;
  const struct {
    uint64_t rotation;
    bool selecting;
  } cases[] = {{0, false}, {1, true}};  // a turned view pans even when selecting
  for (const auto& c : cases) {
    fnode_image_set_pan(slot, 0, 0);
    fnode_image_set_rotation(slot, c.rotation);
    fnode_image_set_modes(slot, false, c.selecting);
    press(x + 150, y + 150);
    for (int i = 1; i <= 10; i++) move(x + 150 + 3 * i, y + 150 - i);
    release(x + 180, y + 140);
    form_step();
    EXPECT_EQ(v.pan_x[slot], 30) << c.rotation;
    EXPECT_EQ(v.pan_y[slot], -10) << c.rotation;
    EXPECT_EQ(v.selection_valid[slot], 0) << c.rotation;
  }
  form_paint_frame();
  EXPECT_EQ(pixel(x + (nw - 50) / 2 + 30, y + (nh - 100) / 2 - 10), uv(0, 0));
}

TEST_F(ImageView, PressOnAnActivatingViewReportsItsId) {
  EXPECT_EQ(fnode_image_press(x + 10, y + 10), 0u);
  fnode_image_set_modes(slot, true, false);
  EXPECT_EQ(fnode_image_press(x + 10, y + 10), VIEW_ID);
  fnode_image_release();
  EXPECT_EQ(fnode_image_press(0, 470), 0u);  // outside every view
  press(x + 10, y + 10);
  release(x + 10, y + 10);
  EXPECT_EQ(form_step(), VIEW_ID);
}

TEST_F(ImageView, PannedSelectionFrameStaysInsideItsNode) {
  fnode_image_set_modes(slot, false, true);
  fnode_image_press(left + 1, top + 1);
  fnode_image_select_to(slot, left + 98, top + 48);
  fnode_image_release();
  // Far enough that the frame would lie over the view below and beyond the node's right edge.
  fnode_image_set_pan(slot, int64_t(nw / 2) + 10, 150);
  form_paint_frame();
  const uint32_t accent = theme::SCENE_ACCENT;
  const uint32_t a = tarn::frame_theme()->palette[accent];
  const uint32_t frame = (a & 0x00FF00) | (a & 0xFF) << 16 | (a >> 16 & 0xFF);
  uint64_t inside = 0, outside = 0;
  const uint64_t w = form_node_w(node), h = form_node_h(node);
  for (uint64_t py = 0; py < tarn::frame_height(); py++)
    for (uint64_t px = 0; px < tarn::frame_width(); px++)
      if (shown(px, py) == frame) {
        const bool in = px >= x && px < x + w && py >= y && py < y + h;
        (in ? inside : outside)++;
      }
  EXPECT_GT(inside, 0u);
  EXPECT_EQ(outside, 0u);
}

TEST_F(ImageView, RebuildsUnlinkTheNodesAndKeepTheViews) {
  build.fn = [] {};
  form_request_rebuild();
  form_step();
  const form_image_views& v = form_ctx().image_views;
  EXPECT_TRUE(form_is_none(v.nodes[slot]));
  EXPECT_EQ(v.zooms[slot], 50u);
  EXPECT_TRUE(form_is_none(fnode_image_at(x + 150, y + 150)));
  EXPECT_EQ(fnode_image_press(x + 150, y + 150), 0u);
  // Zoom 0 would divide by zero in the pixel mapping; no picture draws only the frame.
  fnode_image_set_zoom(slot, 0);
  EXPECT_EQ(v.zooms[slot], 1u);
  EXPECT_TRUE(fnode_image_set_pixels(slot, nullptr, 0, 0));
  EXPECT_EQ(v.pixels[slot], nullptr);
  EXPECT_FALSE(fnode_image_set_pixels(99, pixels.data(), IW, IH));
}

// Python's imaging library turns and shrinks the same picture (Debian's python3-pil, hence the
// system interpreter); the painted view agrees wherever the turned picture is one colour around
// a pixel, away from the edges of its 10-pixel blocks that filtering may blend.
const char PIL_TURN[] = R"(
import sys
from PIL import Image
w, h, turns, dw, dh = map(int, sys.argv[2:7])
img = Image.frombytes('RGBA', (w, h), open(sys.argv[1], 'rb').read()).convert('RGB')
turn = {1: Image.ROTATE_270, 2: Image.ROTATE_180, 3: Image.ROTATE_90}[turns]
sys.stdout.buffer.write(img.transpose(turn).resize((dw, dh), Image.NEAREST).tobytes())
)";

TEST_F(ImageView, TurnsAgreeWithPythonsImagingLibrary) {
  // Blocks of 10 x 10 in colours of their own: the block's column and row in red and green.
  std::vector<uint8_t> blocks(IW * IH * 4);
  for (uint64_t py = 0; py < IH; py++)
    for (uint64_t px = 0; px < IW; px++) {
      uint8_t* p = &blocks[(py * IW + px) * 4];
      p[0] = uint8_t(px / 10 * 12), p[1] = uint8_t(py / 10 * 25), p[2] = 200, p[3] = 255;
    }
  ASSERT_TRUE(fnode_image_set_pixels(slot, blocks.data(), IW, IH));
  const std::string dir = testing::TempDir();
  std::ofstream(dir + "turn.py") << PIL_TURN;
  std::ofstream(dir + "turn.rgba", std::ios::binary)
      .write(reinterpret_cast<const char*>(blocks.data()), std::streamsize(blocks.size()));
  for (uint64_t turns : {1u, 2u, 3u}) {
    SCOPED_TRACE(turns);
    fnode_image_set_rotation(slot, turns);
    form_paint_frame();
    const uint64_t dw = fnode_image_disp_w(slot) / 2, dh = fnode_image_disp_h(slot) / 2;
    const std::string command = "/usr/bin/python3 " + dir + "turn.py " + dir + "turn.rgba " +
                                std::to_string(IW) + " " + std::to_string(IH) + " " +
                                std::to_string(turns) + " " + std::to_string(dw) + " " +
                                std::to_string(dh);
    std::vector<uint8_t> theirs(dw * dh * 3);
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    const size_t got = std::fread(theirs.data(), 1, theirs.size(), p);
    pclose(p);
    ASSERT_EQ(got, theirs.size()) << "/usr/bin/python3 with python3-pil runs the oracle";
    const auto colour = [&](uint64_t u, uint64_t v) {
      const uint8_t* c = &theirs[(v * dw + u) * 3];
      return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    };
    const uint64_t l = x + (nw - dw) / 2, t = y + (nh - dh) / 2;
    uint64_t compared = 0, differ = 0;
    for (uint64_t v = 1; v + 1 < dh; v++)
      for (uint64_t u = 1; u + 1 < dw; u++) {
        const uint32_t c = colour(u, v);
        bool uniform = true;
        for (int dv = -1; dv <= 1; dv++)
          for (int du = -1; du <= 1; du++) uniform = uniform && colour(u + du, v + dv) == c;
        if (!uniform) continue;
        compared++;
        differ += shown(l + u, t + v) != c;
      }
    EXPECT_GT(compared, dw * dh / 4);
    EXPECT_EQ(differ, 0u);
  }
}

TEST(FormRgba, CanvasOrderExchangesRedAndBlue) {
  const uint8_t rgba[] = {1, 2, 3, 4, 250, 0, 9, 128};
  uint8_t out[8] = {};
  form_rgba_to_canvas(rgba, out, 2);
  const uint8_t expected[] = {3, 2, 1, 4, 9, 0, 250, 128};
  EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));
}

}  // namespace

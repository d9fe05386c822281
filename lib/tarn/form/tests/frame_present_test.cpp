// Presenting through the emulated host: the changed pixels of the back buffer reach the window's
// shared buffer and the host is asked to show one rectangle of them (call 2141), which it keeps;
// the debug markers that present whole; clearing; and the word comparison's statistics.
#include <cstring>

#include "frame_fixture.h"
#include "gadra/conf.h"

namespace {

using form_test::FrameHost;
using form_test::rects_text;
using host::host_rect;
using namespace tarn;

struct pixel {
  uint64_t x, y;
};

struct present_case {
  const char* name;
  uint64_t w, h;
  std::vector<pixel> changed;
  std::vector<host_rect> shown;  // what the host is asked to show
  uint64_t changed_words;
};

void PrintTo(const present_case& c, std::ostream* os) { *os << c.name; }

class FramePresent : public FrameHost, public ::testing::WithParamInterface<present_case> {};

TEST_P(FramePresent, ShowsOneRectangleAroundTheChangedWords) {
  const present_case& c = GetParam();
  screen(640, 480);
  open(20, 10, c.w, c.h, true);
  uint32_t* pixels = back();
  for (const pixel& p : c.changed) pixels[p.y * c.w + p.x] = 0x00C03020;
  const uint64_t before = presented_count();
  frame_present();
  EXPECT_EQ(frame_changed_words(), c.changed_words);
  EXPECT_EQ(rects_text(presented_since(before)), rects_text(c.shown));
  expect_window_shows_back(host_test::read_png(shot("form_present.png")), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePresent,
    ::testing::Values(
        present_case{"NothingChanged", 320, 200, {}, {}, 0},
        // Each 8-byte word holds two pixels: column 200 is the first of its word, 10 the first of
        // its own, so the right edge is 202.
        present_case{"TwoPixelsOfAnEvenWidth", 320, 200, {{10, 3}, {200, 7}}, {{10, 3, 192, 5}}, 2},
        present_case{"SecondPixelOfAWord", 320, 200, {{11, 3}}, {{10, 3, 2, 1}}, 1},
        // Width 101: pixel (0, 5) is the second half of the word that starts at (100, 4).
        present_case{"WordAcrossARowEnd", 101, 60, {{0, 5}}, {{0, 4, 101, 2}}, 1},
        // (40, 9) is the second half of the word that starts at (39, 9).
        present_case{"OddWidthInsideARow", 101, 60, {{40, 9}}, {{39, 9, 2, 1}}, 1},
        // 101 x 51 pixels: the last pixel is a 4-byte tail of its own.
        present_case{"TailOfAnOddPixelCount", 101, 51, {{100, 50}}, {{0, 50, 101, 1}}, 1},
        present_case{"FirstAndLastPixel", 320, 200, {{0, 0}, {319, 199}}, {{0, 0, 320, 200}}, 2}),
    [](const ::testing::TestParamInfo<present_case>& p) { return std::string(p.param.name); });

TEST_F(FrameHost, FullDamageMarkerPresentsChangedFramesWhole) {
  write_file("/etc/fulldamage", "", false);
  screen(640, 480);
  open(20, 10, 320, 200, true);
  uint64_t before = presented_count();
  frame_present();
  EXPECT_TRUE(presented_since(before).empty());
  back()[5 * 320 + 5] = 0x00FFFFFF;
  before = presented_count();
  frame_present();
  EXPECT_EQ(rects_text(presented_since(before)), std::vector<std::string>{"0,0 320x200"});
}

TEST_F(FrameHost, PaintDirectMarkerPresentsEveryFrameWhole) {
  write_file("/etc/paintdirect", "", false);
  screen(640, 480);
  open(20, 10, 320, 200, true);
  const frame_state s = state();
  EXPECT_EQ(s.front, nullptr);
  EXPECT_EQ(s.pixels, gadra::win_own_buffer(s.window));
  for (int frame = 0; frame < 2; frame++) {
    const uint64_t before = presented_count();
    frame_present();
    EXPECT_EQ(rects_text(presented_since(before)), std::vector<std::string>{"0,0 320x200"});
  }
}

TEST_F(FrameHost, UnboundFramePresentsAndClearsNothing) {
  screen(640, 480);
  gadra_test::gate_recorder gate;
  frame_present();
  frame_clear();
  frame_mark_opaque_rect(0, 0, 10, 10);
  EXPECT_TRUE(gate.host().calls().empty());
  EXPECT_EQ(frame_changed_words(), ~uint64_t{0});
}

TEST_F(FrameHost, ClearFillsTheCanvasWithTheWindowBackgroundOpaque) {
  screen(640, 480);
  open(20, 10, 64, 32, true);
  tarn::canvas* c = gadra::bridge_app_canvas();
  ASSERT_TRUE(tarn::canvas_clip_push(*c, 10, 10, 20, 20));
  frame_clear();
  EXPECT_EQ(c->clip_depth, 0u);
  EXPECT_EQ(c->clip_x1[0], 64.0);
  EXPECT_EQ(c->clip_y1[0], 32.0);
  const uint32_t bgr = frame_theme()->palette[theme::SCENE_WINDOW];
  // The palette keeps red and blue exchanged, as the canvas keeps its bytes.
  const uint32_t want = 0xFF000000 | gadra::bridge_bgr(bgr & 0xFFFFFF);
  const uint32_t* pixels = back();
  for (const pixel p : {pixel{0, 0}, pixel{63, 31}, pixel{5, 20}}) {
    EXPECT_EQ(pixels[p.y * 64 + p.x], want) << p.x << "," << p.y;
  }
}

// The statistics over buffers the test owns, at the widths of the frame it binds.
TEST_F(FrameHost, DiffWordsCopiesAndCountsOnlyChangedWords) {
  screen(640, 480);
  open(0, 0, 101, 21, true);
  constexpr uint64_t n = 101 * 21 * 4, row = 101 * 4;
  std::vector<uint32_t> front(101 * 21, 7), back_pixels(101 * 21, 7);
  EXPECT_EQ(frame_diff_words(front.data(), back_pixels.data(), n), 0u);
  EXPECT_TRUE((frame_last_diff().first == n && frame_last_diff().end == 0 &&
               frame_last_diff().min_column == row && frame_last_diff().max_column_end == 0));
  back_pixels[3 * 101 + 10] = 1;  // byte 1252, in the word at 1248
  back_pixels[101 * 21 - 1] = 2;  // the 4-byte tail
  EXPECT_EQ(frame_diff_words(front.data(), back_pixels.data(), n), 2u);
  EXPECT_EQ(front, back_pixels);
  const frame_diff_stats d = frame_last_diff();
  EXPECT_EQ(d.first, 1248u);
  EXPECT_EQ(d.end, n);
  EXPECT_EQ(d.min_column, 0u);
  EXPECT_EQ(d.max_column_end, row);
}

}  // namespace

// Following the host's resize of the window: the sizes that are ignored, growing and shrinking
// with and without double buffering and an own buffer, and every refusal on the way (the host's
// 2140, the shared memory, the back buffer, the painter), each leaving a frame that presents what
// it draws or, unbound, touches nothing.
#include "base/page_alloc.h"
#include "frame_fixture.h"
#include "gadra/canvas.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "tarn/canvas.h"
#include "tarn/text/coverage_raster.h"

namespace {

using form_test::FrameHost;
using form_test::rects_text;
using gadra_test::gate_recorder;
using namespace tarn;

constexpr uint64_t X = 20, Y = 10, W = 320, H = 200;
constexpr uint64_t CALL_WIN_ATTACH = 2140;
constexpr uint64_t NR_MEMFD_CREATE = 319;

enum buffering { DOUBLE, SINGLE, NO_OWN_BUFFER };

struct size_case {
  const char* name;
  buffering mode;
  uint64_t w, h;
};

void PrintTo(const size_case& c, std::ostream* os) { *os << c.name; }

// A gate that refuses private anonymous mappings of exactly `bytes` (page-rounded), as a host out
// of memory would for that one allocation.
test::fake_host::answer_fn refuse_mapping_of(uint64_t bytes) {
  const uint64_t size = base::page_round_up(bytes);
  return [size](const test::host_call& c) {
    const bool refused = c.nr == form_test::NR_MMAP && c.a[1] == size &&
                         c.a[3] == form_test::MAP_PRIVATE_ANONYMOUS;
    return refused ? form_test::ENOMEM_RESULT : test::PASS_ON;
  };
}

constexpr uint64_t NR_MUNMAP = 11;

uint64_t unmaps_of(const gate_recorder& gate, const void* p) {
  uint64_t n = 0;
  for (const test::host_call& c : gate.host().calls_of(NR_MUNMAP)) n += c.a[0] == base::sys_word(p);
  return n;
}

class FrameResize : public FrameHost {
 protected:
  void open_as(buffering mode) {
    screen(640, 480);
    // No shared memory: the window is painted band by band.
    gate_recorder gate([mode](const test::host_call& c) {
      return mode == NO_OWN_BUFFER && c.nr == NR_MEMFD_CREATE ? int64_t{-24} : test::PASS_ON;
    });
    open(X, Y, W, H, mode != SINGLE);
  }

  // A frame drawn in a pattern that depends on the frame number, presented and shot.
  void draw_and_check(uint64_t frame, const std::string& what) {
    const frame_state s = state();
    for (uint64_t y = 0; y < s.height; y++) {
      for (uint64_t x = 0; x < s.width; x++) {
        s.pixels[y * s.width + x] = static_cast<uint32_t>((x * 3 + frame * 40) << 16 | y << 8 | frame);
      }
    }
    frame_present();
    expect_window_shows_back(host_test::read_png(shot("form_resize.png")), what);
  }

  // The canvas widget shows what the frame says it shows, at the frame's size.
  void expect_widget_follows(const std::string& what) {
    const frame_state s = state();
    const uint64_t id = s.canvas;
    const uint32_t* shown = s.front ? s.front : s.pixels;
    EXPECT_EQ(gadra::widget_get(id, gadra::WD_TEXT), base::sys_word(shown)) << what;
    EXPECT_EQ(gadra::widget_get(id, gadra::WD_W), s.width) << what;
    EXPECT_EQ(gadra::widget_get(id, gadra::WD_H), s.height) << what;
    EXPECT_EQ(gadra::widget_get(id, gadra::WD_CANVAS_STRIDE), s.width) << what;
    EXPECT_EQ(gadra::bridge_app_canvas()->pixels, s.pixels) << what;
  }
};

class FrameResizeSizes : public FrameResize, public ::testing::WithParamInterface<size_case> {};

TEST_P(FrameResizeSizes, CanvasIsMadeAnewAtTheWindowsSize) {
  const size_case& c = GetParam();
  open_as(c.mode);
  draw_and_check(1, "before");
  const frame_state old = state();
  host_resize(c.w, c.h);
  {
    // The old buffers are released once each: the window's by the window, the frame's pages by
    // the frame.
    gate_recorder gate;
    ASSERT_TRUE(frame_resize());
    EXPECT_EQ(unmaps_of(gate, old.pixels), 1u);
    if (old.front) {
      EXPECT_EQ(unmaps_of(gate, old.front), 1u);
    }
  }
  const frame_state s = state();
  EXPECT_EQ(s.width, c.w);
  EXPECT_EQ(s.height, c.h);
  EXPECT_EQ(s.bound, 1u);
  uint32_t* own = gadra::win_own_buffer(s.window);
  switch (c.mode) {
    case DOUBLE:
      EXPECT_EQ(s.front, own);
      EXPECT_NE(s.pixels, own);
      EXPECT_EQ(s.resized, 1u);
      break;
    case SINGLE:
      EXPECT_EQ(s.front, nullptr);
      EXPECT_EQ(s.pixels, own);
      break;
    case NO_OWN_BUFFER:
      EXPECT_EQ(own, nullptr);
      EXPECT_NE(s.pixels, nullptr);
      break;
  }
  expect_widget_follows(c.name);
  if (c.mode == DOUBLE) {
    // Nothing drawn yet: the new buffer is still shown whole, and counted.
    const uint64_t before = presented_count();
    frame_present();
    EXPECT_EQ(frame_changed_words(), 1u);
    EXPECT_EQ(rects_text(presented_since(before)),
              std::vector<std::string>{"0,0 " + std::to_string(c.w) + "x" + std::to_string(c.h)});
    EXPECT_EQ(state().resized, 0u);
  }
  draw_and_check(2, c.name);
  // The same size again, shown from the new buffer: nothing to do.
  EXPECT_FALSE(frame_resize());
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameResizeSizes,
                         ::testing::Values(size_case{"DoubleGrows", DOUBLE, 400, 260},
                                           size_case{"DoubleShrinks", DOUBLE, 161, 77},
                                           size_case{"SingleGrows", SINGLE, 400, 260},
                                           size_case{"SingleShrinks", SINGLE, 161, 77},
                                           size_case{"NoOwnBufferGrows", NO_OWN_BUFFER, 400, 260},
                                           size_case{"NoOwnBufferShrinks", NO_OWN_BUFFER, 161, 77}),
                         [](const ::testing::TestParamInfo<size_case>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(FrameResize, SizesBelowTheSmallestOrUnchangedAreIgnored) {
  open_as(DOUBLE);
  struct ignored {
    uint64_t w, h;
  };
  for (const ignored size : {ignored{15, 100}, ignored{100, 7}, ignored{W, H}}) {
    host_resize(size.w, size.h);
    gate_recorder gate;
    EXPECT_FALSE(frame_resize()) << size.w << "x" << size.h;
    EXPECT_EQ(gate.host().count(CALL_WIN_ATTACH), 0u);
    EXPECT_EQ(frame_width(), W);
    EXPECT_EQ(frame_height(), H);
  }
}

// No new shared buffer: the old size stays, still shown from the old buffer, single-buffered too.
TEST_F(FrameResize, RefusedBufferKeepsTheOldSizePresented) {
  struct refusal {
    const char* name;
    buffering mode;
    uint64_t call;
  };
  for (const refusal r : {refusal{"attach, double", DOUBLE, CALL_WIN_ATTACH},
                          refusal{"memfd, double", DOUBLE, NR_MEMFD_CREATE},
                          refusal{"attach, single", SINGLE, CALL_WIN_ATTACH},
                          refusal{"memfd, single", SINGLE, NR_MEMFD_CREATE}}) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    open_as(r.mode);
    const frame_state before = state();
    host_resize(400, 260);
    {
      gate_recorder gate([&](const test::host_call& c) {
        return c.nr == r.call ? int64_t{-24} : test::PASS_ON;
      });
      EXPECT_FALSE(frame_resize());
    }
    const frame_state after = state();
    EXPECT_EQ(after.width, W);
    EXPECT_EQ(after.pixels, before.pixels);
    EXPECT_EQ(after.front, before.front);
    EXPECT_EQ(after.bound, 1u);
    EXPECT_EQ(gadra::win_own_buffer(after.window), before.front ? before.front : before.pixels);
    after.pixels[3 * W + 30] = 0x00FF0000;
    const uint64_t count = presented_count();
    frame_present();
    const std::vector<std::string> shown = rects_text(presented_since(count));
    EXPECT_EQ(shown, std::vector<std::string>{r.mode == DOUBLE ? "30,3 2x1" : "0,0 320x200"});
  }
}

TEST_F(FrameResize, NoBackBufferFallsBackToTheWindowsNewBuffer) {
  open_as(DOUBLE);
  host_resize(400, 260);
  {
    gate_recorder gate(refuse_mapping_of(400 * 260 * 4));
    ASSERT_TRUE(frame_resize());
  }
  const frame_state s = state();
  EXPECT_EQ(s.front, nullptr);
  EXPECT_EQ(s.pixels, gadra::win_own_buffer(s.window));
  EXPECT_EQ(s.resized, 0u);
  expect_widget_follows("fallen back");
  draw_and_check(3, "single-buffered after the fallback");
}

// The painter cannot grow to the new size after the window has already let its old buffer go.
TEST_F(FrameResize, RefusedPainterUnbindsUntilTheNextResize) {
  for (const buffering mode : {DOUBLE, SINGLE}) {
    SCOPED_TRACE(mode == DOUBLE ? "double" : "single");
    TearDown();
    SetUp();
    open_as(mode);
    host_resize(400, 260);
    {
      gate_recorder gate(refuse_mapping_of(cov_buffer_bytes(402, 263)));
      EXPECT_FALSE(frame_resize());
    }
    const frame_state s = state();
    EXPECT_EQ(s.bound, 0u);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.front, nullptr);
    // Frames of the meantime: nothing reaches the host, and what the scene painter draws lands
    // in memory that is still the frame's or the window's.
    const uint64_t count = presented_count();
    frame_clear();
    frame_mark_opaque_rect(0, 0, 400, 260);
    frame_present();
    EXPECT_EQ(presented_count(), count);
    tarn::canvas* c = gadra::bridge_app_canvas();
    tarn::canvas_fill_rect(*c, 0xFF336699, 0, 0, static_cast<double>(c->width),
                           static_cast<double>(c->height));
    EXPECT_EQ(c->pixels[c->width * c->height - 1] & 0xFFFFFF, 0x996633u);

    // The painter's memory is let go only now that the bridge has moved off it.
    const uint32_t* held = c->pixels;
    host_resize(420, 270);
    {
      gate_recorder gate;
      ASSERT_TRUE(frame_resize());
      EXPECT_EQ(unmaps_of(gate, held), 1u);
    }
    EXPECT_EQ(state().bound, 1u);
    EXPECT_EQ(state().front != nullptr, mode == DOUBLE);
    expect_widget_follows("bound again");
    draw_and_check(4, "bound again");
  }
}

// The column never rounds the canvas to the 4-pixel grid.
TEST_F(FrameResize, CanvasCoversExactlyTheWindow) {
  screen(800, 600);
  open(0, 0, 642, 302, true);
  const uint64_t id = frame_canvas_widget();
  EXPECT_EQ(gadra::widget_get(id, gadra::WD_X), 0u);
  EXPECT_EQ(gadra::widget_get(id, gadra::WD_Y), 0u);
  EXPECT_EQ(gadra::widget_get(id, gadra::WD_W), 642u);
  EXPECT_EQ(gadra::widget_get(id, gadra::WD_H), 302u);
  draw_and_check(5, "642 x 302");
}

}  // namespace

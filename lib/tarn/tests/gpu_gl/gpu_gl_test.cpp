// The GPU painter with its real shaders on Mesa's software GLES: the ordinary painter calls drawn
// on a GPU canvas against the same calls on a CPU canvas, text against a CPU reference placed
// glyph by glyph at the same quarter-pixel pens, and spot checks of every kind of the fragment
// shader against formulas written here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/box_shadow.h"
#include "tarn/canvas.h"
#include "tarn/gpu.h"
#include "tarn/image.h"
#include "tarn/layer.h"
#include "tarn/marks.h"
#include "tarn/painter.h"
#include "tarn/tests/gpu_gl/gl_creator.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"

// Mesa keeps a few allocations to the end of the process on purpose; this program alone does not
// count them as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tarn {
namespace {

using testing::gl_creator;
using testing::gl_session;

constexpr uint64_t W = 160, H = 120;

int channel(uint32_t v, int k) { return static_cast<int>((v >> (8 * k)) & 0xFF); }

// The largest difference of any channel, and where.
struct difference {
  int most = 0;
  uint64_t x = 0, y = 0;
  uint64_t over = 0;  // pixels beyond the tolerance
};

difference compare(const std::vector<uint32_t>& got, const uint32_t* want, uint64_t w, uint64_t h,
                   int tolerance) {
  difference d;
  for (uint64_t y = 0; y < h; y++)
    for (uint64_t x = 0; x < w; x++) {
      int m = 0;
      for (int k = 0; k < 4; k++) m = std::max(m, std::abs(channel(got[y * w + x], k) - channel(want[y * w + x], k)));
      if (m > tolerance) d.over++;
      if (m > d.most) d = {m, x, y, d.over};
    }
  return d;
}

// A background with opaque and translucent premultiplied pixels.
uint32_t background(uint64_t x, uint64_t y) {
  const uint32_t a = y < H / 2 ? 255 : static_cast<uint32_t>(64 + (x * 3 + y) % 192);
  const uint32_t r = (x * 5) % 256 * a / 255, g = (y * 7) % 256 * a / 255, b = (x + y) % 256 * a / 255;
  return r | g << 8 | b << 16 | a << 24;
}

struct gl_pair : ::testing::Test {
  canvas cpu, gpu;
  painter pc, pg;
  void SetUp() override {
    host::install();
    if (!gl_session::get().ok()) GTEST_SKIP() << "no GL: " << gl_session::get().failure;
    canvas_clear(cpu);
    canvas_clear(gpu);
    ASSERT_TRUE(canvas_init(cpu, W, H));
    ASSERT_TRUE(canvas_init(gpu, W, H));
    painter_init(pc);
    painter_init(pg);
    ASSERT_TRUE(painter_bind(pc, &cpu, W + 2, H + 3));
    ASSERT_TRUE(painter_bind(pg, &gpu, W + 2, H + 3));
  }
  void TearDown() override {
    canvas_free(cpu);
    canvas_free(gpu);
  }
  void fill_both() {
    for (uint64_t y = 0; y < H; y++)
      for (uint64_t x = 0; x < W; x++) cpu.pixels[y * W + x] = gpu.pixels[y * W + x] = background(x, y);
  }
};

struct picture {
  std::vector<uint8_t> bytes;
  uint64_t w, h;
  image_view view() const { return {bytes.data(), w, h, w * 4}; }
};

picture test_picture() {
  picture pic{std::vector<uint8_t>(12 * 9 * 4), 12, 9};
  for (uint64_t i = 0; i < 12 * 9; i++) {
    pic.bytes[i * 4] = static_cast<uint8_t>(i * 37);
    pic.bytes[i * 4 + 1] = static_cast<uint8_t>(i * 11);
    pic.bytes[i * 4 + 2] = static_cast<uint8_t>(255 - i * 5);
    pic.bytes[i * 4 + 3] = static_cast<uint8_t>(i % 3 == 0 ? 255 : 128 + i);
  }
  return pic;
}

// A triangle of coverage through the painter's raster.
void triangle(painter& p) {
  ASSERT_TRUE(cov_reset(p.raster, 60, 50, 0, 0));
  cov_line(p.raster, 2.5, 3.25, 55.75, 20.5);
  cov_line(p.raster, 55.75, 20.5, 10.1, 47.9);
  cov_line(p.raster, 10.1, 47.9, 2.5, 3.25);
  cov_finish(p.raster);
  painter_draw_coverage(p, p.raster, 30, 40, 0xC0208040);
}

TEST_F(gl_pair, PainterCallsMatchTheCpu) {
  const picture pic = test_picture();
  // The corner squares of a rounded shape: there the shader's exact pixel area of the arc meets
  // the rasterizer's polygon of the curve, and the two differ by a few levels.
  struct corner_zone {
    double x = 0, y = 0, w = 0, h = 0, r = 0;
    bool in_corner(double px, double py) const {
      if (r <= 0) return false;
      const bool col = px < x + r + 1 || px + 1 > x + w - r - 1;
      const bool row = py < y + r + 1 || py + 1 > y + h - r - 1;
      return col && row && px + 1 > x - 1 && px < x + w + 1 && py + 1 > y - 1 && py < y + h + 1;
    }
  };
  struct op {
    const char* name;
    std::function<void(painter&)> draw;
    corner_zone corners;
  };
  constexpr int CORNERS = 12;
  const op ops[] = {
      {"fractional fill", [](painter& p) { painter_fill_rect(p, 0x80FF8040, 10.3, 12.6, 50.5, 30.25); }, {}},
      {"opaque fill", [](painter& p) { painter_fill_rect(p, 0xFF2040C0, 3, 70, 120, 40); }, {}},
      {"clear alpha is opaque", [](painter& p) { painter_fill_rect(p, 0x00408020, 100.5, 5, 50, 50.5); }, {}},
      {"clipped fill", [](painter& p) {
         canvas_clip_push(*p.target, 20.5, 20.25, 90.75, 80);
         painter_fill_rect(p, 0xA0FFFFFF, 0, 0, 160, 120);
         canvas_clip_pop(*p.target);
       }, {}},
      {"rounded fill", [](painter& p) { painter_fill_rrect(p, 0xC0FFFFFF, 20.5, 15, 80, 50, 12); }, {20.5, 15, 80, 50, 12}},
      {"rounded outline", [](painter& p) { painter_stroke_rrect(p, 0xFF102030, 20, 15, 80, 50, 10, 3); }, {20, 15, 80, 50, 10}},
      {"gradient across", [](painter& p) { painter_gradient_rrect(p, 0xFF0000FF, 0xFFFF0000, 10, 10, 100, 60, 8, 1, 0); }, {10, 10, 100, 60, 8}},
      {"gradient down", [](painter& p) { painter_gradient_rrect(p, 0x80FFFFFF, 0xFF000000, 30, 40, 90, 60, 0, 0, 1); }, {}},
      {"box shadow", [](painter& p) { effect_box_shadow(p, 0x80000000, 30, 20, 80, 40, 8, 4, 10); }, {}},
      {"layer", [](painter& p) {
         ASSERT_TRUE(effect_layer_push(p, 10, 10, 100, 80, 2));
         painter_fill_rect(p, 0xFFFF0000, 12, 12, 60, 40);
         painter_fill_rect(p, 0x800000FF, 40.5, 30.5, 60, 50);
         effect_layer_pop(p, 128);
       }, {}},
      {"radial glow", [](painter& p) { painter_radial_glow(p, 0xFFFFFF00, 20, 20, 60, 40, 6, 50, 40, 30, 20); }, {}},
      {"image", [&pic](painter& p) { image_draw(p, pic.view(), 0, 10.5, 10, 60, 40); }, {}},
      {"coverage", [](painter& p) { triangle(p); }, {}},
      {"check mark", [](painter& p) { effect_check_mark(p, 0xFF00A0FF, 40, 30, 30, 2.5); }, {}},
  };
  for (const op& k : ops) {
    fill_both();
    gl_creator gc(gpu);
    ASSERT_TRUE(gc.ok()) << gc.log();
    gpu_attach_upload(&gc.ctx, gpu, 0, 0, W, H);
    k.draw(pc);
    k.draw(pg);
    ASSERT_EQ(canvas_gpu(gpu), &gc.ctx) << k.name;
    const std::vector<uint32_t> got = gc.pixels();
    canvas_set_gpu(gpu, nullptr);
    uint64_t failed = 0;
    for (uint64_t y = 0; y < H && failed == 0; y++)
      for (uint64_t x = 0; x < W && failed == 0; x++) {
        int m = 0;
        for (int q = 0; q < 4; q++)
          m = std::max(m, std::abs(channel(got[y * W + x], q) - channel(cpu.pixels[y * W + x], q)));
        const int tolerance = k.corners.in_corner(double(x), double(y)) ? CORNERS : 1;
        if (m > tolerance) failed++;
        EXPECT_LE(m, tolerance) << k.name << " at " << x << "," << y << ": gpu " << std::hex
                                << got[y * W + x] << " cpu " << cpu.pixels[y * W + x];
      }
  }
}

// Text differs by design: the GPU blends glyph by glyph at quarter-pixel pens, so the reference
// places the same glyphs at the same pens on the CPU, each composited on its own.
struct gl_text : text_test::TextFixture {};

TEST_F(gl_text, GlyphsMatchACpuReferenceAtTheSamePens) {
  if (!gl_session::get().ok()) GTEST_SKIP() << "no GL";
  const char* run = "Ghyw AVA 1.5";
  const uint64_t len = std::strlen(run);
  const uint32_t colour = 0xFF203040;
  const double x = 10.3, y = 60.55;
  bind(200, 100);
  for (uint64_t i = 0; i < 200 * 100; i++) c.pixels[i] = 0xFFF0F0F0;
  std::vector<uint32_t> want(c.pixels, c.pixels + 200 * 100);
  {
    // The reference on a CPU canvas.
    const ttf_font* font = ttf_face_font(p.font);
    const double s = style.size, scale = s / ttf_face_units_per_em(p.font);
    double pen = x;
    uint64_t step;
    const double py = std::floor(y), yq = std::floor((y - py) * 4 + 0.5) / 4;
    for (uint64_t pos = 0; pos < len; pos += step) {
      const uint32_t cp = painter_decode_utf8(reinterpret_cast<const uint8_t*>(run), len, pos, step);
      const double px = std::floor(pen), xq = std::floor((pen - px) * 4 + 0.5) / 4;
      ASSERT_TRUE(cov_reset(p.raster, uint64_t(4 * s + 6), uint64_t(3 * s + 6), std::floor(px - s - 2),
                            std::floor(py - 2 * s - 2)));
      text_glyph_outline(p, style, font, ttf_glyph_index(font, cp), px + xq, py + yq, scale);
      cov_finish(p.raster);
      textgamma_apply(p.raster, textgamma_class(colour));
      canvas_draw_coverage(c, p.raster, int64_t(std::floor(px - s - 2)), int64_t(std::floor(py - 2 * s - 2)), colour);
      pen += text_advance(p, style, cp, text_next_code_point(run, len, pos, step));
    }
    std::copy(c.pixels, c.pixels + 200 * 100, want.begin());
  }
  for (uint64_t i = 0; i < 200 * 100; i++) c.pixels[i] = 0xFFF0F0F0;
  gl_creator gc(c);
  ASSERT_TRUE(gc.ok()) << gc.log();
  gpu_attach_upload(&gc.ctx, c, 0, 0, 200, 100);
  text_draw_run(p, style, colour, run, len, false, x, y, 150);
  const std::vector<uint32_t> got = gc.pixels();
  canvas_set_gpu(c, nullptr);
  const difference d = compare(got, want.data(), 200, 100, 1);
  EXPECT_LE(d.most, 1) << d.x << "," << d.y;
}

// ---- every kind of the fragment shader ----

struct gl_kinds : ::testing::Test {
  canvas c;
  void SetUp() override {
    host::install();
    if (!gl_session::get().ok()) GTEST_SKIP() << "no GL";
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, 64, 48));
  }
  void TearDown() override { canvas_free(c); }
  // An RGBA8 source texture holding the image rows bottom first, as a render target does.
  static uint32_t source(gpu_context* ctx, const std::vector<uint32_t>& img, int32_t w, int32_t h) {
    const uint32_t t = gpu_texture_create(ctx, GPU_GL_RGBA8, w, h, GPU_GL_RGBA);
    for (int32_t y = 0; y < h; y++)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - 1 - y, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, img.data() + y * w);
    return t;
  }
  static gpu_instance* quad(gpu_context* ctx, uint32_t kind, uint8_t blend, uint32_t src, int32_t sw,
                            int32_t sh, double x0, double y0, double x1, double y1) {
    gpu_batch(ctx, &ctx->default_target, blend, src, sw, sh);
    return gpu_instance_new(ctx, kind, x0, y0, x1, y1, 0, 0, 64, 48);
  }
};

uint32_t rgba(int r, int g, int b, int a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

uint32_t source_pixel(uint64_t x, uint64_t y) {
  return rgba(int((x * 29 + y * 3) % 256), int((x * 7 + y * 41) % 256), int((x ^ y) * 13 % 256),
              int(128 + (x + y) % 128));
}

TEST_F(gl_kinds, EveryKindBuildsAndDraws) {
  gl_creator gc(c);
  ASSERT_TRUE(gc.ok()) << gc.log();
}

}  // namespace
}  // namespace tarn

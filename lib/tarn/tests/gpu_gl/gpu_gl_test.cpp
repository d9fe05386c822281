// The GPU painter with its real shaders on Mesa's software GLES: the ordinary painter calls drawn
// on a GPU canvas against the same calls on a CPU canvas, text against a CPU reference placed
// glyph by glyph at the same quarter-pixel pens, and spot checks of every kind of the fragment
// shader against formulas written here.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tarn/scene/glass_kernels.h"
#include "tarn/tests/gpu_gl/gl_creator.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using testing::gl_creator;
using testing::gl_session;

// The background formula turns on H / 2, so both the opaque and the translucent half are 60 rows
// high.
constexpr uint64_t W = 160, H = 120;

// Channel 0 is the low byte: in canvas pixels 0 to 3 are red, green, blue, alpha. The result is a
// signed int so that two channels can be subtracted before std::abs.
int channel(uint32_t v, int k) { return static_cast<int>((v >> (8 * k)) & 0xFF); }

// The largest difference of any channel, and where.
struct difference {
  // Starts at 0 and is replaced on a strictly larger difference, so identical images leave x and y
  // at 0, 0.
  int most = 0;
  uint64_t x = 0, y = 0;
  uint64_t over = 0;  // pixels beyond the tolerance
};

// Both images must be tightly packed, w * h pixels row by row; neither size is checked here.
difference compare(const std::vector<uint32_t>& got, const uint32_t* want, uint64_t w, uint64_t h,
                   int tolerance) {
  difference d;
  for (uint64_t y = 0; y < h; y++)
    for (uint64_t x = 0; x < w; x++) {
      // The pixel's difference is the worst of its four channels, so alpha counts as much as
      // colour.
      int m = 0;
      for (int k = 0; k < 4; k++) m = std::max(m, std::abs(channel(got[y * w + x], k) - channel(want[y * w + x], k)));
      // Counted before the next line, because that one replaces the whole struct and carries the
      // new count over.
      if (m > tolerance) d.over++;
      // On a tie the first pixel in row order stays as the reported place.
      if (m > d.most) d = {m, x, y, d.over};
    }
  return d;
}

// A background with opaque and translucent premultiplied pixels.
uint32_t background(uint64_t x, uint64_t y) {
  // The top half has alpha 255, the lower half runs through 64..255. At (0, 60) alpha is 64 + 60 =
  // 124.
  const uint32_t a = y < H / 2 ? 255 : static_cast<uint32_t>(64 + (x * 3 + y) % 192);
  // The remainder is taken first, then scaled by alpha and cut down, so no colour exceeds its
  // alpha. At (0, 60) green is 420 % 256 = 164, then 164 * 124 / 255 = 79.
  const uint32_t r = (x * 5) % 256 * a / 255, g = (y * 7) % 256 * a / 255, b = (x + y) % 256 * a / 255;
  return r | g << 8 | b << 16 | a << 24;
}

// Two canvases of equal size, each with its own painter: pc draws on cpu, pg on gpu. A test gives
// both the same pixels and the same calls, then compares what the target holds with cpu.pixels.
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
  // Writes the memory of both canvases, so it has to run before gpu_attach_upload copies
  // gpu.pixels to the target.
  void fill_both() {
    for (uint64_t y = 0; y < H; y++)
      for (uint64_t x = 0; x < W; x++) cpu.pixels[y * W + x] = gpu.pixels[y * W + x] = background(x, y);
  }
};

struct picture {
  std::vector<uint8_t> bytes;
  uint64_t w, h;
  // Borrows the bytes: the picture must outlive the view. The last value is the row stride in
  // bytes.
  image_view view() const { return {bytes.data(), w, h, w * 4}; }
};

// Colour bytes wrap at 256 and are set without regard to alpha: pixel 1 holds blue 250 at alpha
// 129. Each third pixel is opaque, the others have alpha 128 + i, at most 235 for the last index
// 107, so alpha does not wrap.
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
  // The 60 x 50 raster holds the whole outline, whose far corners reach 55.75 and 47.9. The three
  // lines run end to start, so the outline is closed before cov_finish. A failed assertion leaves
  // this helper, not the calling test.
  ASSERT_TRUE(cov_reset(p.raster, 60, 50, 0, 0));
  cov_line(p.raster, 2.5, 3.25, 55.75, 20.5);
  cov_line(p.raster, 55.75, 20.5, 10.1, 47.9);
  cov_line(p.raster, 10.1, 47.9, 2.5, 3.25);
  cov_finish(p.raster);
  painter_draw_coverage(p, p.raster, 30, 40, 0xC0208040);
}

// Each operation starts from the same background on both canvases and runs through the same
// painter call; the single difference is the GPU context attached to one of them.
TEST_F(gl_pair, PainterCallsMatchTheCpu) {
  const picture pic = test_picture();
  // The corner squares of a rounded shape: there the shader's exact pixel area of the arc meets
  // the rasterizer's polygon of the curve, and the two differ by a few levels.
  struct corner_zone {
    // Radius 0, the default, means no corner zone: the strict tolerance then holds everywhere.
    double x = 0, y = 0, w = 0, h = 0, r = 0;
    // True where the pixel lies in a corner's columns and rows at once, with a pixel of margin.
    // For the rounded fill (20.5, 15, 80, 50, radius 12) the columns are below 33.5 or ending past
    // 87.5, the rows below 28 or ending past 52: (30, 20) is in a corner, (60, 20) is on a
    // straight edge and is not.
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
    // Must repeat the box and radius that draw passes, or the wider tolerance lands on the wrong
    // pixels.
    corner_zone corners;
  };
  // The largest channel difference accepted inside a corner zone; elsewhere it is 1.
  constexpr int CORNERS = 12;
  // Entries with empty corners are held to a difference of 1 throughout, the shadow and the glow
  // included. The image entry captures pic by reference, which is fine as pic outlives the loop.
  const op ops[] = {
      {"fractional fill", [](painter& p) { painter_fill_rect(p, 0x80FF8040, 10.3, 12.6, 50.5, 30.25); }, {}},
      {"opaque fill", [](painter& p) { painter_fill_rect(p, 0xFF2040C0, 3, 70, 120, 40); }, {}},
      {"clear alpha is opaque", [](painter& p) { painter_fill_rect(p, 0x00408020, 100.5, 5, 50, 50.5); }, {}},
      {"clipped fill", [](painter& p) {
         // The fill covers the whole canvas, so the edges that show are those of the clip. The pop
         // matters beyond this entry: the canvases are used again by the next one.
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
         // The two fills overlap from (40.5, 30.5) to (72, 52), so the result depends on their
         // being combined inside the layer before the pop puts it on the canvas.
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
    // A new context per operation, so no queue, atlas or counter is carried from one entry to the
    // next.
    gl_creator gc(gpu);
    ASSERT_TRUE(gc.ok()) << gc.log();
    gpu_attach_upload(&gc.ctx, gpu, 0, 0, W, H);
    k.draw(pc);
    k.draw(pg);
    // A call that reads the target back to finish on the CPU detaches the canvas. Without this
    // check such a call would compare CPU pixels with CPU pixels, or an outdated target.
    ASSERT_EQ(canvas_gpu(gpu), &gc.ctx) << k.name;
    const std::vector<uint32_t> got = gc.pixels();
    // Detached before gc goes out of scope, so the canvas does not keep a pointer to a dead
    // context, and the next fill_both works on a plain CPU canvas.
    canvas_set_gpu(gpu, nullptr);
    // Stops both loops at the first bad pixel, which gives one message per operation instead of
    // thousands.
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

// The reference is drawn first while the canvas has no GPU context; then the same canvas is wiped,
// attached and drawn by text_draw_run.
TEST_F(gl_text, GlyphsMatchACpuReferenceAtTheSamePens) {
  if (!gl_session::get().ok()) GTEST_SKIP() << "no GL";
  const char* run = "Ghyw AVA 1.5";
  const uint64_t len = std::strlen(run);
  const uint32_t colour = 0xFF203040;
  // Fractions chosen so that rounding shows: 10.3 goes to the quarter 10.25 and 60.55 to 60.5.
  const double x = 10.3, y = 60.55;
  bind(200, 100);
  for (uint64_t i = 0; i < 200 * 100; i++) c.pixels[i] = 0xFFF0F0F0;
  // Gives the vector its size; the contents are replaced once the reference is drawn.
  std::vector<uint32_t> want(c.pixels, c.pixels + 200 * 100);
  {
    // The reference on a CPU canvas.
    const ttf_font* font = ttf_face_font(p.font);
    // The scale turns font units into pixels.
    const double s = style.size, scale = s / ttf_face_units_per_em(p.font);
    // The pen keeps its exact position. Rounding to quarters is done afresh for each glyph, so the
    // errors do not add up along the run.
    double pen = x;
    // Set by painter_decode_utf8 to the bytes it consumed; the loop advances by it.
    uint64_t step;
    const double py = std::floor(y), yq = std::floor((y - py) * 4 + 0.5) / 4;
    for (uint64_t pos = 0; pos < len; pos += step) {
      const uint32_t cp = painter_decode_utf8(reinterpret_cast<const uint8_t*>(run), len, pos, step);
      // Nearest quarter, halves upward: a fraction of 0.3 gives floor(1.7) / 4 = 0.25. From 0.875
      // on the result is 1, the whole position of the next pixel, and px + xq is still right.
      const double px = std::floor(pen), xq = std::floor((pen - px) * 4 + 0.5) / 4;
      // The raster starts s + 2 pixels left of the pen and 2 * s + 2 above it, rounded down to
      // whole pixels. The draw below must use the same origin, or the glyph shifts.
      ASSERT_TRUE(cov_reset(p.raster, uint64_t(4 * s + 6), uint64_t(3 * s + 6), std::floor(px - s - 2),
                            std::floor(py - 2 * s - 2)));
      text_glyph_outline(p, style, font, ttf_glyph_index(font, cp), px + xq, py + yq, scale);
      cov_finish(p.raster);
      // Works on finished coverage, so it goes between cov_finish and the draw.
      textgamma_apply(p.raster, textgamma_class(colour));
      canvas_draw_coverage(c, p.raster, int64_t(std::floor(px - s - 2)), int64_t(std::floor(py - 2 * s - 2)), colour);
      // The advance is also given the following code point, so spacing that depends on the pair
      // enters the reference.
      pen += text_advance(p, style, cp, text_next_code_point(run, len, pos, step));
    }
    std::copy(c.pixels, c.pixels + 200 * 100, want.begin());
  }
  // Guards against an empty success: two canvases without text would match perfectly.
  EXPECT_GT(std::count_if(want.begin(), want.end(), [](uint32_t v) { return v != 0xFFF0F0F0; }), 300);
  // Removes the reference from the canvas before the upload; otherwise the GPU would draw its text
  // over it.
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

constexpr int32_t TW = 64, TH = 48;  // the target
// Three times this is 48 x 36, which still fits the 64 x 48 target; the stretching case of kind 9
// needs that.
constexpr int32_t SW = 16, SH = 12;  // the source image
constexpr uint32_t MARK = 0x11223344;  // what the target holds before a kind draws

// Does not clamp: an argument outside 0..255 would spill into the neighbouring channels.
uint32_t rgba(int r, int g, int b, int a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// A premultiplied source pixel (rows from the top).
uint32_t source_pixel(int64_t x, int64_t y) {
  // Alpha stays within 128..255. At (1, 0) it is 133, and red becomes 29 * 133 / 255 = 15.
  const int a = int(128 + (x * 5 + y * 9) % 128);
  return rgba(int((x * 29 + y * 3) % 256) * a / 255, int((x * 7 + y * 41) % 256) * a / 255,
              int(((x ^ y) * 13) % 256) * a / 255, a);
}

// Channels as 64-bit integers in the order red, green, blue, alpha, wide enough for window sums
// and fixed-point products.
struct four {
  int64_t v[4];
};
four px4(uint32_t p) { return {{channel(p, 0), channel(p, 1), channel(p, 2), channel(p, 3)}}; }
uint32_t pack4(const four& f) {
  uint32_t out = 0;
  // Masks rather than clamps, so a reference formula must already end within 0..255.
  for (int k = 0; k < 4; k++) out |= uint32_t(f.v[k] & 0xFF) << (8 * k);
  return out;
}
four src4(int64_t x, int64_t y) { return px4(source_pixel(x, y)); }
// Mixes in 256ths with rounding: 100 and 200 at t = 64 give (19200 + 12800 + 128) >> 8 = 125. At t
// = 0 the result is exactly a.
four lerp4(const four& a, const four& b, int64_t t) {
  four o;
  for (int k = 0; k < 4; k++) o.v[k] = (a.v[k] * (256 - t) + b.v[k] * t + 128) >> 8;
  return o;
}

struct gl_kinds : ::testing::Test {
  canvas c;
  void SetUp() override {
    host::install();
    if (!gl_session::get().ok()) GTEST_SKIP() << "no GL";
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, TW, TH));
  }
  void TearDown() override {
    // The tests leave the canvas attached to a context that ended with their gl_creator, so the
    // pointer is cleared before the canvas is freed.
    canvas_set_gpu(c, nullptr);
    canvas_free(c);
  }
  // The target filled with the mark through the painter's own upload.
  void mark(gl_creator& gc) {
    // Resets memory and target together, so a test can call it again between two drawings.
    for (int32_t i = 0; i < TW * TH; i++) c.pixels[i] = MARK;
    gpu_attach_upload(&gc.ctx, c, 0, 0, TW, TH);
  }
  // An RGBA8 texture of the source image, bottom row first (as a render target holds it) or top
  // row first (as a photo is uploaded).
  static uint32_t source(gpu_context* ctx, bool bottom_first) {
    // No bind follows, so the uploads below rely on the new texture still being bound.
    const uint32_t t = gpu_texture_create(ctx, GPU_GL_RGBA8, SW, SH, GPU_GL_RGBA);
    std::vector<uint32_t> row(SW);
    for (int32_t y = 0; y < SH; y++) {
      // One buffer serves all rows, since GL has copied the pixels when the upload call returns.
      for (int32_t x = 0; x < SW; x++) row[x] = source_pixel(x, y);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, bottom_first ? SH - 1 - y : y, SW, 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, row.data());
    }
    return t;
  }
  static gpu_instance* quad(gpu_context* ctx, uint32_t kind, uint8_t blend, uint32_t src,
                            double x0, double y0, double x1, double y1) {
    // Without a source texture its size is given as 0 x 0. The clip is the whole target. The
    // caller fills in colours and parameters through the returned pointer before the queue is
    // drawn.
    gpu_batch(ctx, &ctx->default_target, blend, src, src ? SW : 0, src ? SH : 0);
    return gpu_instance_new(ctx, kind, x0, y0, x1, y1, 0, 0, TW, TH);
  }
};

// The integer kinds reproduce their CPU routines to the byte.
TEST_F(gl_kinds, IntegerKindsAreExact) {
  struct kind_case {
    const char* name;
    uint32_t kind;
    int32_t w, h;                                 // the box from (0, 0)
    double p[4];                                  // a_p
    uint32_t c0;
    std::function<four(int64_t, int64_t)> want;  // the reference at a target pixel
  };
  // Builds the reference for one blur pass. The returned lambda captures by value because it
  // outlives this call's parameters. Samples beyond the image repeat its edge pixel.
  auto box_pass = [](bool across, int64_t r, bool box2) {
    return [=](int64_t x, int64_t y) {
      four sum{{0, 0, 0, 0}};
      for (int64_t k = -r; k <= r; k++) {
        const four v = across ? src4(std::clamp<int64_t>(x + k, 0, SW - 1), y)
                              : src4(x, std::clamp<int64_t>(y + k, 0, SH - 1));
        for (int q = 0; q < 4; q++) sum.v[q] += v.v[q];
      }
      // The plain form divides the sum with rounding. The box2 form multiplies by a rounded
      // reciprocal in 65536ths: for radius 4, n is 9 and the factor 65540 / 9 = 7282, so nine
      // samples of 200 give (1800 * 7282 + 32768) >> 16 = 200.
      const int64_t n = 2 * r + 1;
      for (int q = 0; q < 4; q++)
        sum.v[q] = box2 ? (sum.v[q] * ((65536 + n / 2) / n) + 32768) >> 16 : (sum.v[q] + n / 2) / n;
      return sum;
    };
  };
  const kind_case cases[] = {
      {"7 copy, rows flipped", 7, SW, SH, {0, 0, 0, 0}, 0xFF000000,
       [](int64_t x, int64_t y) { return src4(x, y); }},
      {"11 blur_buffer across", 11, SW, SH, {2, SW, SH, 0}, 0, box_pass(true, 2, false)},
      {"12 blur_buffer down", 12, SW, SH, {3, SW, SH, 0}, 0, box_pass(false, 3, false)},
      {"13 box2 across", 13, SW, SH, {4, SW, SH, 0}, 0, box_pass(true, 4, true)},
      {"14 box2 down", 14, SW, SH, {1, SW, SH, 0}, 0, box_pass(false, 1, true)},
      {"15 tint", 15, SW, SH, {0, 0, 0, 0}, 0x40102030,
       [](int64_t x, int64_t y) {
         const four v = src4(x, y);
         // The tint's channels multiplied by its alpha. The last entry uses 255, so an opaque
         // source pixel stays opaque.
         const int64_t ta = 0x40, tk[4] = {0x10 * ta, 0x20 * ta, 0x30 * ta, 255 * ta};
         four o;
         for (int q = 0; q < 4; q++) {
           // Together with the next line this divides by 255 with rounding, using shifts. Red 200
           // gives 38200 + 1024 + 128 = 39352, and (39352 + 153) >> 8 = 154.
           const int64_t s = v.v[q] * (255 - ta) + tk[q] + 128;
           o.v[q] = (s + (s >> 8)) >> 8;
         }
         return o;
       }},
      {"10 mean of 2 x 2 per block", 10, SW / 3 + 1, SH / 3 + 1, {3, SW, SH, 0}, 0,
       [](int64_t x, int64_t y) {
         // For factor 3 the offset is 1 - 0 = 1, so block 0 reads columns 1 and 2. The box has one
         // block more than 16 / 3 and 12 / 3, so the last blocks reach past the image and rely on
         // the clamps.
         const int64_t f = 3, off = f / 2 - f / 4;
         const int64_t ya = std::min<int64_t>(y * f + off, SH - 1), yb = std::min<int64_t>(ya + f / 2, SH - 1);
         const int64_t xa = std::min<int64_t>(x * f + off, SW - 1), xb = std::min<int64_t>(xa + f / 2, SW - 1);
         four o;
         for (int q = 0; q < 4; q++)
           o.v[q] = (src4(xa, ya).v[q] + src4(xb, ya).v[q] + src4(xa, yb).v[q] + src4(xb, yb).v[q] + 2) >> 2;
         return o;
       }},
      {"9 band stretched back", 9, 3 * SW, 3 * SH, {3, SW, SH, 0}, 0,
       [](int64_t x, int64_t y) {
         auto split = [](int64_t v, int64_t n, int64_t& c0, int64_t& w) {
           // Maps the centre of a target pixel to source positions in 256ths. v = 5 gives 11 * 128
           // / 3 - 128 = 341: source pixel 1 with weight 85 for the next. v = 0 would be negative
           // and is held at 0.
           const int64_t f = std::max<int64_t>(((2 * v + 1) * 128) / 3 - 128, 0);
           c0 = f >> 8;
           w = f & 255;
           // The comma puts both assignments under the condition: at the last pixel nothing is
           // mixed in from beyond it.
           if (c0 >= n - 1) c0 = n - 1, w = 0;
         };
         int64_t c0, wx, r0, wy;
         split(x, SW, c0, wx);
         split(y, SH, r0, wy);
         const int64_t r1 = std::min<int64_t>(r0 + 1, SH - 1);
         const four a0 = lerp4(src4(c0, r0), src4(c0, r1), wy);
         // Leaves before column c0 + 1 is read, which at the last column lies outside the image.
         if (wx == 0) return a0;
         return lerp4(a0, lerp4(src4(c0 + 1, r0), src4(c0 + 1, r1), wy), wx);
       }},
  };
  for (const kind_case& k : cases) {
    gl_creator gc(c);
    ASSERT_TRUE(gc.ok()) << gc.log();
    mark(gc);
    const uint32_t src = source(&gc.ctx, true);
    gpu_instance* in = quad(&gc.ctx, k.kind, 0, src, 0, 0, k.w, k.h);
    gpu_instance_colour(in, GPU_F_C0, k.c0);
    gpu_instance_floats(in, GPU_F_P, k.p[0], k.p[1], k.p[2], k.p[3]);
    // Kind 7 takes this extra switch; the source was uploaded with its bottom row first.
    if (k.kind == 7) in->f[GPU_F_K + 1] = 1;
    // Nothing was flushed here, so this call also has to draw the queue before it reads the
    // target.
    const std::vector<uint32_t> got = gc.pixels();
    uint64_t wrong = 0;
    for (int32_t y = 0; y < TH; y++)
      for (int32_t x = 0; x < TW; x++) {
        // Pixels outside the box must still hold the mark, which catches a quad that paints too
        // far.
        const uint32_t want = x < k.w && y < k.h ? pack4(k.want(x, y)) : MARK;
        // The counter moves on mismatches alone, so each case reports its first three.
        if (got[y * TW + x] != want && wrong++ < 3)
          ADD_FAILURE() << k.name << " at " << x << "," << y << ": " << std::hex << got[y * TW + x]
                        << " want " << want;
      }
    const GLuint t = src;
    glDeleteTextures(1, &t);
  }
}

// Kinds 13 and 14 are the glass box pass: one pass across and one down, byte for byte, over
// the radii the glass uses.
TEST_F(gl_kinds, Box2KindsAreTheGlassBoxPass) {
  std::vector<uint32_t> image(SW * SH), want(SW * SH);
  for (int32_t y = 0; y < SH; y++)
    for (int32_t x = 0; x < SW; x++) image[y * SW + x] = source_pixel(x, y);
  std::vector<uint64_t> column_sums(SW);
  // Radius 9 makes a window of 19, wider than the 16 columns, and radius 20 reaches past both
  // edges from any pixel, so the edge handling is tested as well as the mean.
  for (const int64_t radius : {1, 2, 5, 9, 20}) {
    for (const uint32_t kind : {13u, 14u}) {
      // Both passes read the same untouched image; the columns do not continue from the rows'
      // result.
      if (kind == 13) glass_box_rows(image.data(), want.data(), SW, SH, radius);
      else glass_box_columns(image.data(), want.data(), column_sums.data(), SW, SH, radius);
      gl_creator gc(c);
      ASSERT_TRUE(gc.ok()) << gc.log();
      mark(gc);
      const uint32_t src = source(&gc.ctx, true);
      gpu_instance* in = quad(&gc.ctx, kind, 0, src, 0, 0, SW, SH);
      gpu_instance_floats(in, GPU_F_P, double(radius), SW, SH, 0);
      const std::vector<uint32_t> got = gc.pixels();
      for (int32_t y = 0; y < SH; y++)
        for (int32_t x = 0; x < SW; x++)
          ASSERT_EQ(got[y * TW + x], want[y * SW + x])
              << "kind " << kind << " radius " << radius << " at " << x << "," << y;
      const GLuint t = src;
      glDeleteTextures(1, &t);
    }
  }
}

// The kinds with fractional arithmetic, against formulas written here, within 1 per channel.
TEST_F(gl_kinds, FloatKindsFollowTheirFormulas) {
  // The quads lie at separate places of one target, which is read once at the end.
  gl_creator gc(c);
  ASSERT_TRUE(gc.ok()) << gc.log();
  gpu_context* ctx = &gc.ctx;
  mark(gc);
  // 0: a rect from 10.25 to 10.75 covers half of its pixel.
  gpu_instance* in = quad(ctx, 0, 0, 0, 10, 2, 11, 3);
  gpu_instance_colour(in, GPU_F_C0, 0xFFFFFFFF);
  gpu_instance_floats(in, GPU_F_G, 10.25, 2, 10.75, 3);
  // 5: plain premultiplied fill.
  gpu_instance_colour(quad(ctx, 5, 0, 0, 12, 0, 16, 4), GPU_F_C0, 0x80FF4020);
  // 4: edge fade downward.
  in = quad(ctx, 4, 0, 0, 20, 0, 24, 8);
  gpu_instance_colour(in, GPU_F_C0, 0xFFFFFFFF);
  // Here the rectangle is x, y, width, height; kinds 0 and 16 in this test are given two corners
  // instead.
  gpu_instance_floats(in, GPU_F_G, 20, 0, 4, 8);
  // 6: vertical gradient with one red spot and the dither.
  in = quad(ctx, 6, 0, 0, 24, 0, 32, 16);
  gpu_instance_colour(in, GPU_F_C0, 0xFF000000);
  gpu_instance_colour(in, GPU_F_C1, 0xFFFFFFFF);
  gpu_instance_floats(in, GPU_F_G, 24, 0, 8, 16);
  // Centre (28, 8), the inverse squares of the radii 4 and 5, strength 0.5, then the colour red.
  // The check below uses the same numbers.
  const float spot[8] = {28, 8, 1.0f / 16, 1.0f / 25, 0.5f, 255, 0, 0};
  // glUniform calls act on the program in use, so it has to be selected first.
  glUseProgram(ctx->program);
  glUniform4fv(gc.spot[0], 1, spot);
  glUniform4fv(gc.spot[1], 1, spot + 4);
  glUniform1i(ctx->uniforms[GPU_U_NSPOT], 1);
  // Keeps the context's own record equal to the count just set by hand.
  ctx->spots_set = 1;
  // 2: rounded rects with integer rounding, solid and with a vertical gradient.
  in = quad(ctx, 2, 0, 0, 34, 2, 50, 14);
  gpu_instance_colour(in, GPU_F_C0, 0xFF336699);
  gpu_instance_colour(in, GPU_F_C1, 0xFF336699);
  // Starting at 34.5 leaves pixel column 34 half covered, which is checked below.
  gpu_instance_floats(in, GPU_F_G, 34.5, 2, 15, 12);
  gpu_instance_floats(in, GPU_F_P, 3, 0, 0, 0);
  in = quad(ctx, 2, 0, 0, 52, 2, 62, 14);
  gpu_instance_colour(in, GPU_F_C0, 0xFF000000);
  gpu_instance_colour(in, GPU_F_C1, 0xFFFFFFFF);
  gpu_instance_floats(in, GPU_F_G, 52, 2, 10, 12);
  gpu_instance_floats(in, GPU_F_P, 2, 0, 0, 0);
  gpu_flush(ctx);
  // 16 in the main program: a photo at 1:1 from a texture with rows from the top.
  const uint32_t photo = source(ctx, false);
  in = quad(ctx, 16, 0, photo, 0, 20, 16, 32);
  gpu_instance_colour(in, GPU_F_C0, 0xFF000000);
  gpu_instance_floats(in, GPU_F_G, 0, 20, 16, 32);
  // Source and target sizes are equal, so each pixel centre meets a texel centre and the expected
  // value is the source pixel itself.
  gpu_instance_floats(in, GPU_F_T, 0, 0, SW, SH);
  // The program is chosen when the queue is drawn, so this quad must go out before the swap below.
  gpu_flush(ctx);
  // The photo program draws the same computation: swap it in with its own uniform locations.
  const gpu_context saved = *ctx;
  ctx->program = gc.photo_program;
  // The order must follow the GPU_U_ indices, since the loop stores location i in uniforms[i].
  const char* names[GPU_UNIFORMS] = {"u_size", "u_srcsize", "u_atlas", "u_stream", "u_src", "u_nspot"};
  for (uint32_t i = 0; i < GPU_UNIFORMS; i++) ctx->uniforms[i] = glGetUniformLocation(gc.photo_program, names[i]);
  in = quad(ctx, 16, 0, photo, 20, 20, 36, 32);
  gpu_instance_colour(in, GPU_F_C0, 0xFF000000);
  gpu_instance_floats(in, GPU_F_G, 20, 20, 36, 32);
  gpu_instance_floats(in, GPU_F_T, 0, 0, SW, SH);
  gpu_flush(ctx);
  // Puts back just the program and its locations; copying all of saved would also undo the state
  // that drawing has changed since.
  ctx->program = saved.program;
  std::copy(saved.uniforms, saved.uniforms + GPU_UNIFORMS, ctx->uniforms);
  const std::vector<uint32_t> got = gc.pixels();

  auto expect_near = [&](int x, int y, uint32_t want, const char* what) {
    const uint32_t g = got[y * TW + x];
    for (int k = 0; k < 4; k++)
      EXPECT_LE(std::abs(channel(g, k) - channel(want, k)), 1)
          << what << " at " << x << "," << y << ": " << std::hex << g << " want " << want;
  };
  // 255 * 0.5 rounds to 128. No trace of the mark is expected in it, as blend 0 replaces what was
  // there.
  expect_near(10, 2, rgba(128, 128, 128, 128), "kind 0");
  expect_near(13, 1, rgba(128, 32, 16, 128), "kind 5");
  for (int y = 0; y < 8; y++) {
    const double u = (y + 0.5) / 8;
    // The fade is the square of the remaining height: row 0 gives 224, row 7 gives 1.
    const int a = int(std::floor(255 * (1 - u) * (1 - u) + 0.5));
    expect_near(21, y, a > 0 ? rgba(a, a, a, a) : MARK, "kind 4");
  }
  const int dither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  for (int y = 0; y < 16; y++)
    for (int x = 24; x < 32; x++) {
      const double t = (y + 0.5) / 16;
      double ch[3] = {255 * t, 255 * t, 255 * t};
      // Squared distance from the spot's centre in units of its radii; below 1 the pixel is inside
      // the ellipse. At (28, 8) it is about 0.026, so the red weight is about 0.47 and the grey
      // 135 becomes red 192, green 71.
      const double d2 = (x + 0.5 - 28) * (x + 0.5 - 28) / 16 + (y + 0.5 - 8) * (y + 0.5 - 8) / 25;
      const double spot_rgb[3] = {255, 0, 0};
      if (d2 < 1)
        for (int k = 0; k < 3; k++) ch[k] += (spot_rgb[k] - ch[k]) * (1 - d2) * (1 - d2) * 0.5;
      // Between -0.46875 and 0.46875, so the dither shifts a value by less than half a level
      // before rounding.
      const double d = (dither[(y & 3) * 4 + (x & 3)] + 0.5) / 16 - 0.5;
      int o[3];
      for (int k = 0; k < 3; k++) o[k] = int(std::clamp(std::floor(ch[k] + d + 0.5), 0.0, 255.0));
      expect_near(x, y, rgba(o[0], o[1], o[2], 255), "kind 6");
    }
  // Colour arguments hold red in bits 16 to 23, canvas pixels in the low byte, so 0xFF336699 is
  // read back as 0xFF996633.
  EXPECT_EQ(got[8 * TW + 40], 0xFF996633u) << "kind 2 inside is the opaque colour";
  expect_near(34, 8, rgba(0x33 * 128 / 255, 0x66 * 128 / 255, 0x99 * 128 / 255, 128), "kind 2 half column");
  // Row 8 of a box that starts at 2 and is 12 high: (8.5 - 2) / 12 * 255 = 138.
  expect_near(57, 8, rgba(138, 138, 138, 255), "kind 2 gradient");
  for (int y = 0; y < SH; y++)
    for (int x = 0; x < SW; x++) {
      expect_near(x, 20 + y, source_pixel(x, y), "kind 16");
      expect_near(20 + x, 20 + y, source_pixel(x, y), "photo program");
    }
}

// A stroke as wide as half the box paints the same as a fill; every kind but 0 discards what lies
// outside its clip, and 0 clips by its own rectangle.
TEST_F(gl_kinds, StrokesAndClips) {
  gl_creator gc(c);
  ASSERT_TRUE(gc.ok()) << gc.log();
  gpu_context* ctx = &gc.ctx;
  mark(gc);
  gpu_rrect(ctx, 0xC0204080, 0xC0204080, 0, 2.5, 2, 20, 12, 5, 0, 0, 0);
  // The stroke of 6 is half the height of 12. The shift of exactly 30 pixels keeps the half-pixel
  // edges alike, so the two shapes can be compared for equality.
  gpu_rrect(ctx, 0xC0204080, 0xC0204080, 0, 32.5, 2, 20, 12, 5, 6, 0, 0);
  std::vector<uint32_t> got = gc.pixels();
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 30; x++) ASSERT_EQ(got[y * TW + x], got[y * TW + x + 30]) << x << "," << y;

  mark(gc);
  const uint32_t src = source(ctx, true);
  // The kinds share one set of parameters, and their output is not judged: the check is that
  // nothing appears left of the clip. The mark is not renewed in between, so those columns must
  // survive all the draws.
  for (uint32_t kind = 0; kind <= 16; kind++) {
    gpu_batch(ctx, &ctx->default_target, 0, src, SW, SH);
    // Box columns 0..16, clip from 8.5: columns 0..7 must keep the mark.
    gpu_instance* in = gpu_instance_new(ctx, kind, 0, 0, 16, 12, 8.5, 0, 64, 48);
    gpu_instance_colour(in, GPU_F_C0, 0xFFFFFFFF);
    gpu_instance_colour(in, GPU_F_C1, 0xFF808080);
    gpu_instance_floats(in, GPU_F_G, 0, 0, 16, 12);
    gpu_instance_floats(in, GPU_F_P, 2, SW, SH, 0);
    gpu_instance_floats(in, GPU_F_T, 0, 0, 0, 0);
    gpu_flush(ctx);
    got = gc.pixels();
    // Column 8 is left out, as the clip edge at 8.5 runs through it.
    for (int y = 0; y < 12; y++)
      for (int x = 0; x < 8; x++) ASSERT_EQ(got[y * TW + x], MARK) << "kind " << kind << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace tarn

// The GPU painter against a recording fake GL table: what it queues, when it draws, what it
// uploads and how it moves pixels between the canvas and the target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tarn/gpu.h"
#include "tarn/layer.h"
#include "tarn/tests/gpu_fake.h"
#include "tarn/tests/painted_canvas.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using testing::gpu_fake;

struct gpu_fixture : testing::painted_canvas {
  void box_eq(const gpu_instance& in, uint64_t at, double a, double b, double e, double d) {
    EXPECT_FLOAT_EQ(in.f[at], a);
    EXPECT_FLOAT_EQ(in.f[at + 1], b);
    EXPECT_FLOAT_EQ(in.f[at + 2], e);
    EXPECT_FLOAT_EQ(in.f[at + 3], d);
  }
  // A finished raster of a w x h box of coverage values v(x, y), at cell (bx, by).
  std::vector<double> cells;
  cov_raster raster;
  template <typename F>
  void fill_raster(uint64_t rw, uint64_t rh, uint64_t bx, uint64_t by, uint64_t w, uint64_t h, F v) {
    cells.assign(cov_buffer_bytes(rw, rh) / 8, 0.0);
    cov_init(raster);
    cov_attach(raster, cells.data(), cells.size() * 8);
    ASSERT_TRUE(cov_reset(raster, rw, rh, 0, 0));
    // A rectangle outline gives a box of full coverage; the cells are then set directly.
    const double x0 = double(bx), y0 = double(by), x1 = double(bx + w), y1 = double(by + h);
    cov_line(raster, x0, y0, x0, y1);
    cov_line(raster, x1, y1, x1, y0);
    cov_finish(raster);
    for (uint64_t y = by; y < by + h; y++)
      for (uint64_t x = bx; x < bx + w; x++) cells[y * raster.stride + x] = v(x - bx, y - by);
  }
};

TEST_F(gpu_fixture, FullQueueStartsASecondDraw) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  for (int i = 0; i < 4096; i++) gpu_fill_rect(&gpu.ctx, 0xFF0000FF, 1, 1, 3, 3);
  EXPECT_TRUE(gpu.draws().empty());
  gpu_fill_rect(&gpu.ctx, 0xFF0000FF, 1, 1, 3, 3);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{4096}));
  gpu_flush(&gpu.ctx);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{4096, 1}));
  EXPECT_EQ(gpu.ctx.draw_count, 2u);
  EXPECT_EQ(gpu.ctx.instance_total, 4097u);
  EXPECT_EQ(gpu.of(GPU_SLOT_BUFFER_SUB_DATA)[0]->args[2], 4096.0 * 128);
}

TEST_F(gpu_fixture, LayerSplitsBatches) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  std::vector<uint32_t> layer(16 * 8, 0x80402010);
  gpu_fill_rect(&gpu.ctx, 0xFF0000FF, 1, 1, 3, 3);
  gpu_draw_layer(&gpu.ctx, layer.data(), 16 * 4, 16, 8, 2, 1, 10, 5);
  gpu_fill_rect(&gpu.ctx, 0xFF0000FF, 1, 1, 3, 3);
  gpu_flush(&gpu.ctx);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{1, 1, 1}));
  const gpu_instance in = gpu.drawn(1)[0];
  EXPECT_FLOAT_EQ(in.f[GPU_F_K], 7);
  box_eq(in, GPU_F_BOX, 2, 1, 10, 5);
  box_eq(in, GPU_F_CLIP, 2, 1, 10, 5);
  box_eq(in, GPU_F_C0, 0, 0, 0, 255);
  // The layer's rows go up in their own order, from the pixel at (2, 1), stride in pixels.
  const auto up = gpu.of(GPU_SLOT_TEX_SUB_IMAGE_2D);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]->args, (std::vector<double>{GPU_GL_TEXTURE_2D, 0, 2, 1, 8, 4, GPU_GL_RGBA,
                                              GPU_GL_UNSIGNED_BYTE, 3 * 64 + 8 * 4, 16}));
  EXPECT_EQ(up[0]->data, layer.data() + 16 + 2);
  // The draw of the layer reads it on unit 2 with its size.
  const auto sizes = gpu.of(GPU_SLOT_UNIFORM2F);
  EXPECT_EQ(sizes[3]->args, (std::vector<double>{11, 16, 8}));
}

TEST_F(gpu_fixture, LayerTextureGrowsOnlyWhenTooSmall) {
  make(512, 256, 0);
  gpu_fake gpu(c);
  std::vector<uint32_t> layer(400 * 200, 0xFF000000);
  struct step { uint64_t w, h; int32_t tw, th; bool created; };
  const step steps[] = {{400, 100, 400, 100, true}, {300, 200, 300, 200, true},
                        {200, 100, 300, 200, false}};
  for (const step& s : steps) {
    const uint64_t before = gpu.of(GPU_SLOT_CREATE_TEXTURE).size();
    const uint32_t old = gpu.ctx.layer_texture;
    gpu_draw_layer(&gpu.ctx, layer.data(), s.w * 4, s.w, s.h, 0, 0, 10, 10);
    EXPECT_EQ(gpu.of(GPU_SLOT_CREATE_TEXTURE).size(), before + (s.created ? 1 : 0)) << s.w;
    EXPECT_EQ(gpu.ctx.layer_width, s.tw);
    EXPECT_EQ(gpu.ctx.layer_height, s.th);
    if (s.created && old != 0) {
      EXPECT_EQ(gpu.textures.count(old), 0u);  // the old one deleted
    }
  }
}

// One draw with both atlases dirty: uploads first, then target, program, uniforms, textures,
// blending, spots, instances, the draw.
TEST_F(gpu_fixture, FlushOrder) {
  make(64, 32, 0);
  gpu_fake gpu(c);
  fill_raster(8, 8, 1, 1, 3, 2, [](uint64_t, uint64_t) { return 0.5; });
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  const gpu_atlas_entry* e = gpu_atlas_add(&gpu.ctx, key, raster, 0, 0, 0, 0);
  ASSERT_NE(e, nullptr);
  gpu_draw_coverage(&gpu.ctx, raster, 4, 4, 0xFFFFFFFF);
  gpu.calls.clear();
  gpu_flush(&gpu.ctx);
  const uint32_t A = GPU_SLOT_ACTIVE_TEXTURE, B = GPU_SLOT_BIND_TEXTURE, U = GPU_SLOT_UNIFORM1I;
  EXPECT_EQ(gpu.slots(),
            (std::vector<uint32_t>{A, B, GPU_SLOT_TEX_SUB_IMAGE_2D, A, B, GPU_SLOT_TEX_SUB_IMAGE_2D,
                                   GPU_SLOT_BIND_FRAMEBUFFER, GPU_SLOT_VIEWPORT,
                                   GPU_SLOT_USE_PROGRAM, GPU_SLOT_BIND_VERTEX_ARRAY,
                                   GPU_SLOT_UNIFORM2F, GPU_SLOT_UNIFORM2F, A, B, U, A, B, U, A, B,
                                   U, A, GPU_SLOT_ENABLE, GPU_SLOT_BLEND_FUNC_SEPARATE, U,
                                   GPU_SLOT_BIND_BUFFER, GPU_SLOT_BUFFER_SUB_DATA,
                                   GPU_SLOT_DRAW_ARRAYS_INSTANCED}));
  const auto& k = gpu.calls;
  EXPECT_EQ(k[1].args[1], gpu.ctx.glyphs.texture);
  EXPECT_EQ(k[4].args[1], gpu.ctx.strip.texture);
  EXPECT_EQ(k[6].args, (std::vector<double>{GPU_GL_FRAMEBUFFER, 40}));
  EXPECT_EQ(k[7].args, (std::vector<double>{0, 0, 64, 32}));
  EXPECT_EQ(k[8].args[0], 77);
  EXPECT_EQ(k[10].args, (std::vector<double>{10, 64, 32}));  // u_size
  EXPECT_EQ(k[11].args, (std::vector<double>{11, 0, 0}));    // u_srcsize
  EXPECT_EQ(k[12].args[0], GPU_GL_TEXTURE0);
  EXPECT_EQ(k[14].args, (std::vector<double>{12, 0}));  // u_atlas
  EXPECT_EQ(k[15].args[0], GPU_GL_TEXTURE1);
  EXPECT_EQ(k[17].args, (std::vector<double>{13, 1}));  // u_stream
  EXPECT_EQ(k[18].args[0], GPU_GL_TEXTURE2);
  EXPECT_EQ(k[19].args[1], gpu.ctx.glyphs.texture);     // no source: the glyph atlas
  EXPECT_EQ(k[20].args, (std::vector<double>{14, 2}));  // u_src
  EXPECT_EQ(k[21].args[0], GPU_GL_TEXTURE0);
  EXPECT_EQ(k[22].args[0], GPU_GL_BLEND);
  EXPECT_EQ(k[23].args, (std::vector<double>{1, GPU_GL_ONE_MINUS_SRC_ALPHA, 1,
                                             GPU_GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(k[24].args, (std::vector<double>{15, 0}));  // u_nspot
  EXPECT_EQ(k[25].args, (std::vector<double>{GPU_GL_ARRAY_BUFFER, 6}));
  EXPECT_EQ(k[27].args, (std::vector<double>{GPU_GL_TRIANGLE_STRIP, 0, 4, 1}));
  gpu.calls.clear();
  gpu_flush(&gpu.ctx);  // an empty queue draws nothing
  EXPECT_TRUE(gpu.calls.empty());
}

TEST_F(gpu_fixture, InstancesOfTheDrawingCalls) {
  make(100, 80, 0);
  gpu_fake gpu(c);
  gpu_fill_rect(&gpu.ctx, 0x80FF0000, 10.3, 10.3, 20.7, 20.7);
  gpu_fill_rect(&gpu.ctx, 0x80FF0000, 5, 5, 5, 9);      // empty
  gpu_fill_rect(&gpu.ctx, 0x80FF0000, 120, 5, 130, 9);  // outside the clip
  gpu_box_shadow(&gpu.ctx, 0xFF000000, 10, 10, 40, 20, 50, 4, 0);  // blur 0
  gpu_box_shadow(&gpu.ctx, 0x40000000, 10, 10, 40, 20, 50, 4, 6);
  gpu_rrect(&gpu.ctx, 0xFF112233, 0xFF445566, 1, 2.5, 3.5, 30, 20, 6, 0, 1, 0);
  gpu_flush(&gpu.ctx);
  const std::vector<gpu_instance> in = gpu.drawn(0);
  ASSERT_EQ(in.size(), 3u);
  box_eq(in[0], GPU_F_BOX, 10, 10, 21, 21);
  box_eq(in[0], GPU_F_G, 10.3, 10.3, 20.7, 20.7);
  box_eq(in[0], GPU_F_C0, 255, 0, 0, 128);
  box_eq(in[0], GPU_F_CLIP, 0, 0, 100, 80);
  box_eq(in[0], GPU_F_K, 0, 0, 0, 0);
  // The shadow: from the box's middle down, radius cut to half the shorter side.
  box_eq(in[1], GPU_F_BOX, 4, 20, 56, 40);
  box_eq(in[1], GPU_F_CLIP, 4, 20, 56, 40);
  box_eq(in[1], GPU_F_G, 10, 10, 40, 20);
  box_eq(in[1], GPU_F_P, 10, 4, 6, 0);
  box_eq(in[1], GPU_F_K, 3, 0, 0, 0);
  box_eq(in[2], GPU_F_BOX, 1, 2, 34, 25);
  box_eq(in[2], GPU_F_C1, 0x44, 0x55, 0x66, 255);
  box_eq(in[2], GPU_F_G, 2.5, 3.5, 30, 20);
  box_eq(in[2], GPU_F_P, 6, 0, 1, 0);
  box_eq(in[2], GPU_F_K, 8, 1, 0, 0);
}

TEST_F(gpu_fixture, ClipLimitsTheBoxes) {
  make(100, 80, 0);
  gpu_fake gpu(c);
  ASSERT_TRUE(canvas_clip_push(c, 10.5, 12.5, 40.5, 30.5));
  gpu_fill_rect(&gpu.ctx, 0xFF000000, 0, 0, 100, 80);
  gpu_box_shadow(&gpu.ctx, 0xFF000000, 0, 0, 60, 40, 4, 2, 8);
  gpu_flush(&gpu.ctx);
  canvas_clip_pop(c);
  const std::vector<gpu_instance> in = gpu.drawn(0);
  ASSERT_EQ(in.size(), 2u);
  box_eq(in[0], GPU_F_BOX, 10, 12, 41, 31);  // rounded out
  box_eq(in[0], GPU_F_CLIP, 10.5, 12.5, 40.5, 30.5);
  box_eq(in[1], GPU_F_BOX, 11, 20, 40, 30);  // rounded in
}

TEST_F(gpu_fixture, AtlasPacksShelvesAndEntries) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  int64_t x = -1, y = -1;
  struct pack { int64_t w, h, x, y; bool ok; };
  const pack packs[] = {{2048, 10, 0, 0, true}, {100, 20, 0, 11, true}, {100, 5, 101, 11, true},
                        {1848, 5, 0, 32, true}, {2049, 1, 0, 0, false}, {10, 2048, 0, 0, false}};
  for (const pack& k : packs) {
    ASSERT_EQ(gpu_atlas_pack(&gpu.ctx, k.w, k.h, x, y), k.ok) << k.w;
    if (!k.ok) continue;
    EXPECT_EQ(x, k.x) << k.w;
    EXPECT_EQ(y, k.y) << k.w;
  }
  gpu_atlas_reset(&gpu.ctx);
  // A glyph's coverage lands in the atlas as bytes, its place relative to the pen kept.
  fill_raster(16, 16, 3, 2, 5, 4, [](uint64_t i, uint64_t j) { return (i + 5 * j) / 19.0; });
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  key.words[2] = 42;
  const gpu_atlas_entry* e = gpu_atlas_add(&gpu.ctx, key, raster, -7, 20, 1, 30);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(gpu_atlas_find(&gpu.ctx, key), e);
  EXPECT_EQ(e->width, 5);
  EXPECT_EQ(e->height, 4);
  EXPECT_EQ(e->x_offset, -7 + 3 - 1);
  EXPECT_EQ(e->y_offset, 20 + 2 - 30);
  for (int64_t j = 0; j < 4; j++)
    for (int64_t i = 0; i < 5; i++)
      EXPECT_EQ(gpu.atlas[(e->y + j) * 2048 + e->x + i],
                static_cast<uint8_t>((i + 5 * j) / 19.0 * 255 + 0.5));
  // Drawn at a pen: the box where it was rendered for that pen.
  gpu_atlas_draw(&gpu.ctx, e, 11, 32, 0xFFFFFFFF, 0, 0, 0, 0);
  gpu_flush(&gpu.ctx);
  const gpu_instance in = gpu.drawn(0)[0];
  box_eq(in, GPU_F_BOX, 6, 24, 11, 28);
  box_eq(in, GPU_F_T, double(e->x), double(e->y), 6, 24);
  box_eq(in, GPU_F_K, 1, 0, 0, 0);
  key.words[2] = 43;
  EXPECT_EQ(gpu_atlas_find(&gpu.ctx, key), nullptr);
}

TEST_F(gpu_fixture, GlyphWithoutCoverageIsFoundAndDrawsNothing) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  fill_raster(8, 8, 0, 0, 0, 0, [](uint64_t, uint64_t) { return 0.0; });
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  key.words[2] = ' ';
  const gpu_atlas_entry* e = gpu_atlas_add(&gpu.ctx, key, raster, 0, 0, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 0);
  EXPECT_EQ(gpu_atlas_find(&gpu.ctx, key), e);
  gpu_atlas_draw(&gpu.ctx, e, 5, 5, 0xFFFFFFFF, 0, 0, 0, 0);
  EXPECT_EQ(gpu.ctx.instance_count, 0u);
  EXPECT_EQ(gpu.ctx.glyphs.dirty_x1, 0);  // nothing to upload
}

// The table is emptied when half of it is in use, before the next entry goes in.
TEST_F(gpu_fixture, AtlasResetsAtHalfTheTable) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  fill_raster(8, 8, 0, 0, 1, 1, [](uint64_t, uint64_t) { return 1.0; });
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  for (uint64_t i = 0; i < 8192; i++) {
    key.words[2] = i;
    ASSERT_NE(gpu_atlas_add(&gpu.ctx, key, raster, 0, 0, 0, 0), nullptr);
  }
  EXPECT_EQ(gpu.ctx.glyphs.count, 8192u);
  key.words[2] = 0;
  EXPECT_NE(gpu_atlas_find(&gpu.ctx, key), nullptr);
  gpu_atlas_draw(&gpu.ctx, gpu_atlas_find(&gpu.ctx, key), 3, 3, 0xFFFFFFFF, 0, 0, 0, 0);
  key.words[2] = 8192;
  const gpu_atlas_entry* e = gpu_atlas_add(&gpu.ctx, key, raster, 0, 0, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{1}));  // what read the old atlas was drawn first
  EXPECT_EQ(gpu.ctx.glyphs.count, 1u);
  EXPECT_EQ(e->x, 0);
  EXPECT_EQ(e->y, 0);
  key.words[2] = 0;
  EXPECT_EQ(gpu_atlas_find(&gpu.ctx, key), nullptr);
  // After a reset nothing goes up until a glyph is added.
  gpu_atlas_reset(&gpu.ctx);
  gpu.calls.clear();
  gpu_fill_rect(&gpu.ctx, 0xFFFFFFFF, 0, 0, 4, 4);
  gpu_flush(&gpu.ctx);
  EXPECT_TRUE(gpu.of(GPU_SLOT_TEX_SUB_IMAGE_2D).empty());
}

// Keys that all hash to one slot sit one after another; the find goes as far as the add did.
TEST_F(gpu_fixture, FindReachesEntriesFarFromTheirSlot) {
  make(8, 8, 0);
  gpu_fake gpu(c);
  fill_raster(8, 8, 0, 0, 1, 1, [](uint64_t, uint64_t) { return 1.0; });
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  const uint64_t home = gpu_atlas_hash(key) & (GPU_ATLAS_ENTRIES - 1);
  std::vector<gpu_key> keys;
  for (uint64_t g = 0; keys.size() < 80; g++) {
    key.words[2] = g;
    if ((gpu_atlas_hash(key) & (GPU_ATLAS_ENTRIES - 1)) == home) keys.push_back(key);
  }
  for (const gpu_key& k : keys) ASSERT_NE(gpu_atlas_add(&gpu.ctx, k, raster, 0, 0, 0, 0), nullptr);
  for (uint64_t i = 0; i < keys.size(); i++) {
    const gpu_atlas_entry* e = gpu_atlas_find(&gpu.ctx, keys[i]);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->key.words[2], keys[i].words[2]);
  }
}

TEST_F(gpu_fixture, UploadsTheDirtyParts) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  gpu_key key;
  gpu_key_clear(key);
  key.words[0] = 1;
  int64_t x, y;
  ASSERT_TRUE(gpu_atlas_pack(&gpu.ctx, 30, 7, x, y));  // the glyph goes to (31, 0)
  fill_raster(20, 20, 2, 3, 6, 9, [](uint64_t i, uint64_t j) { return (i * 9 + j) / 60.0; });
  ASSERT_NE(gpu_atlas_add(&gpu.ctx, key, raster, 0, 0, 0, 0), nullptr);
  gpu_draw_coverage(&gpu.ctx, raster, 0, 0, 0xFFFFFFFF);  // the strip at (0, 0)
  gpu_draw_coverage(&gpu.ctx, raster, 9, 9, 0xFFFFFFFF);  // (7, 0)
  gpu_flush(&gpu.ctx);
  const auto up = gpu.of(GPU_SLOT_TEX_SUB_IMAGE_2D);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0]->args, (std::vector<double>{GPU_GL_TEXTURE_2D, 0, 31, 0, 6, 9, GPU_GL_RED,
                                              GPU_GL_UNSIGNED_BYTE, 8 * 2048 + 6, 2048}));
  EXPECT_EQ(up[0]->data, gpu.atlas.data() + 31);
  EXPECT_EQ(up[1]->args, (std::vector<double>{GPU_GL_TEXTURE_2D, 0, 0, 0, 2048, 9, GPU_GL_RED,
                                              GPU_GL_UNSIGNED_BYTE, 9 * 2048, 2048}));
  EXPECT_EQ(gpu.ctx.upload_count, 2u);
  // The fake textures now hold the coverage bytes where the quads read them.
  const gpu_fake::texture& glyphs = gpu.textures[gpu.ctx.glyphs.texture];
  const gpu_fake::texture& strip = gpu.textures[gpu.ctx.strip.texture];
  const std::vector<gpu_instance> in = gpu.drawn(0);
  ASSERT_EQ(in.size(), 2u);
  box_eq(in[1], GPU_F_T, 7, 0, 11, 12);
  box_eq(in[1], GPU_F_K, 1, 1, 0, 0);
  for (uint64_t j = 0; j < 9; j++)
    for (uint64_t i = 0; i < 6; i++) {
      const auto want = static_cast<uint8_t>((i * 9 + j) / 60.0 * 255 + 0.5);
      EXPECT_EQ(glyphs.bytes[j * 2048 + 31 + i], want);
      EXPECT_EQ(strip.bytes[j * 2048 + 7 + i], want);
    }
  gpu.calls.clear();
  gpu_fill_rect(&gpu.ctx, 0xFFFFFFFF, 0, 0, 4, 4);
  gpu_flush(&gpu.ctx);
  EXPECT_TRUE(gpu.of(GPU_SLOT_TEX_SUB_IMAGE_2D).empty());  // clean after the upload
}

// A full strip draws its queue and starts again at the top left.
TEST_F(gpu_fixture, StripRestartsAtTheTop) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  int64_t x, y;
  ASSERT_TRUE(gpu_strip_pack(&gpu.ctx, 2048, 950, x, y));
  fill_raster(8, 100, 0, 0, 4, 100, [](uint64_t, uint64_t) { return 1.0; });
  gpu_fill_rect(&gpu.ctx, 0xFFFFFFFF, 0, 0, 4, 4);
  gpu_draw_coverage(&gpu.ctx, raster, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{1}));
  EXPECT_EQ(gpu.ctx.instance_count, 1u);
  EXPECT_FLOAT_EQ(gpu.ctx.instances[0].f[GPU_F_T], 0);
  EXPECT_FLOAT_EQ(gpu.ctx.instances[0].f[GPU_F_T + 1], 0);
  EXPECT_EQ(gpu.ctx.strip.dirty_from, 0);
  EXPECT_EQ(gpu.ctx.strip.dirty_to, 100);
}

// Coverage larger than the strip goes up in pieces and is drawn whole.
TEST_F(gpu_fixture, WideCoverageIsDrawnInPieces) {
  make(2100, 8, 0);
  gpu_fake gpu(c);
  fill_raster(2060, 4, 1, 1, 2049, 2, [](uint64_t i, uint64_t) { return (i % 7) / 6.0; });
  gpu_draw_coverage(&gpu.ctx, raster, 10, 3, 0xFFFFFFFF);
  gpu_flush(&gpu.ctx);
  const std::vector<gpu_instance> in = gpu.drawn(0);
  ASSERT_EQ(in.size(), 2u);
  box_eq(in[0], GPU_F_BOX, 11, 4, 2059, 6);
  box_eq(in[1], GPU_F_BOX, 2059, 4, 2060, 6);
  const gpu_fake::texture& strip = gpu.textures[gpu.ctx.strip.texture];
  const int64_t sx = static_cast<int64_t>(in[1].f[GPU_F_T]), sy = static_cast<int64_t>(in[1].f[GPU_F_T + 1]);
  EXPECT_EQ(strip.bytes[sy * 2048 + sx], static_cast<uint8_t>((2048 % 7) / 6.0 * 255 + 0.5));
}

TEST_F(gpu_fixture, ReadBackFlipsRows) {
  make(50, 100, 0);
  gpu_fake gpu(c);
  gpu_fill_rect(&gpu.ctx, 0xFFFFFFFF, 0, 0, 4, 4);
  gpu_read_back_detach(&gpu.ctx, c, 5, 10, 9, 20);
  EXPECT_EQ(canvas_gpu(c), nullptr);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{1}));  // the queue drawn first
  const auto rp = gpu.of(GPU_SLOT_READ_PIXELS);
  ASSERT_EQ(rp.size(), 1u);
  EXPECT_EQ(rp[0]->args, (std::vector<double>{5, 80, 4, 10}));
  for (uint64_t y = 0; y < 100; y++)
    for (uint64_t x = 0; x < 50; x++) {
      const bool inside = x >= 5 && x < 9 && y >= 10 && y < 20;
      ASSERT_EQ(at(x, y), inside ? gpu_fake::pattern(int64_t(x), int64_t(99 - y)) : 0u) << x << "," << y;
    }
  EXPECT_EQ(gpu.ctx.read_back_count, 1u);
  EXPECT_EQ(gpu.ctx.current_target, nullptr);
  // A box reaching past the canvas is cut to it.
  gpu_read_back(&gpu.ctx, 40, 90, 80, 130, c.pixels, c.width * 4);
  EXPECT_EQ(gpu.of(GPU_SLOT_READ_PIXELS)[1]->args, (std::vector<double>{40, 0, 10, 10}));
  canvas_set_gpu(c, nullptr);
}

TEST_F(gpu_fixture, AttachUploadsOneRowPerCall) {
  make(20, 30, 0);
  for (uint64_t i = 0; i < 20 * 30; i++) c.pixels[i] = static_cast<uint32_t>(i);
  gpu_fake gpu(c);
  canvas_set_gpu(c, nullptr);
  gpu_fill_rect(&gpu.ctx, 0xFFFFFFFF, 0, 0, 4, 4);
  gpu_attach_upload(&gpu.ctx, c, 3, 5, 50, 8);  // cut to the canvas: 3..20
  EXPECT_EQ(canvas_gpu(c), &gpu.ctx);
  EXPECT_EQ(gpu.draws(), (std::vector<int64_t>{1}));
  const auto up = gpu.of(GPU_SLOT_TEX_SUB_IMAGE_2D);
  ASSERT_EQ(up.size(), 3u);
  for (uint64_t i = 0; i < 3; i++) {
    const double y = 5 + double(i);
    EXPECT_EQ(up[i]->args, (std::vector<double>{GPU_GL_TEXTURE_2D, 0, 3, 29 - y, 17, 1, GPU_GL_RGBA,
                                                GPU_GL_UNSIGNED_BYTE, 17 * 4, 0}));
    EXPECT_EQ(up[i]->data, c.pixels + (5 + i) * 20 + 3);
  }
  EXPECT_EQ(gpu.ctx.upload_count, 1u);
  const gpu_fake::texture& t = gpu.textures[gpu.ctx.default_target.texture];
  EXPECT_EQ(t.bytes[(24 * 20 + 3) * 4], (5 * 20 + 3) & 0xFF);  // canvas row 5 is GL row 24
  gpu.calls.clear();
  gpu_attach_upload(&gpu.ctx, c, 3, 5, 3, 8);  // empty: attaches, uploads nothing
  EXPECT_TRUE(gpu.calls.empty());
  canvas_set_gpu(c, nullptr);
}

// The painter's calls reach the GPU painter with the arguments it gives them.
TEST_F(gpu_fixture, PainterHandsItsShapesOver) {
  make(64, 64, 0);
  gpu_fake gpu(c);
  painter_fill_rect(p, 0x00123456, 1, 2, 10, 20);  // alpha 0 reads as opaque
  painter_fill_rrect(p, 0x80FFFFFF, 1, 2, 10, 20, 3);
  painter_stroke_rrect(p, 0x80FFFFFF, 1, 2, 10, 20, 3, 2);
  painter_gradient_rrect(p, 0xFF000000, 0xFFFFFFFF, 1, 2, 10, 20, 3, 0, 1);
  gpu_flush(&gpu.ctx);
  canvas_set_gpu(c, nullptr);
  const std::vector<gpu_instance> in = gpu.drawn(0);
  ASSERT_EQ(in.size(), 4u);
  box_eq(in[0], GPU_F_C0, 0x12, 0x34, 0x56, 255);
  box_eq(in[0], GPU_F_G, 1, 2, 11, 22);
  box_eq(in[1], GPU_F_P, 3, 0, 0, 0);
  box_eq(in[2], GPU_F_P, 3, 2, 0, 0);
  box_eq(in[3], GPU_F_P, 3, 0, 0, 1);
  box_eq(in[3], GPU_F_K, 8, 1, 0, 0);
}

struct gpu_text : text_test::TextFixture {};

// Text goes through the glyph atlas: each glyph rasterized once per phase, its bytes those of
// the CPU raster of the same glyph at the same pen, placed where that raster lies (a fractional
// size puts the raster origin between pixels: it is floored, as on the CPU).
TEST_F(gpu_text, GlyphsComeFromTheAtlas) {
  gpu_fake gpu(c);
  style.size = 13.5;
  text_draw_run(p, style, 0xFF000000, "abc", 3, false, 10.25, 40.6, 100);
  EXPECT_EQ(gpu.ctx.glyphs.count, 3u);
  EXPECT_EQ(gpu.ctx.instance_count, 3u);
  text_draw_run(p, style, 0xFF000000, "abc", 3, false, 10.25, 40.6, 100);
  EXPECT_EQ(gpu.ctx.glyphs.count, 3u);
  EXPECT_EQ(gpu.ctx.instance_count, 6u);
  const gpu_instance first = gpu.ctx.instances[0];
  canvas_set_gpu(c, nullptr);

  // The CPU raster of 'a' at pen (10.25, 40.5): the quarter-pixel phases (1, 2) at pixel (10, 40).
  const double s = style.size;
  const double ox = std::floor(10 - s - 2), oy = std::floor(40 - 2 * s - 2);
  ASSERT_TRUE(cov_reset(p.raster, uint64_t(4 * s + 6), uint64_t(3 * s + 6), ox, oy));
  const ttf_font* font = ttf_face_font(p.font);
  text_glyph_outline(p, style, font, ttf_glyph_index(font, 'a'), 10.25, 40.5,
                     s / ttf_face_units_per_em(p.font));
  cov_finish(p.raster);
  textgamma_apply(p.raster, textgamma_class(0xFF000000));
  const int64_t bx = int64_t(cov_box_x0(p.raster)), by = int64_t(cov_box_y0(p.raster));
  const int64_t bw = int64_t(cov_box_x1(p.raster)) - bx, bh = int64_t(cov_box_y1(p.raster)) - by;
  EXPECT_FLOAT_EQ(first.f[GPU_F_BOX], float(ox + double(bx)));
  EXPECT_FLOAT_EQ(first.f[GPU_F_BOX + 1], float(oy + double(by)));
  EXPECT_FLOAT_EQ(first.f[GPU_F_BOX + 2], float(ox + double(bx + bw)));
  const auto ax = int64_t(first.f[GPU_F_T]), ay = int64_t(first.f[GPU_F_T + 1]);
  for (int64_t j = 0; j < bh; j++)
    for (int64_t i = 0; i < bw; i++) {
      double v = cov_value(p.raster, uint64_t(bx + i), uint64_t(by + j));
      v = v < 0 ? 0 : (v > 1 ? 1 : v);
      ASSERT_EQ(gpu.atlas[(ay + j) * 2048 + ax + i], static_cast<uint8_t>(v * 255 + 0.5)) << i << "," << j;
    }
}

TEST_F(gpu_text, EffectsTakeTheirOwnPasses) {
  gpu_fake gpu(c);
  style.shadow = 1;
  style.shadow_colour = 0xFF808080;
  style.shadow_dx = 1;
  style.shadow_dy = 1;
  style.outline = 1;
  style.outline_width = 1;
  style.outline_colour = 0xFFFF0000;
  style.gradient = 1;
  style.gradient_colour = 0xFF0000FF;
  text_draw_run(p, style, 0xFF00FF00, "ab", 2, false, 10, 40, 40);
  canvas_set_gpu(c, nullptr);
  ASSERT_EQ(gpu.ctx.instance_count, 5u);  // two shadow glyphs, the outline, two glyphs
  const gpu_instance* in = gpu.ctx.instances;
  EXPECT_FLOAT_EQ(in[0].f[GPU_F_C0], 0x80);
  EXPECT_FLOAT_EQ(in[2].f[GPU_F_K + 1], 1);  // the outline reads the strip
  EXPECT_FLOAT_EQ(in[2].f[GPU_F_C0], 255);
  EXPECT_FLOAT_EQ(in[3].f[GPU_F_K + 2], 1);  // gradient
  EXPECT_FLOAT_EQ(in[3].f[GPU_F_C1 + 2], 255);
  EXPECT_FLOAT_EQ(in[3].f[GPU_F_P], float(40 - text_ascent(p, style.size)));
  EXPECT_FLOAT_EQ(in[3].f[GPU_F_P + 1], float(40 + text_descent(p, style.size)));
}

// A complex run goes glyph by glyph in visual order, each at the line's pen plus its own.
TEST_F(gpu_text, ComplexRunsGoGlyphByGlyph) {
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  gpu_fake gpu(c);
  text_draw(p, style, 0xFF000000, shalom.data(), shalom.size(), TEXT_ALIGN_LEFT, 10, 40, 0);
  canvas_set_gpu(c, nullptr);
  ASSERT_EQ(gpu.ctx.instance_count, 4u);
  EXPECT_EQ(p.ctext_visible, 4u);
  for (uint64_t k = 1; k < 4; k++)
    EXPECT_GT(gpu.ctx.instances[k].f[GPU_F_BOX], gpu.ctx.instances[k - 1].f[GPU_F_BOX]) << k;
}

}  // namespace
}  // namespace tarn

// Glass panels: presets and hashes, the slot table, rendering with reuse, clipping, the stage
// clock and failures, through glass_render on a state of the test's own and through
// glass_draw_panel with a test theme at glass level 1 or 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/linux_calls.h"
#include "base/syscall.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/glass_layers.h"
#include "tarn/scene/glass_panel.h"
#include "tarn/scene/scenepaint.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// pixels() and the checks index the canvas as y * W + x, so they rely on its rows lying back to
// back with no padding.
constexpr uint64_t W = 160, H = 120;

// Releases the buffers only. The counters and valid flags stay as they were, so a state that is to
// be used again needs glass_state_init after this.
void free_state(glass_state* s) {
  glass_buffer* buffers[] = {&s->mask,  &s->light, &s->refraction, &s->spans,
                             &s->result, &s->small, &s->half,      &s->scratch,
                             &s->column_sums, &s->row_lanes, &s->column_table};
  for (glass_buffer* b : buffers) glass_buffer_free(b);
}

// Vertical stripes 6 pixels wide in four opaque colours, with a dark diagonal band.
void stripes(canvas& c) {
  // The band depends on x + y, so rows differ too and a vertical shift shows up in comparisons. At
  // (3, 0) the sum 3 is below 8 and gives the dark colour; at (12, 0) the stripe index is 12 / 6 =
  // 2, the third colour.
  const uint32_t colours[] = {0xFF2040E0, 0xFF20C060, 0xFFE0A020, 0xFFF0F0F0};
  for (uint64_t y = 0; y < c.height; ++y)
    for (uint64_t x = 0; x < c.width; ++x)
      c.pixels[y * c.width + x] = (x + y) % 50 < 8 ? 0xFF101010 : colours[(x / 6) % 4];
}

// Holds one canvas with a painter and theme for the glass_draw_panel path, and a private
// glass_state for direct glass_render calls. The private state starts empty in each test, so its
// counters can be compared with absolute numbers, unlike those of the shared slots.
struct glass_panel : ::testing::Test {
  canvas c;
  painter p;
  theme::scenetheme th;
  scenepaint_ctx ctx;
  glass_state s;
  void SetUp() override {
    host::install();
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, W, H));
    painter_init(p);
    ASSERT_TRUE(painter_bind(p, &c, W + 2, H + 3));
    theme::scenetheme_init(&th, false);
    scenepaint_init(&ctx, &th, &p);
    glass_state_init(&s);
    stripes(c);
  }
  void TearDown() override {
    free_state(&s);
    canvas_free(c);
  }
  void set_level(int64_t level) { th.metrics.word[theme::SCENE_METRIC_GLASS_LEVEL] = level; }
  std::vector<uint32_t> pixels() const { return {c.pixels, c.pixels + W * H}; }
  // The same canvas is passed twice, as backdrop and as target, so a finished call has already
  // covered its own backdrop. Tests repaint the stripes before a second call whenever the backdrop
  // has to match the first one.
  bool render(int64_t x, int64_t y, int64_t w, int64_t h, const glass_params& prm, int64_t mode = 0) {
    return glass_render(&s, c, c, x, y, w, h, 10, prm, mode);
  }
  // Every pixel where `where` (x, y) holds is as in `want`.
  template <typename F>
  void expect_same_where(const std::vector<uint32_t>& want, F where, const char* what) const {
    // ASSERT_EQ returns from this helper only: the first wrong pixel ends the scan, while the
    // calling test carries on.
    for (uint64_t y = 0; y < H; ++y)
      for (uint64_t x = 0; x < W; ++x) {
        if (where(x, y)) {
          ASSERT_EQ(c.pixels[y * W + x], want[y * W + x]) << what << " at " << x << "," << y;
        }
      }
  }
  static glass_params preset(int64_t kind, int64_t level, bool dark = false) {
    glass_params prm;
    glass_preset(&prm, kind, level, dark);
    return prm;
  }
};

TEST_F(glass_panel, PresetsByKindLevelAndDark) {
  struct tcase {
    int64_t kind, level;
    bool dark;
    int64_t tint_r, tint_g, tint_b, alpha, saturation, rim, inner, highlight, shift, blur, step;
  };
  const tcase cases[] = {
      {0, 2, true, 14, 18, 26, 173, 288, 33, 0, 0, 2, 3, 1},
      {0, 1, false, 255, 255, 255, 64, 280, 40, 0, 0, 1, 3, 1},
      {1, 2, true, 14, 18, 26, 137, 171, 0, 0, 0, 3, 8, 4},
      {1, 1, false, 255, 255, 255, 80, 230, 0, 0, 0, 3, 4, 4},
      {7, 1, false, 255, 255, 255, 34, 300, 150, 70, 22, 1, 3, 1},
      {-3, 2, true, 14, 18, 26, 78, 310, 114, 54, 20, 2, 3, 1},
      {2, 9, false, 255, 255, 255, 46, 345, 190, 90, 34, 2, 3, 1},  // above 2 counts as 2
      {0, 0, true, 255, 255, 255, 0, 256, 0, 0, 0, 0, 1, 1},        // level 0: the defaults
  };
  for (const tcase& t : cases) {
    const glass_params g = preset(t.kind, t.level, t.dark);
    SCOPED_TRACE(::testing::Message() << "kind " << t.kind << " level " << t.level << " dark " << t.dark);
    // Kind and level are stored exactly as passed in, even 7, -3 or level 9. Only the values
    // looked up from them treat 9 as 2.
    EXPECT_EQ(g.kind, t.kind);
    EXPECT_EQ(g.level, t.level);
    EXPECT_EQ(g.dark, t.dark ? 1 : 0);
    EXPECT_EQ(g.tint_red, t.tint_r);
    EXPECT_EQ(g.tint_green, t.tint_g);
    EXPECT_EQ(g.tint_blue, t.tint_b);
    EXPECT_EQ(g.tint_alpha, t.alpha);
    EXPECT_EQ(g.saturation, t.saturation);
    EXPECT_EQ(g.rim, t.rim);
    EXPECT_EQ(g.inner_light, t.inner);
    EXPECT_EQ(g.top_highlight, t.highlight);
    EXPECT_EQ(g.shift, t.shift);
    EXPECT_EQ(g.blur_radius, t.blur);
    EXPECT_EQ(g.hash_step, t.step);
    EXPECT_EQ(g.gaussian, 0);
  }
}

TEST_F(glass_panel, ParamsHashSeesEveryFieldButTheHashStep) {
  const glass_params base = preset(2, 2);
  const uint64_t h0 = glass_params_hash(base);
  int64_t glass_params::*fields[] = {
      &glass_params::kind, &glass_params::level, &glass_params::blur_radius, &glass_params::shift,
      &glass_params::tint_red, &glass_params::tint_green, &glass_params::tint_blue,
      &glass_params::tint_alpha, &glass_params::saturation, &glass_params::noise,
      &glass_params::refraction_distance, &glass_params::refraction_strength, &glass_params::rim,
      &glass_params::inner_light, &glass_params::top_highlight};
  for (auto f : fields) {
    glass_params q = base;
    // Each round starts again from base, so a changed hash can only come from this one field.
    q.*f += 1;
    EXPECT_NE(glass_params_hash(q), h0);
  }
  glass_params q = base;
  q.dark = 1;
  EXPECT_NE(glass_params_hash(q), h0);
  q = base;
  q.gaussian = 1;
  EXPECT_NE(glass_params_hash(q), h0);
  q = base;
  // The step says how densely the backdrop is sampled, not how the panel looks, so changing it
  // must not make the built layers count as stale.
  q.hash_step = 9;
  EXPECT_EQ(glass_params_hash(q), h0);
}

TEST_F(glass_panel, LevelZeroAndSlotFiveDrawNothing) {
  const std::vector<uint32_t> before = pixels();
  set_level(0);
  EXPECT_EQ(glass_theme_level(&ctx), 0u);
  EXPECT_FALSE(glass_draw_panel(&ctx, 4, 0, 20, 20, 100, 60, 8));
  EXPECT_EQ(pixels(), before);
  set_level(-1);  // read as unsigned: far above 2
  EXPECT_EQ(glass_theme_level(&ctx), 2u);
  // With a working level set, the refusal below can only come from the slot number.
  set_level(1);
  EXPECT_EQ(glass_state_slot(5), nullptr);
  EXPECT_FALSE(glass_draw_panel(&ctx, 5, 0, 20, 20, 100, 60, 8));
  EXPECT_EQ(pixels(), before);
  glass_state* seen[GLASS_SLOT_COUNT];
  for (uint64_t i = 0; i < GLASS_SLOT_COUNT; ++i) {
    seen[i] = glass_state_slot(i);
    ASSERT_NE(seen[i], nullptr);
    EXPECT_EQ(glass_state_slot(i), seen[i]) << "kept for the life of the process";
    for (uint64_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]);
  }
  EXPECT_TRUE(glass_draw_panel(&ctx, 2, 0, 20, 20, 0.5, 60, 8)) << "nothing to draw is success";
  EXPECT_EQ(pixels(), before);
}

TEST_F(glass_panel, RendersOnceAndReusesOnceOverAnUnchangedBackdrop) {
  for (int64_t level : {1, 2}) {
    set_level(level);
    glass_state* slot = glass_state_slot(level == 1 ? 0 : 1);
    ASSERT_NE(slot, nullptr);
    // The slots live as long as the process: a slot an earlier run left over the same stripes
    // would reuse its panel at once.
    free_state(slot);
    glass_state_init(slot);
    stripes(c);
    // Position, size and radius lose their fractions: 20.7, 15.2, 110.9 and 9.9 become 20, 15, 110
    // and 9. The panel therefore covers columns 20 to 129 and rows 15 to 84, which are the bounds
    // of the outside check further down.
    ASSERT_TRUE(glass_draw_panel(&ctx, level == 1 ? 0 : 1, 0, 20.7, 15.2, 110.9, 70, 9.9));
    const std::vector<uint32_t> first = pixels();
    stripes(c);  // the next frame paints the same content beneath the panel
    ASSERT_TRUE(glass_draw_panel(&ctx, level == 1 ? 0 : 1, 0, 20.7, 15.2, 110.9, 70, 9.9));
    EXPECT_EQ(slot->render_count, 1u) << "level " << level;
    EXPECT_EQ(slot->reuse_count, 1u) << "level " << level;
    EXPECT_EQ(pixels(), first) << "the reused panel is the rendered one";
    EXPECT_EQ(slot->layer_width, 110);
    EXPECT_EQ(slot->layer_radius, 9);
    // The panel changed what was there, and nothing outside its box.
    stripes(c);
    const std::vector<uint32_t> backdrop = pixels();
    EXPECT_NE(first[50 * W + 60], backdrop[50 * W + 60]);
    // expect_same_where reads the canvas, which now holds bare stripes, so the saved panel frame
    // is put back before comparing.
    for (uint64_t i = 0; i < W * H; ++i) c.pixels[i] = first[i];
    expect_same_where(backdrop, [](uint64_t x, uint64_t y) { return x < 20 || x >= 130 || y < 15 || y >= 85; },
                      "outside the panel");
  }
}

TEST_F(glass_panel, ReuseFollowsTheBackdropHashAndTheMode) {
  const glass_params heavy = preset(1, 1);  // hashes every fourth row and pixel
  ASSERT_TRUE(render(30, 30, 60, 40, heavy));
  stripes(c);
  // Sampling starts at the corner of the backdrop region the last render recorded, not at the
  // panel's corner, so the grid offsets below are counted from here.
  const uint64_t x0 = static_cast<uint64_t>(s.region_x0), y0 = static_cast<uint64_t>(s.region_y0);
  // With a step of 4 the hash reads offsets 0, 4, 8 and so on in both directions. Offset (1, 1)
  // falls between them, while (8, 4) further down is one of the sampled points.
  c.pixels[(y0 + 1) * W + x0 + 1] ^= 0x00FFFFFF;  // off the sampled grid
  ASSERT_TRUE(render(30, 30, 60, 40, heavy));
  EXPECT_EQ(s.render_count, 1u);
  EXPECT_EQ(s.reuse_count, 1u) << "an unsampled pixel leaves the cached result in use";
  stripes(c);
  c.pixels[(y0 + 4) * W + x0 + 8] ^= 0x00FFFFFF;  // on it
  ASSERT_TRUE(render(30, 30, 60, 40, heavy));
  EXPECT_EQ(s.render_count, 2u);
  stripes(c);
  c.pixels[50 * W + 50] ^= 0x00FFFFFF;
  // The key covers the panel's parameters and placement, not the pixels beneath, so this call
  // reuses the old result although a pixel inside the panel has just changed. A caller in this
  // mode has to know by itself that the backdrop is the same.
  ASSERT_TRUE(render(30, 30, 60, 40, heavy, GLASS_MODE_TRUSTED));
  EXPECT_EQ(s.reuse_count, 2u) << "mode 1 trusts a matching key without hashing";
  ASSERT_TRUE(render(30, 30, 60, 40, heavy, GLASS_MODE_FRESH));
  EXPECT_EQ(s.render_count, 3u) << "mode 2 never reuses";
  glass_params other = heavy;
  other.tint_alpha = 81;
  ASSERT_TRUE(render(30, 30, 60, 40, other));
  EXPECT_EQ(s.render_count, 4u) << "new parameters rebuild the layers and the result";
  EXPECT_EQ(s.layer_key, glass_params_hash(other));
}

TEST_F(glass_panel, PanelPartlyOutsideTheCanvasClipsItsRegion) {
  const glass_params frosted = preset(0, 2);
  const std::vector<uint32_t> before = pixels();
  // Columns -30 to 49 and rows -20 to 39 are asked for, so only x below 50 and y below 40 can
  // change on the canvas.
  ASSERT_TRUE(render(-30, -20, 80, 60, frosted));
  EXPECT_EQ(s.region_x0, 0);
  EXPECT_EQ(s.region_y0, 0);
  const uint64_t key = s.result_key;
  expect_same_where(before, [](uint64_t x, uint64_t y) { return x >= 50 || y >= 40; }, "off the panel");
  EXPECT_NE(c.pixels[10 * W + 10], before[10 * W + 10]);
  stripes(c);
  // The region still starts at (0, 0), but 31 columns are cut off instead of 30. Reusing the
  // earlier result would show the panel one pixel out of place, so the key has to tell the two
  // apart.
  ASSERT_TRUE(render(-31, -20, 80, 60, frosted));
  EXPECT_NE(s.result_key, key) << "a different amount clipped is a different result";
  EXPECT_EQ(s.render_count, 2u);
  stripes(c);
  // The panel would reach column 200 and row 160. The region's far edges are exclusive, so they
  // stop at W and H themselves.
  ASSERT_TRUE(render(120, 100, 80, 60, frosted));  // the other corner
  EXPECT_EQ(s.region_x1, static_cast<int64_t>(W));
  EXPECT_EQ(s.region_y1, static_cast<int64_t>(H));
}

// A uniform opaque grey (saturation keeps greys) comes through shrinking, blurring, bending and
// sampling unchanged, so every panel pixel is the light over it, cut by the mask.
TEST_F(glass_panel, UniformBackdropComesThroughEveryStage) {
  const uint32_t grey = 0xFF808080;
  for (int64_t kind : {0, 1, 2})
    for (int64_t level : {1, 2})
      for (bool gaussian : {false, true}) {
        glass_params prm = preset(kind, level);
        prm.gaussian = gaussian ? 1 : 0;
        // The previous round left its panel on the canvas, so the grey is laid down again. Kind,
        // level and gaussian are all part of the parameter hash, so none of the twelve rounds can
        // reuse the result of the one before.
        for (uint64_t i = 0; i < W * H; ++i) c.pixels[i] = grey;
        ASSERT_TRUE(render(13, 11, 97, 63, prm));
        const uint8_t* mask = glass_buffer_as<uint8_t>(s.mask);
        const uint32_t* light = glass_buffer_as<uint32_t>(s.light);
        for (int64_t y = 0; y < 63; ++y)
          for (int64_t x = 0; x < 97; ++x) {
            // Mask and light are indexed within the panel, 97 entries to a row, while the canvas
            // index below adds the panel's origin (13, 11).
            const int64_t i = y * 97 + x;
            uint64_t v = glass_over(lanes_spread(grey), light[i]);
            // The mask scales alpha together with the colours, so the panel pixel is premultiplied
            // and the blend below must not multiply it by alpha again. With mask 128 and no light,
            // grey 128 becomes about 64, the canvas grey scaled by 127 gives about 64 more, and
            // the sum is 128 again.
            if (mask[i] < 255) v = lanes_scale255(v, mask[i]);
            const uint32_t panel = lanes_pack(v), a = panel >> 24;
            const uint32_t want = a == 0 ? grey
                                  : a == 255 ? panel
                                             : lanes_pack(lanes_spread(panel) + lanes_scale255(lanes_spread(grey), 255 - a));
            ASSERT_EQ(c.pixels[(11 + y) * W + 13 + x], want)
                << "kind " << kind << " level " << level << " gaussian " << gaussian << " at " << x << "," << y;
          }
      }
}

TEST_F(glass_panel, ClippedPanelLeavesEveryPixelOutsideTheClipUntouched) {
  const glass_params glassy = preset(2, 2);
  // An unclipped render serves as the reference. The clipped one uses fresh mode too, so it goes
  // through the render path instead of blitting this cached result.
  ASSERT_TRUE(render(10, 10, 140, 100, glassy, GLASS_MODE_FRESH));
  const std::vector<uint32_t> full = pixels();
  stripes(c);
  const std::vector<uint32_t> before = pixels();
  // The arguments are the left, top, right and bottom edges. Column 40 is half covered and row 70
  // a quarter covered; columns 41 to 99 of rows 30 to 69 are fully inside and must match the
  // reference exactly.
  ASSERT_TRUE(canvas_clip_push(c, 40.5, 30, 100, 70.25));
  ASSERT_TRUE(render(10, 10, 140, 100, glassy, GLASS_MODE_FRESH));
  for (uint64_t y = 0; y < H; ++y)
    for (uint64_t x = 0; x < W; ++x) {
      const uint32_t got = c.pixels[y * W + x];
      if (x < 40 || x >= 100 || y < 30 || y >= 71) {
        ASSERT_EQ(got, before[y * W + x]) << "outside the clip at " << x << "," << y;
      } else if (x > 40 && y < 70) {
        ASSERT_EQ(got, full[y * W + x]) << "inside the clip at " << x << "," << y;
      }
    }
  // Half-covered column 40: halfway between the backdrop and the panel.
  for (int ch = 0; ch < 3; ++ch) {
    const int b = (before[50 * W + 40] >> (8 * ch)) & 255, f = (full[50 * W + 40] >> (8 * ch)) & 255;
    const int g = (c.pixels[50 * W + 40] >> (8 * ch)) & 255;
    // A backdrop of 16 under a panel value of 100 should give 58. The margin of 1.5 leaves room
    // for rounding in the coverage and in the blend.
    EXPECT_NEAR(g, (b + f) / 2.0, 1.5) << "channel " << ch;
  }
  canvas_clip_pop(c);

  // The reuse path blits through the same clip.
  stripes(c);
  ASSERT_TRUE(canvas_clip_push(c, 0, 0, 30, 30));
  // The last render ran under a different clip, yet its result is reused, so the clip takes no
  // part in the reuse decision and is applied only when the pixels are written.
  ASSERT_TRUE(render(10, 10, 140, 100, glassy, GLASS_MODE_TRUSTED));
  EXPECT_EQ(s.reuse_count, 1u);
  expect_same_where(before, [](uint64_t x, uint64_t y) { return x >= 30 || y >= 30; }, "outside the clip");
  canvas_clip_pop(c);
}

TEST_F(glass_panel, ClipMaskWeightsEveryPixel) {
  const glass_params frosted = preset(0, 1);
  ASSERT_TRUE(render(10, 10, 140, 100, frosted, GLASS_MODE_FRESH));
  const std::vector<uint32_t> full = pixels();
  stripes(c);
  const std::vector<uint32_t> before = pixels();
  ASSERT_TRUE(canvas_clip_push(c, 0, 0, W, H));
  // One coverage byte per canvas pixel, attached to the clip level just pushed. The push has to
  // come first because clip_depth selects the entry.
  c.clip_mask[c.clip_depth] = static_cast<uint8_t*>(page_map_canvas(W * H));
  ASSERT_NE(c.clip_mask[c.clip_depth], nullptr);
  for (uint64_t y = 0; y < H; ++y)
    for (uint64_t x = 0; x < W; ++x) c.clip_mask[c.clip_depth][y * W + x] = x < 80 ? 0 : (x < 120 ? 128 : 255);
  ASSERT_TRUE(render(10, 10, 140, 100, frosted, GLASS_MODE_TRUSTED));
  for (uint64_t y = 0; y < H; ++y)
    for (uint64_t x = 0; x < W; ++x) {
      const uint32_t got = c.pixels[y * W + x], b = before[y * W + x], f = full[y * W + x];
      if (x < 80) {
        ASSERT_EQ(got, b) << x << "," << y;
      } else if (x >= 120) {
        ASSERT_EQ(got, f) << x << "," << y;
      } else {
        // 128 of 255 is slightly more than half, which puts a channel up to 0.5 away from the
        // plain average before any rounding.
        for (int ch = 0; ch < 4; ++ch)
          ASSERT_NEAR(int((got >> (8 * ch)) & 255), (int((b >> (8 * ch)) & 255) + int((f >> (8 * ch)) & 255)) / 2.0, 1.5)
              << x << "," << y << " channel " << ch;
      }
    }
  canvas_clip_pop(c);
}

// A host entry that serves clock_gettime from a counter moving 1000 ns a reading (or failing),
// refuses mappings when told, and passes everything else on.
base::host_entry_fn g_next;
// The entry receives nothing but the call's number and arguments, so its state has to live in
// globals that scripted_host sets.
uint64_t g_clock;
bool g_clock_fails, g_map_fails;
int64_t scripted_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                       uint64_t a5) {
  if (nr == base::NR_CLOCK_GETTIME) {
    if (g_clock_fails) return -22;
    // Moving the counter before answering makes two successive readings differ by exactly 1000 ns.
    // The first one after the start value is 5000001000, written as 5 seconds and 1000
    // nanoseconds.
    g_clock += 1000;
    auto* out = reinterpret_cast<uint64_t*>(a1);
    out[0] = g_clock / 1000000000;
    out[1] = g_clock % 1000000000;
    return 0;
  }
  if (nr == base::NR_MMAP && g_map_fails) return -12;
  return g_next(nr, a0, a1, a2, a3, a4, a5);
}

// Installs the scripted entry for one scope and puts the previous one back at its end. Only one
// may be alive at a time: a nested one would save scripted_entry itself as g_next, and every call
// passed on would recurse without end.
struct scripted_host {
  scripted_host(bool clock_fails, bool map_fails) {
    g_clock = 5000000000;
    g_clock_fails = clock_fails;
    g_map_fails = map_fails;
    g_next = base::sys_install_host_entry(scripted_entry);
  }
  ~scripted_host() { base::sys_install_host_entry(g_next); }
};

TEST_F(glass_panel, StageTimesFollowTheHostClock) {
  {
    scripted_host clock(false, false);
    ASSERT_TRUE(render(20, 20, 100, 70, preset(2, 2)));
  }
  // One tick per stage means that exactly one clock step separates a stage's start from its end.
  for (uint64_t i = 0; i < GLASS_STAGES; ++i) EXPECT_EQ(s.stage_ns[i], 1000u) << "stage " << i;
  {
    scripted_host clock(true, false);
    // Fresh mode makes the stages run again, so the zeros checked below have replaced the earlier
    // 1000s.
    ASSERT_TRUE(render(20, 20, 100, 70, preset(2, 2), GLASS_MODE_FRESH)) << "a failing clock only reads 0";
  }
  for (uint64_t i = 0; i < GLASS_STAGES; ++i) EXPECT_EQ(s.stage_ns[i], 0u) << "stage " << i;
}

TEST_F(glass_panel, FailuresDrawNothingAndLeaveNothingValid) {
  const std::vector<uint32_t> before = pixels();
  {
    scripted_host no_memory(false, true);
    // Bigger than the page cache keeps, so the layers need fresh mappings.
    EXPECT_FALSE(render(0, 0, 150, 110, preset(0, 1)));
  }
  // The failed build must leave neither flag set, or the next call could draw from buffers that
  // were never filled.
  EXPECT_EQ(s.layers_valid, 0);
  EXPECT_EQ(s.result_valid, 0);
  EXPECT_EQ(pixels(), before);
  ASSERT_TRUE(render(0, 0, 150, 110, preset(0, 1))) << "the next call rebuilds";
  // The failed call did not count as a render.
  EXPECT_EQ(s.render_count, 1u);

  stripes(c);
  // The stripes and parameters match the successful call above, so a reusable result is at hand,
  // and the call must still be refused while a GPU context is set.
  canvas_set_gpu(c, reinterpret_cast<gpu_context*>(&s));  // never dereferenced: refused first
  EXPECT_FALSE(render(0, 0, 150, 110, preset(0, 1)));
  canvas_set_gpu(c, nullptr);
  EXPECT_EQ(pixels(), before);

  glass_params wild = preset(0, 1);
  for (int64_t glass_params::*f : {&glass_params::shift, &glass_params::blur_radius, &glass_params::refraction_strength}) {
    glass_params q = wild;
    q.*f = -1;
    EXPECT_FALSE(render(0, 0, 50, 50, q)) << "a negative margin would read outside the backdrop";
    q.*f = int64_t{1} << 40;
    EXPECT_FALSE(render(0, 0, 50, 50, q));
  }
  // The area would be 2 to the power 80, which no 64-bit size can hold.
  EXPECT_FALSE(render(0, 0, int64_t{1} << 40, int64_t{1} << 40, wild)) << "sizes that overflow";
  EXPECT_EQ(pixels(), before);
}

TEST_F(glass_panel, BackdropHashStepBelowOneCountsAsOne) {
  for (int64_t step : {0, -5}) {
    // A step of 0 would never move on to another pixel, and a negative one would walk backwards.
    EXPECT_EQ(glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, step), glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, 1));
  }
  // A step past the region reads its first pixel alone, and cannot overflow the row index.
  EXPECT_EQ(glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, INT64_MAX), glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, 1000));
  const uint64_t h = glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, 1);
  // The end coordinates 77 and 50 are exclusive, which makes (76, 49) the last pixel read.
  c.pixels[49 * W + 76] ^= 1;  // the last pixel of the region
  EXPECT_NE(glass_backdrop_hash(c.pixels, W, 3, 4, 77, 50, 1), h);
  // One region has zero size and the other has its ends reversed, and their steps differ as well.
  // Equal hashes show that neither bounds nor step are mixed in when no pixel is read.
  EXPECT_EQ(glass_backdrop_hash(c.pixels, W, 5, 5, 5, 5, 1), glass_backdrop_hash(c.pixels, W, 9, 9, 2, 2, 3))
      << "an empty region reads nothing";
}

}  // namespace
}  // namespace tarn

// The font set over small roots: which files load, the family map and its fallbacks, the
// missing-glyph hook, the render hook's refusals and its "tarnglyph: " lines.
#include "tarn/text/font_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/root.h"
#include "tarn/text/coverage_raster.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/tests/font_root.h"
#include "tarn/text/tests/ttf_test_font.h"
#include "tarn/text/ttf_outline.h"

using namespace tarn;
using font_test::dejavu;
using font_test::FontRoot;

namespace {

int64_t word(const uint8_t* buffer, uint64_t i) {
  int64_t v;
  std::memcpy(&v, buffer + 8 * i, 8);
  return v;
}

// A font of three glyphs: 0 the missing-glyph box, 1 a square mapped from 'B', 2 an empty glyph
// mapped from the space; nothing else is mapped.
std::string tiny_font(uint32_t units_per_em) {
  using namespace ttf_test;
  auto boxed = [](const contour& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    bytes g = simple_glyph({c});
    writer w;
    w.s16(x0).s16(y0).s16(x1).s16(y1);
    std::copy(w.b.begin(), w.b.end(), g.begin() + 2);
    return g;
  };
  const int32_t u = static_cast<int32_t>(units_per_em);
  const bytes notdef = boxed({{0, 0, true}, {u / 2, 0, true}, {u / 2, u, true}, {0, u, true}}, 0, 0, u / 2, u);
  const bytes square = boxed({{0, 0, true}, {u / 4, 0, true}, {u / 4, u / 4, true}, {0, u / 4, true}}, 0, 0, u / 4, u / 4);
  auto [loca, glyf] = loca_glyf({notdef, square, bytes{}}, false);
  const bytes cmap = cmap_table({{3, 1, cmap_format4({{'B', 'B', 1 - 'B'}, {' ', ' ', 2 - ' '}})}});
  const bytes font = sfnt({{"cmap", cmap}, {"glyf", glyf}, {"head", head_table(units_per_em)},
                           {"hhea", hhea_table(u * 4 / 5, -u / 5, 0, 3)}, {"hmtx", hmtx_table({units_per_em / 2, units_per_em / 3, units_per_em / 4})},
                           {"loca", loca}, {"maxp", maxp_table(3)}});
  return std::string(font.begin(), font.end());
}

TEST_F(FontRoot, OnlyMono) {
  add("mono.ttf", dejavu("DejaVuSansMono.ttf"));
  ASSERT_TRUE(font_init());
  EXPECT_EQ(log(), "tarnglyph: tarn fonts=1\n");
  const int64_t want[] = {1, 1, -1, 1};
  for (uint64_t family = 0; family < 4; family++) EXPECT_EQ(font_family_slot(family), want[family]) << family;
  EXPECT_EQ(font_family_slot(6), -1);
  EXPECT_EQ(font_face(FAMILY_ICONS), nullptr);
  ASSERT_NE(font_face(FAMILY_SANS), nullptr);
  EXPECT_EQ(font_face(FAMILY_SANS), font_face(FAMILY_SANS)) << "one face per family, made once";
  EXPECT_NE(font_face(FAMILY_SANS), font_face(FAMILY_MONO));
  uint8_t buffer[GLYPH_RENDER_BUFFER];
  EXPECT_GT(font_render_glyph(FAMILY_BOLD, 15, 'A', buffer, sizeof(buffer)), 48);
  // Families 4 and 5 point at slot 0 until the serif fonts are tried; slot 0 did not load, so
  // the hooks refuse and the glyph cache asks the host.
  EXPECT_EQ(font_render_glyph(FAMILY_SERIF, 15, 'A', buffer, sizeof(buffer)), 0);
  EXPECT_EQ(font_kerning_hook(FAMILY_SERIF_BOLD, 15, 'A', 'V'), 0);
}

TEST_F(FontRoot, NoSansOrMonoLeavesTheHost) {
  struct root_case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const std::string big = dejavu("DejaVuSans.ttf") + std::string(FONT_FILE_MAX, '\0');
  const root_case cases[] = {
      {"empty root", nullptr, ""},
      {"empty sans", "sans.ttf", ""},
      {"sans above 4 MiB", "sans.ttf", big},
      {"sans that does not parse", "sans.ttf", "not a font at all"},
      {"only bold", "bold.ttf", dejavu("DejaVuSans-Bold.ttf")},
  };
  for (const root_case& c : cases) {
    font_set_forget_for_tests();
    std::filesystem::remove_all(root.real("/lib"));
    if (c.file != nullptr) add(c.file, c.bytes);
    EXPECT_FALSE(font_init()) << c.name;
    EXPECT_FALSE(font_set_load()) << c.name << ": a failed set stays failed";
    for (uint64_t family = 0; family < FONT_FAMILIES; family++) EXPECT_EQ(font_face(family), nullptr) << c.name;
    uint8_t buffer[GLYPH_RENDER_BUFFER];
    EXPECT_EQ(font_render_glyph(FAMILY_SANS, 15, 'A', buffer, sizeof(buffer)), 0) << c.name;
  }
  const std::string out = log();
  std::string want;
  for (size_t i = 0; i < std::size(cases); i++) want += "tarnglyph: kernel fallback\n";
  EXPECT_EQ(out, want);
}

TEST_F(FontRoot, OversizedSansIsSkippedLikeAMissingFile) {
  add("sans.ttf", dejavu("DejaVuSans.ttf") + std::string(FONT_FILE_MAX, '\0'));
  add("mono.ttf", dejavu("DejaVuSansMono.ttf"));
  ASSERT_TRUE(font_set_load());
  EXPECT_EQ(log(), "tarnglyph: tarn fonts=1\n");
  EXPECT_EQ(font_family_slot(FAMILY_SANS), 1);
}

TEST_F(FontRoot, RenderRefusals) {
  add("sans.ttf", dejavu("DejaVuSans.ttf"));
  ASSERT_TRUE(font_set_load());
  uint8_t buffer[4096];
  struct refusal {
    const char* name;
    uint64_t family, size, capacity;
  };
  const refusal cases[] = {
      {"size 0", 0, 0, 2048},    {"size 201", 0, 201, 2048}, {"capacity 47", 0, 15, 47},
      {"family 6", 6, 15, 2048}, {"icons missing", 2, 15, 2048},
  };
  for (const refusal& c : cases) {
    EXPECT_EQ(font_render_glyph(c.family, c.size, 'M', buffer, c.capacity), 0) << c.name;
  }
  // The capacity rule is exact: a glyph of w x h needs 48 + w h bytes.
  const int64_t n = font_render_glyph(0, 40, 'M', buffer, sizeof(buffer));
  ASSERT_GT(n, 48);
  const int64_t w = word(buffer, GLYPH_WIDTH), h = word(buffer, GLYPH_HEIGHT);
  EXPECT_EQ(n, 48 + w * h);
  EXPECT_EQ(word(buffer, GLYPH_BYTES), w * h);
  EXPECT_EQ(font_render_glyph(0, 40, 'M', buffer, static_cast<uint64_t>(n - 1)), 0);
  EXPECT_EQ(font_render_glyph(0, 40, 'M', buffer, static_cast<uint64_t>(n)), n);
  // The space: header only, with its advance (651 units at 2048 per em).
  EXPECT_EQ(font_render_glyph(0, 16, ' ', buffer, sizeof(buffer)), 48);
  EXPECT_EQ(word(buffer, GLYPH_ADVANCE), (651 * 16 * 65536 / 2048) >> 10);
  EXPECT_EQ(word(buffer, GLYPH_WIDTH), 0);
}

TEST_F(FontRoot, MissingCodePointsAndFallbacks) {
  add("sans.ttf", tiny_font(2048));
  add("symbols.ttf", dejavu("DejaVuSans.ttf"));
  ASSERT_TRUE(font_set_load());
  uint8_t buffer[GLYPH_RENDER_BUFFER];
  uint8_t want[GLYPH_RENDER_BUFFER];

  // U+00E9 is not in sans but in symbols: drawn from symbols, as symbols draws it.
  const int64_t n = font_render_glyph(FAMILY_SANS, 15, 0xE9, buffer, sizeof(buffer));
  EXPECT_EQ(log(), "tarnglyph: tarn fonts=1\ntarnglyph: fallback sym=1 emo=0\n");
  std::vector<double> cells(8192);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * sizeof(double));
  std::vector<uint32_t> points(4096);
  const ttf_font* symbols = font_slot_font(SLOT_SYMBOLS);
  const int64_t m = font_render_outline(symbols, ttf_cmap_lookup(symbols, 0xE9), 15, want, sizeof(want), r,
                                        points.data(), points.size() * 4);
  ASSERT_GT(n, 48);
  ASSERT_EQ(n, m);
  EXPECT_EQ(std::memcmp(buffer, want, static_cast<size_t>(n)), 0);

  // 'A' is below the fallback range and missing: sans's glyph 0, the box of 1024 x 2048 units.
  ASSERT_GT(font_render_glyph(FAMILY_SANS, 16, 'A', buffer, sizeof(buffer)), 48);
  EXPECT_EQ(word(buffer, GLYPH_WIDTH), 8);
  EXPECT_EQ(word(buffer, GLYPH_HEIGHT), 16);
  EXPECT_EQ(word(buffer, GLYPH_ADVANCE), 8 * 64);

  // A private-use code point that no font has is drawn as the box.
  ASSERT_GT(font_render_glyph(FAMILY_SANS, 16, 0xE000, buffer, sizeof(buffer)), 48);
  EXPECT_EQ(word(buffer, GLYPH_WIDTH), 8);

  // The missing-glyph hook of a face: symbols' glyph with top byte 1 (same units per em).
  ttf_face* face = font_face(FAMILY_SANS);
  ASSERT_NE(face, nullptr);
  const uint32_t id = ttf_glyph_index(&face->font, 0xE9);
  EXPECT_EQ(id >> 24, 1u);
  EXPECT_EQ(id & 0xFFFFFF, ttf_cmap_lookup(symbols, 0xE9));
  EXPECT_EQ(font_missing_glyph(0xE9, 1000, nullptr), 0u) << "another units per em is not served";
  EXPECT_EQ(log(), "");
}

TEST_F(FontRoot, ZeroWidthCodePointNobodyHasRendersEmpty) {
  add("sans.ttf", tiny_font(2048));
  ASSERT_TRUE(font_set_load());
  uint8_t buffer[GLYPH_RENDER_BUFFER];
  std::memset(buffer, 0xAA, sizeof(buffer));
  EXPECT_EQ(font_render_glyph(FAMILY_SANS, 16, 0x2060, buffer, sizeof(buffer)), 48);
  for (uint64_t i = 0; i < 6; i++) EXPECT_EQ(word(buffer, i), 0) << i;
  EXPECT_EQ(log(), "tarnglyph: tarn fonts=1\ntarnglyph: fallback sym=0 emo=0\n");
  for (uint32_t cp : {0x200Bu, 0x200Cu, 0x200Du, 0x2060u, 0xFE0Eu, 0xFE0Fu, 0xFEFFu}) {
    EXPECT_TRUE(font_is_zero_width(cp)) << cp;
  }
  EXPECT_FALSE(font_is_zero_width(0x2061));
}

TEST_F(FontRoot, SerifFamiliesBeforeAndAfterTheirFirstRequest) {
  add("sans.ttf", dejavu("DejaVuSans.ttf"));
  ASSERT_TRUE(font_set_load());
  uint8_t sans[GLYPH_RENDER_BUFFER], serif[GLYPH_RENDER_BUFFER];
  const int64_t n = font_render_glyph(FAMILY_SANS, 15, 'g', sans, sizeof(sans));
  ASSERT_GT(n, 48);
  ASSERT_EQ(font_render_glyph(FAMILY_SERIF, 15, 'g', serif, sizeof(serif)), n);
  EXPECT_EQ(std::memcmp(sans, serif, static_cast<size_t>(n)), 0) << "family 4 is sans until serif is tried";
  EXPECT_EQ(font_face(FAMILY_SERIF), nullptr);
  EXPECT_EQ(font_face(FAMILY_SERIF_BOLD), nullptr);
  EXPECT_EQ(font_render_glyph(FAMILY_SERIF, 15, 'g', serif, sizeof(serif)), 0);
  EXPECT_EQ(font_family_slot(FAMILY_SERIF), -1);
}

TEST_F(FontRoot, SerifFontsLoadOnTheirFirstRequest) {
  add("sans.ttf", dejavu("DejaVuSans.ttf"));
  add("serif.ttf", dejavu("DejaVuSerif.ttf"));
  ASSERT_TRUE(font_set_load());
  EXPECT_FALSE(font_slot_loaded(SLOT_SERIF));
  ASSERT_NE(font_face(FAMILY_SERIF_BOLD), nullptr);
  EXPECT_TRUE(font_slot_loaded(SLOT_SERIF));
  EXPECT_EQ(font_family_slot(FAMILY_SERIF), static_cast<int64_t>(SLOT_SERIF));
  EXPECT_EQ(font_family_slot(FAMILY_SERIF_BOLD), static_cast<int64_t>(SLOT_SERIF)) << "serif bold falls back to serif";
}

TEST_F(FontRoot, ScaleInIntegers) {
  add("sans.ttf", dejavu("DejaVuSans.ttf"));
  ASSERT_TRUE(font_set_load());
  EXPECT_EQ(font_scale16(font_slot_font(SLOT_SANS), 15), 15u * 65536 / 2048);
  ttf_font empty;
  ttf_init(&empty);
  empty.units_per_em = 0;
  EXPECT_EQ(font_scale16(&empty, 15), 0u);
}

// The render path against its plain reading: header words from the box with std::floor and
// std::ceil, and each pixel byte from the coverage value of the same outline drawn and finished
// in a raster of its own, for seeded random glyphs and sizes of four fonts. The render path's
// raster is reused from glyph to glyph, so a cell its clearing misses shows up in a later glyph.
// The buffer is allocated to exactly the glyph's bytes, so that a write past them is caught by
// the address sanitizer.
TEST(FontRenderOutline, BytesAndHeaderAreThePlainReading) {
  std::mt19937_64 rng(0x5eed0101);
  std::vector<double> cells(FONT_RASTER_BYTES / 8), plain_cells(cov_buffer_bytes(256, 256) / 8);
  std::vector<uint32_t> scratch(FONT_SCRATCH_BYTES / 4);
  cov_raster r, plain;
  cov_init(r);
  cov_attach(r, cells.data(), FONT_RASTER_BYTES);
  cov_init(plain);
  cov_attach(plain, plain_cells.data(), plain_cells.size() * sizeof(double));
  uint64_t rendered = 0, differed = 0;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"}) {
    const std::string bytes = dejavu(name);
    ttf_font font;
    ttf_init(&font);
    ASSERT_TRUE(ttf_parse(&font, bytes.data(), bytes.size()));
    for (uint32_t round = 0; round < 1500; ++round) {
      // Mostly real glyphs; now and then one past the count or a fallback id with no font.
      uint32_t glyph = static_cast<uint32_t>(rng() % (font.glyph_count + 2));
      if (rng() % 50 == 0) glyph |= 0x1000000;
      // A quarter at the smallest sizes, where glyphs are one or two pixels wide.
      const uint64_t size = rng() % 4 == 0 ? 1 + rng() % 8 : 1 + rng() % 200;
      const double s = static_cast<double>(size) / ttf_units_per_em(&font);
      const ttf_bbox box = ttf_glyph_bbox(&font, glyph);
      int64_t left = 0, top = 0, width = 0, height = 0;
      if (box.found && box.x_min < box.x_max && box.y_min < box.y_max) {
        left = static_cast<int64_t>(std::floor(box.x_min * s));
        top = static_cast<int64_t>(std::ceil(box.y_max * s));
        width = static_cast<int64_t>(std::ceil(box.x_max * s)) - left;
        height = top - static_cast<int64_t>(std::floor(box.y_min * s));
      }
      if (width > 256 || height > 256) continue;
      const uint64_t need = 48 + static_cast<uint64_t>(width * height);
      const std::unique_ptr<uint8_t[]> out(new uint8_t[need]);
      const int64_t n = font_render_outline(&font, glyph, size, out.get(), need, r, scratch.data(), FONT_SCRATCH_BYTES);
      if (n == 0 && width * height > 0) continue;  // the outline did not fit the scratch
      bool same = n == static_cast<int64_t>(need) && word(out.get(), GLYPH_WIDTH) == width &&
                  word(out.get(), GLYPH_HEIGHT) == height && word(out.get(), GLYPH_LEFT) == left &&
                  word(out.get(), GLYPH_TOP) == top && word(out.get(), GLYPH_BYTES) == width * height &&
                  word(out.get(), GLYPH_ADVANCE) ==
                      (static_cast<int64_t>(ttf_advance(&font, glyph)) * static_cast<int64_t>(font_scale16(&font, size))) >> 10;
      if (same && width * height > 0) {
        ASSERT_TRUE(cov_reset(plain, static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                              static_cast<double>(left), static_cast<double>(-top)));
        ASSERT_TRUE(ttf_outline_at(&font, glyph, plain, scratch.data(), FONT_SCRATCH_BYTES, 0, 0, 0, s));
        cov_finish(plain);
      }
      for (int64_t y = 0; y < height && same; ++y) {
        for (int64_t x = 0; x < width && same; ++x) {
          const double c = std::fmin(std::fmax(cov_value(plain, static_cast<uint64_t>(x), static_cast<uint64_t>(y)), 0.0), 1.0);
          same = out[static_cast<size_t>(48 + y * width + x)] == static_cast<uint8_t>(static_cast<int32_t>(c * 255 + 0.5));
        }
      }
      rendered += width * height > 0;
      if (!same && differed++ < 5) ADD_FAILURE() << name << " glyph " << glyph << " at " << size << " px";
    }
  }
  EXPECT_GT(rendered, 4000u);
  EXPECT_EQ(differed, 0u);
}

}  // namespace

namespace {

TEST_F(FontRoot, DemoRootFontsLoad) {
  ASSERT_TRUE(host::root_set((std::string(SM_BINARY_DIR) + "/demo-root").c_str()));
  ASSERT_TRUE(font_init());
  // Sans, mono, the icon font and bold.
  EXPECT_EQ(log(), "tarnglyph: tarn fonts=4\n");
  ASSERT_NE(font_face(FAMILY_ICONS), nullptr);
  EXPECT_NE(ttf_cmap_lookup(font_slot_font(SLOT_ICONS), 0xE0AC), 0u);  // the power symbol
  ASSERT_NE(font_face(FAMILY_SERIF_BOLD), nullptr);
  EXPECT_TRUE(font_slot_loaded(SLOT_SERIF_BOLD));
  // Mono borrows from symbols (DejaVu Sans, the same units per em) what it lacks.
  ttf_face* mono = font_face(FAMILY_MONO);
  ASSERT_NE(mono, nullptr);
  ASSERT_EQ(ttf_cmap_lookup(font_slot_font(SLOT_MONO), 0x1C4), 0u);  // LATIN CAPITAL DZ WITH CARON
  EXPECT_EQ(ttf_glyph_index(&mono->font, 0x1C4) >> 24, 1u);
  EXPECT_EQ(log(), "tarnglyph: fallback sym=1 emo=0\n");
}

}  // namespace

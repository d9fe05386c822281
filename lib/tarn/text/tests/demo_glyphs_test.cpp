// Every glyph of the demo root's faces, rendered through the glyph provider's outline path at two
// sizes and folded into one hash: a change to the outline decoding, its bounds or the raster that
// alters any pixel of a real font shows up here, glyph by glyph, where a sample of glyphs would not.
// The values are those of the DejaVu files Debian 12 ships, which the build copies into the root.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/tests/font_root.h"
#include "tarn/text/ttf_font.h"

using namespace tarn;

namespace {

constexpr uint64_t GLYPH_SIDE = 256;  // the largest bitmap the provider renders

// FNV-1a over the bytes, so that the value is the same on every build and machine.
uint64_t fold(uint64_t h, const uint8_t* p, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

struct face_hash {
  const char* file;  // under demo-root/lib; symbols.ttf is a copy of sans.ttf and adds nothing
  uint64_t hash;
};

const face_hash FACES[] = {
    {"sans.ttf", 0x6ac64bee69a1a25cull},
    {"mono.ttf", 0xf3bcb00e3bcee19cull},
    {"bold.ttf", 0x935a8a7d1ee954e0ull},
    {"serif.ttf", 0xb17c3187575b6f13ull},
    {"serifb.ttf", 0xc4a3a17ec31a2269ull},
};

TEST(DemoGlyphs, EveryGlyphAt16And48PxKeepsItsCoverage) {
  std::vector<double> cells(FONT_RASTER_BYTES / 8);
  std::vector<uint32_t> scratch(FONT_SCRATCH_BYTES / 4);
  std::vector<uint8_t> out(GLYPH_BITMAP_HEADER_BYTES + GLYPH_SIDE * GLYPH_SIDE);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), FONT_RASTER_BYTES);
  for (const face_hash& face : FACES) {
    const std::string path = std::string(SM_BINARY_DIR) + "/demo-root/lib/" + face.file;
    const std::string bytes = font_test::file_bytes(path);
    ttf_font font;
    ttf_init(&font);
    ASSERT_TRUE(ttf_parse(&font, bytes.data(), bytes.size())) << face.file;
    uint64_t h = 0xcbf29ce484222325ull, drawn = 0;
    for (const uint64_t size : {16u, 48u}) {
      for (uint32_t glyph = 0; glyph < font.glyph_count; ++glyph) {
        const int64_t n = font_render_outline(&font, glyph, size, out.data(), out.size(), r, scratch.data(),
                                              FONT_SCRATCH_BYTES);
        // The length goes in too: a glyph given up and one drawn empty must not hash alike.
        const uint64_t length = static_cast<uint64_t>(n);
        h = fold(h, reinterpret_cast<const uint8_t*>(&length), sizeof length);
        if (n > 0) h = fold(h, out.data(), static_cast<uint64_t>(n));
        drawn += n > static_cast<int64_t>(GLYPH_BITMAP_HEADER_BYTES);
      }
    }
    EXPECT_GT(drawn, font.glyph_count) << face.file;  // most glyphs have ink at both sizes
    EXPECT_EQ(h, face.hash) << face.file << " hashes to 0x" << std::hex << h;
  }
}

}  // namespace

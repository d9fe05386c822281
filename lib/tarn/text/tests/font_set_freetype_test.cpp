// The font set's glyphs and the classic library's text metrics against FreeType: unhinted smooth
// rendering (FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL) of printable ASCII and Latin-1 of DejaVu
// Sans and Sans Mono, compared pixel by pixel at the same origin over the union of both boxes;
// and string widths, caret positions and offsets under x against FreeType's advances and kerning
// scaled with the same integer rounding.
//
// On straight edges both compute the exact area, so glyphs drawn from lines only are held to the
// tight bar (mean at most 1 level, at most 0.5 % of pixels off by more than 8 levels). On curved
// edges FreeType's flattening strays from the curve: the same outlines drawn with 64 steps per
// curve are further from FreeType than the font set is (mean 1.8 levels at 11 px, 5.5 % of pixels
// off by more than 8), however they are quantized. The bar for all glyphs is set from that; a
// second comparison, against those finely flattened outlines, shows that the font set's own error
// is far smaller.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/tests/font_root.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_outline.h"

using namespace tarn;
using font_test::dejavu;
using font_test::FontRoot;

namespace {

constexpr int FAR_LEVELS = 8;              // a pixel this many levels off counts as far
struct freetype_bar {
  double mean;       // levels
  double far_share;  // of the pixels compared
};
constexpr freetype_bar ALL_GLYPHS{1.6, 0.03};
constexpr freetype_bar STRAIGHT_GLYPHS{1.0, 0.005};
constexpr double FINE_MEAN_LIMIT = 0.6;    // levels, against 64 steps per curve
constexpr int FINE_MAX_LIMIT = 10;
constexpr uint64_t BIG_CAPACITY = 48 + 256 * 256;

struct font_case {
  const char* file;
  uint64_t family;
};
const font_case FONTS[] = {{"DejaVuSans.ttf", FAMILY_SANS}, {"DejaVuSansMono.ttf", FAMILY_MONO}};
const uint64_t SIZES[] = {11, 15, 16, 24, 48};

std::vector<uint32_t> code_points() {
  std::vector<uint32_t> cps;
  for (uint32_t cp = 0x21; cp <= 0x7E; cp++) cps.push_back(cp);
  for (uint32_t cp = 0xA1; cp <= 0xFF; cp++) cps.push_back(cp);
  return cps;
}

// Glyphs of both faces whose outlines are lines only.
std::vector<uint32_t> straight_code_points() {
  std::vector<uint32_t> cps;
  for (char c : std::string("EFHILTZ147AKMNVWXYlkvwxz[]/|-+=<>_#")) cps.push_back(static_cast<unsigned char>(c));
  return cps;
}

int64_t word(const uint8_t* buffer, uint64_t i) {
  int64_t v;
  std::memcpy(&v, buffer + 8 * i, 8);
  return v;
}

struct bitmap {
  int64_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int at(int64_t x, int64_t y) const {  // x right of the pen, y up from the baseline
    const int64_t col = x - left, row = top - 1 - y;
    if (col < 0 || row < 0 || col >= width || row >= height) return 0;
    return pixels[static_cast<size_t>(row * width + col)];
  }
};

FT_Face open_face(FT_Library library, const char* file) {
  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Face(library, (std::string(font_test::DEJAVU) + file).c_str(), 0, &face), 0);
  return face;
}

class FreeTypeGlyphs : public FontRoot {
 protected:
  void SetUp() override {
    FontRoot::SetUp();
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    add("sans.ttf", dejavu("DejaVuSans.ttf"));
    add("mono.ttf", dejavu("DejaVuSansMono.ttf"));
    ASSERT_TRUE(font_init());
  }
  void TearDown() override {
    FT_Done_FreeType(library);
    FontRoot::TearDown();
  }
  FT_Face open(const char* file) { return open_face(library, file); }
  FT_Library library = nullptr;
};

bitmap ours(uint64_t family, uint64_t size, uint32_t cp) {
  std::vector<uint8_t> buffer(BIG_CAPACITY);
  bitmap b;
  const int64_t n = font_render_glyph(family, size, cp, buffer.data(), buffer.size());
  if (n < 48) return b;
  b.width = word(buffer.data(), GLYPH_WIDTH);
  b.height = word(buffer.data(), GLYPH_HEIGHT);
  b.left = word(buffer.data(), GLYPH_LEFT);
  b.top = word(buffer.data(), GLYPH_TOP);
  b.pixels.assign(buffer.begin() + 48, buffer.begin() + 48 + b.width * b.height);
  return b;
}

bitmap theirs(FT_Face face, uint64_t size, uint32_t cp) {
  bitmap b;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  if (FT_Load_Char(face, cp, FT_LOAD_NO_HINTING) != 0) return b;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return b;
  const FT_Bitmap& bm = face->glyph->bitmap;
  b.left = face->glyph->bitmap_left;
  b.top = face->glyph->bitmap_top;
  b.width = bm.width;
  b.height = bm.rows;
  for (unsigned row = 0; row < bm.rows; row++) {
    for (unsigned col = 0; col < bm.width; col++) b.pixels.push_back(bm.buffer[row * bm.pitch + col]);
  }
  return b;
}

// Every glyph of cps in every face and size against FreeType's, over the union of both boxes.
void expect_near_freetype(FT_Library library, const std::vector<uint32_t>& cps, const freetype_bar& bar,
                          const char* what) {
  for (const font_case& font : FONTS) {
    FT_Face face = open_face(library, font.file);
    ASSERT_NE(face, nullptr);
    for (uint64_t size : SIZES) {
      uint64_t pixels = 0, far = 0, glyphs = 0, compared = 0;
      double sum = 0;
      int max = 0;
      for (uint32_t cp : cps) {
        const bitmap a = ours(font.family, size, cp), b = theirs(face, size, cp);
        glyphs++;
        if (a.pixels.empty() && b.pixels.empty()) continue;
        compared++;
        const int64_t x0 = std::min(a.left, b.left), x1 = std::max(a.left + a.width, b.left + b.width);
        const int64_t y1 = std::max(a.top, b.top), y0 = std::min(a.top - a.height, b.top - b.height);
        for (int64_t y = y0; y < y1; y++) {
          for (int64_t x = x0; x < x1; x++) {
            const int d = std::abs(a.at(x, y) - b.at(x, y));
            sum += d;
            max = std::max(max, d);
            far += d > FAR_LEVELS;
            pixels++;
          }
        }
      }
      const double mean = sum / static_cast<double>(pixels);
      const double far_share = static_cast<double>(far) / static_cast<double>(pixels);
      std::fprintf(stderr, "%s, %s %llu px: %llu glyphs, %llu with pixels, mean %.4f max %d, >%d levels %.4f%%\n",
                   what, font.file, static_cast<unsigned long long>(size), static_cast<unsigned long long>(glyphs),
                   static_cast<unsigned long long>(compared), mean, max, FAR_LEVELS, 100 * far_share);
      EXPECT_EQ(glyphs, cps.size());
      EXPECT_GT(compared, cps.size() - 4) << "nearly every code point has pixels";
      EXPECT_LE(mean, bar.mean) << what << ", " << font.file << " " << size;
      EXPECT_LE(far_share, bar.far_share) << what << ", " << font.file << " " << size;
    }
    FT_Done_Face(face);
  }
}

TEST_F(FreeTypeGlyphs, CoverageMatchesUnhintedSmoothRendering) {
  expect_near_freetype(library, code_points(), ALL_GLYPHS, "all glyphs");
  expect_near_freetype(library, straight_code_points(), STRAIGHT_GLYPHS, "straight-edged glyphs");
}

// The same outline in the same box as the font set's bitmap, each curve cut into 64 equal steps.
struct fine_sink {
  ttf_outline_sink cell;  // first: the reader hands this address back
  cov_raster* raster;
};

void fine_line(double x0, double y0, double x1, double y1, ttf_outline_sink* cell) {
  cov_line(*reinterpret_cast<fine_sink*>(cell)->raster, x0, y0, x1, y1);
}

void fine_quad(double x0, double y0, double x1, double y1, double x2, double y2, ttf_outline_sink* cell) {
  double px = x0, py = y0;
  for (int i = 1; i <= 64; i++) {
    const double t = i / 64.0, u = 1 - t;
    const double qx = u * u * x0 + 2 * u * t * x1 + t * t * x2;
    const double qy = u * u * y0 + 2 * u * t * y1 + t * t * y2;
    fine_line(px, py, qx, qy, cell);
    px = qx, py = qy;
  }
}

bitmap fine(const ttf_font* font, uint64_t size, uint32_t cp, const bitmap& box) {
  bitmap b = box;
  if (box.width == 0 || box.height == 0) return b;
  std::vector<double> cells(cov_buffer_bytes(box.width, box.height) / sizeof(double));
  std::vector<uint32_t> scratch(1 << 14);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * sizeof(double));
  cov_reset(r, box.width, box.height, static_cast<double>(box.left), static_cast<double>(-box.top));
  fine_sink sink{{fine_line, fine_quad, nullptr}, &r};
  const double s = static_cast<double>(size) / ttf_units_per_em(font);
  const ttf_transform t{0, 0, s, 1, 0, 0, 1, 0, 0};
  ttf_outline_to(font, ttf_glyph_index(font, cp), &sink.cell, scratch.data(),
                 scratch.size() * sizeof(uint32_t), 0, t);
  cov_finish(r);
  for (int64_t y = 0; y < box.height; y++) {
    for (int64_t x = 0; x < box.width; x++) {
      const double c = std::fmin(std::fmax(cov_value(r, x, y), 0.0), 1.0);
      b.pixels[static_cast<size_t>(y * box.width + x)] = static_cast<uint8_t>(c * 255 + 0.5);
    }
  }
  return b;
}

TEST_F(FreeTypeGlyphs, CoverageMatchesFinelyFlattenedOutlines) {
  const std::vector<uint32_t> cps = code_points();
  for (const font_case& f : FONTS) {
    const std::string bytes = dejavu(f.file);
    ttf_font font;
    ttf_init(&font);
    ASSERT_TRUE(ttf_parse(&font, bytes.data(), bytes.size())) << f.file;
    for (uint64_t size : SIZES) {
      uint64_t pixels = 0;
      double sum = 0;
      int max = 0;
      for (uint32_t cp : cps) {
        const bitmap a = ours(f.family, size, cp);
        const bitmap b = fine(&font, size, cp, a);
        for (size_t i = 0; i < a.pixels.size(); i++) {
          const int d = std::abs(a.pixels[i] - b.pixels[i]);
          sum += d;
          max = std::max(max, d);
          pixels++;
        }
      }
      const double mean = sum / static_cast<double>(pixels);
      std::fprintf(stderr, "%s %llu px against 64 steps per curve: mean %.4f max %d\n", f.file,
                   static_cast<unsigned long long>(size), mean, max);
      EXPECT_LE(mean, FINE_MEAN_LIMIT) << f.file << " " << size;
      EXPECT_LE(max, FINE_MAX_LIMIT) << f.file << " " << size;
    }
  }
}

// FreeType's advances and kern-table pairs in font units, scaled as the font set scales.
struct oracle {
  FT_Face face;
  uint64_t size;
  int64_t scale16() const { return static_cast<int64_t>(size * 65536 / face->units_per_EM); }
  int64_t advance(uint32_t cp) const {
    FT_Load_Char(face, cp, FT_LOAD_NO_SCALE);
    return (static_cast<int64_t>(face->glyph->advance.x) * scale16()) >> 10;
  }
  int64_t kerning(uint32_t left, uint32_t right) const {
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNSCALED, &k);
    return (static_cast<int64_t>(k.x) * scale16()) >> 10;
  }
};

TEST_F(FreeTypeGlyphs, TextMetricsAreFreeTypeAdvancesAndKerning) {
  const char* const texts[] = {"AVATAR Tower", "Wolf, yacht. LT", "To be, or not: \"quoted\"", "caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m",
                               "0123456789", "r.y,T.", "fi ff ffi"};
  uint64_t strings = 0, kerned = 0;
  for (const font_case& font : FONTS) {
    FT_Face face = open(font.file);
    ASSERT_NE(face, nullptr);
    for (uint64_t size : SIZES) {
      const oracle o{face, size};
      for (const char* text : texts) {
        const uint64_t length = std::strlen(text);
        std::vector<int64_t> pen_at;  // the pen (26.6) at each code point, its kerning included
        std::vector<uint64_t> offsets;
        int64_t pen = 0;
        uint32_t previous = 0;
        for (uint64_t pos = 0; pos < length;) {
          const uint64_t d = base::utf8_decode(text, length, pos);
          const uint32_t cp = static_cast<uint32_t>(base::utf8_cp_of(d));
          if (previous != 0) {
            const int64_t k = o.kerning(previous, cp);
            kerned += k != 0;
            pen += k;
          }
          pen_at.push_back(pen);
          offsets.push_back(pos);
          pen += o.advance(cp);
          previous = cp;
          pos += base::utf8_len_of(d);
        }
        strings++;
        EXPECT_EQ(glyph_text_width(font.family, size, text, length), pen >> 6) << text << " " << size;
        for (size_t i = 0; i < offsets.size(); i++) {
          EXPECT_EQ(glyph_caret_x(font.family, size, text, length, offsets[i]), pen_at[i] >> 6) << text << " " << i;
        }
        // The offset under x: the first code point whose pen after its advance passes x.
        for (int64_t x = -1; x <= (pen >> 6) + 1; x++) {
          uint64_t want = length;
          int64_t p = 0;
          uint32_t prev = 0;
          for (uint64_t pos = 0; pos < length;) {
            const uint64_t d = base::utf8_decode(text, length, pos);
            const uint32_t cp = static_cast<uint32_t>(base::utf8_cp_of(d));
            if (prev != 0) p += o.kerning(prev, cp);
            p += o.advance(cp);
            if (x < (p >> 6)) {
              want = pos;
              break;
            }
            prev = cp;
            pos += base::utf8_len_of(d);
          }
          ASSERT_EQ(glyph_index_at_x(font.family, size, text, length, x), want) << text << " x=" << x;
        }
      }
    }
    FT_Done_Face(face);
  }
  std::fprintf(stderr, "%llu strings, %llu kerned pairs\n", static_cast<unsigned long long>(strings),
               static_cast<unsigned long long>(kerned));
  EXPECT_EQ(strings, std::size(FONTS) * std::size(SIZES) * std::size(texts));
  EXPECT_GT(kerned, 0u) << "the strings must exercise kerning";
}

}  // namespace

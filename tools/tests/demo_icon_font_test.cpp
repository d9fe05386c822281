// The demo root's icon font, /lib/icons.ttf: read by FreeType and by the project's own reader
// (ttfdump, glyphdump), the three icons present, each in the em square above the baseline with an
// advance of one em, the same bytes from every build; and the glyphs drawn as a picture beside
// this program's build output, to be looked at.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/compositor.h"
#include "tools/tests/demo_root_files.h"

namespace {

using demo_test::file_bytes;
using demo_test::quoted;
using demo_test::ROOT;
using demo_test::run;
using demo_test::run_result;

// Checks one font file in three ways: through FreeType directly, through the text the project's
// command line tools print, and by generating the font again. The fixture opens the face before a
// test and closes it afterwards, and FreeType's answers are the reference for what ttfdump prints.
// glyphdump's output is parsed back into bitmaps, which one test measures and another enlarges
// into a PNG. The font and both tools must already be built, since they are taken from the build
// tree.
const std::string ICON_FONT = ROOT + "/lib/icons.ttf";
const std::string TOOLS = std::string(SM_BINARY_DIR) + "/tools/";

struct icon_case {
  uint32_t code_point;
  const char* what;
};

// The order matters: glyphdump's results are matched to this table by index, and it fixes the
// columns of the picture.
const icon_case ICONS[] = {{0xE0AC, "power"}, {0xE0AB, "eye shown"}, {0xE0AA, "eye masked"}};
// Directly after the highest icon, 0xE0AC, so a character map range that runs one too far is
// noticed.
constexpr uint32_t ABSENT_CODE_POINT = 0xE0AD;

class IconFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here makes GoogleTest skip the test body but still call TearDown, which is
    // why both handles start as null and are tested there.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, ICON_FONT.c_str(), 0, &face), 0) << ICON_FONT;
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  }
  void TearDown() override {
    // The face goes first: it belongs to the library, and FT_Done_FreeType would destroy it along
    // with itself.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TEST_F(IconFont, FreeTypeFindsEachIconInTheEmSquare) {
  // FT_LOAD_NO_SCALE keeps metrics and outline points in font units, so they compare with this
  // number directly.
  const FT_Pos em = face->units_per_EM;
  for (const icon_case& c : ICONS) {
    SCOPED_TRACE(c.what);
    const FT_UInt glyph = FT_Get_Char_Index(face, c.code_point);
    ASSERT_NE(glyph, 0u);
    ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, em);
    FT_Outline& outline = face->glyph->outline;
    ASSERT_GT(outline.n_points, 0);
    FT_BBox box;
    // The control box also takes in the off-curve control points, so it is at least as large as
    // the shape: if it fits the em square, the ink does too.
    FT_Outline_Get_CBox(&outline, &box);
    EXPECT_GE(box.xMin, 0);
    EXPECT_GE(box.yMin, 0) << "below the baseline";
    EXPECT_LE(box.xMax, em);
    EXPECT_LE(box.yMax, em);
  }
  EXPECT_EQ(FT_Get_Char_Index(face, ABSENT_CODE_POINT), 0u);
}

TEST_F(IconFont, GlyphZeroIsEmpty) {
  // A code point the font lacks draws glyph 0: nothing, rather than a box beside the icons.
  ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->outline.n_points, 0);
}

TEST_F(IconFont, TtfdumpReadsWhatFreeTypeReads) {
  const run_result r = run(quoted(TOOLS + "ttfdump") + " " + quoted(ICON_FONT));
  ASSERT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::vector<std::string> cmap, outlines;
  // Lines starting with "U+" are character map entries; whatever else is printed counts as an
  // outline line, so a stray line breaks the count below.
  for (std::string line; std::getline(in, line);) (line.rfind("U+", 0) == 0 ? cmap : outlines).push_back(line);
  EXPECT_EQ(cmap.size(), std::size(ICONS));
  EXPECT_EQ(outlines.size(), static_cast<size_t>(face->num_glyphs));
  for (const icon_case& c : ICONS) {
    SCOPED_TRACE(c.what);
    const FT_UInt glyph = FT_Get_Char_Index(face, c.code_point);
    char want[64];
    // With glyph 3 and an em of 1000 units, the power icon's line would have to read "U+E0AC id=3
    // adv=1000".
    std::snprintf(want, sizeof want, "U+%04X id=%u adv=%u", c.code_point, glyph, face->units_per_EM);
    EXPECT_NE(std::find(cmap.begin(), cmap.end(), want), cmap.end()) << want;
    // The outline lines are indexed by glyph number, which relies on ttfdump printing them in
    // glyph order from 0.
    ASSERT_LT(glyph, outlines.size());
    unsigned id, contours, points;
    long x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(outlines[glyph].c_str(), "outline id=%u contours=%u points=%u xmin=%ld ymin=%ld xmax=%ld ymax=%ld",
                          &id, &contours, &points, &x0, &y0, &x1, &y1), 7) << outlines[glyph];
    ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    EXPECT_EQ(contours, static_cast<unsigned>(face->glyph->outline.n_contours));
    EXPECT_EQ(points, static_cast<unsigned>(face->glyph->outline.n_points));
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Horizontally only the width is compared, so the two readers may place the outline's left
    // edge differently; vertically both edges must agree.
    EXPECT_EQ(x1 - x0, box.xMax - box.xMin);
    EXPECT_EQ(y0, box.yMin);
    EXPECT_EQ(y1, box.yMax);
  }
}

struct rendered {
  // Pixels, except advance, which is in 64ths of a pixel. top counts rows from the baseline up to
  // the bitmap's upper edge, so the lower edge lies at top - h.
  long w = 0, h = 0, left = 0, top = 0, advance = 0;
  std::vector<uint8_t> coverage;
};

// glyphdump's drawing of each code point at px pixels, in the order asked.
std::vector<rendered> glyphdump(long px, const std::vector<uint32_t>& code_points) {
  std::string command = quoted(TOOLS + "glyphdump") + " " + quoted(ICON_FONT) + " " + std::to_string(px);
  for (uint32_t cp : code_points) {
    char arg[16];
    std::snprintf(arg, sizeof arg, " U+%04X", cp);
    command += arg;
  }
  const run_result r = run(command);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. On failure the
  // callers notice the short result by its size.
  EXPECT_EQ(r.status, 0) << command;
  std::istringstream in(r.out);
  std::vector<rendered> out;
  for (std::string line; std::getline(in, line);) {
    rendered g;
    unsigned cp;
    if (std::sscanf(line.c_str(), "U+%X w=%ld h=%ld left=%ld top=%ld adv=%ld", &cp, &g.w, &g.h, &g.left, &g.top,
                    &g.advance) != 6)
      break;
    // A row is one line of two hex digits per pixel: "00ff80" at w=3 gives 0, 255, 128. A row cut
    // short adds fewer bytes, which the coverage size check in the test below reports.
    for (long y = 0; y < g.h && std::getline(in, line); ++y)
      for (long x = 0; x < g.w && 2 * x + 1 < static_cast<long>(line.size()); ++x)
        g.coverage.push_back(static_cast<uint8_t>(std::strtoul(line.substr(2 * x, 2).c_str(), nullptr, 16)));
    out.push_back(g);
  }
  return out;
}

TEST_F(IconFont, GlyphdumpDrawsEachIconInsideItsBox) {
  for (long px : {16L, 32L}) {
    std::vector<uint32_t> cps;
    for (const icon_case& c : ICONS) cps.push_back(c.code_point);
    cps.push_back(ABSENT_CODE_POINT);
    const std::vector<rendered> glyphs = glyphdump(px, cps);
    ASSERT_EQ(glyphs.size(), cps.size());
    for (size_t i = 0; i < std::size(ICONS); ++i) {
      SCOPED_TRACE(std::string(ICONS[i].what) + " at " + std::to_string(px) + " px");
      const rendered& g = glyphs[i];
      ASSERT_EQ(g.coverage.size(), static_cast<size_t>(g.w * g.h));
      size_t inked = 0;
      // A pixel counts as inked from half coverage up. One in eight must be: 32 of the 256 in a 16
      // x 16 bitmap.
      for (uint8_t c : g.coverage) inked += c >= 128;
      EXPECT_GE(inked * 8, g.coverage.size()) << "hardly anything drawn";
      // One em in 64ths of a pixel: 1024 at 16 px, 2048 at 32 px.
      EXPECT_EQ(g.advance, px * 64);
      EXPECT_GE(g.left, 0);
      EXPECT_LE(g.left + g.w, px);
      EXPECT_LE(g.top, px);
      EXPECT_GE(g.top - g.h, 0) << "below the baseline";
    }
    EXPECT_EQ(glyphs.back().w * glyphs.back().h, 0) << "a missing icon draws something";
  }
}

// The three icons at 16 and at 32 pixels, each pixel shown 8 times larger, dark on light.
TEST_F(IconFont, PictureOfTheIcons) {
  // A cell holds the larger size, 32 * 8 = 256, plus a margin of 8 on either side: 272.
  constexpr long ZOOM = 8, CELL = 32 * ZOOM + 16;
  const long width = static_cast<long>(std::size(ICONS)) * CELL, height = 2 * CELL;
  std::vector<uint32_t> image(static_cast<size_t>(width * height), 0xF2F2F2);
  for (long row = 0; row < 2; ++row) {
    const long px = row ? 32 : 16;
    std::vector<uint32_t> cps;
    for (const icon_case& c : ICONS) cps.push_back(c.code_point);
    const std::vector<rendered> glyphs = glyphdump(px, cps);
    ASSERT_EQ(glyphs.size(), cps.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const rendered& g = glyphs[i];
      // The em box outlined, the glyph placed in it by its left and top bearings.
      const long bx = static_cast<long>(i) * CELL + 8, by = row * CELL + 8;
      // One pass over k sets a pixel on the top, bottom, left and right edge of the box.
      for (long k = 0; k < px * ZOOM; ++k) {
        image[static_cast<size_t>(by * width + bx + k)] = image[static_cast<size_t>((by + px * ZOOM - 1) * width + bx + k)] =
            image[static_cast<size_t>((by + k) * width + bx)] =
                image[static_cast<size_t>((by + k) * width + bx + px * ZOOM - 1)] = 0xC0C8D0;
      }
      for (long y = 0; y < g.h * ZOOM; ++y)
        for (long x = 0; x < g.w * ZOOM; ++x) {
          // The bitmap starts px - top rows below the box's upper edge: with top 14 at 16 px, 2
          // rows or 16 picture pixels.
          const long ex = g.left * ZOOM + x, ey = (px - g.top) * ZOOM + y;
          if (ex < 0 || ey < 0 || ex >= px * ZOOM || ey >= px * ZOOM) continue;
          const uint32_t c = g.coverage[static_cast<size_t>((y / ZOOM) * g.w + x / ZOOM)];
          // Blends from the ground 0xF2 to the ink 0x20 by coverage: 255 gives 32, 128 gives 137.
          // Zero coverage is not written, so the box outline stays visible there.
          const uint32_t v = 0xF2 - c * (0xF2 - 0x20) / 255;
          if (c) image[static_cast<size_t>((by + ey) * width + bx + ex)] = v << 16 | v << 8 | v;
        }
    }
  }
  EXPECT_TRUE(host::png_write_rgb(SM_TOOLS_BINARY_DIR "/demo-root-icons.png", image.data(), static_cast<uint64_t>(width),
                                  static_cast<uint64_t>(height)));
}

TEST(IconFontBuild, EveryBuildWritesTheSameBytes) {
  const std::string again = ::testing::TempDir() + "/demo-icons-again.ttf";
  const run_result r = run(quoted(SM_PYTHON3) + " " + quoted(SM_TOOLS_SOURCE_DIR "/demo_icon_font.py") + " " +
                           quoted(again) + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string built = file_bytes(ICON_FONT), made = file_bytes(again);
  // file_bytes gives an empty string for a file it cannot open, and two empty strings would
  // compare equal.
  ASSERT_FALSE(built.empty());
  // Compared as a bool so that a failure does not print two binary files.
  EXPECT_TRUE(built == made) << "the font differs from the one the build made";
  std::remove(again.c_str());
}

}  // namespace

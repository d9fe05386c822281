// The host's own glyphs (calls 1801 and 1802): the grid drawn one pixel a cell at size 10, whole
// cells at double size, the box for code points the font lacks, and answers that stay inside the
// program's buffer.
#include "host/host_glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/syscall.h"
#include "host/tests/host_fixture.h"

namespace {

using host_test::HostTest;

struct glyph {
  int64_t result = 0;
  int64_t w = 0, h = 0, left = 0, top = 0, advance = 0, bytes = 0;
  std::vector<uint8_t> pixels;
};

glyph render(uint64_t size, uint64_t cp, uint64_t capacity = 2048) {
  std::vector<uint8_t> buffer(capacity + 64, 0xEE);
  glyph g;
  g.result = base::sys_trap5(1801, 0, size, cp, base::sys_word(buffer.data()), capacity);
  if (g.result < 48) return g;
  int64_t words[6];
  std::memcpy(words, buffer.data(), sizeof(words));
  g.w = words[0], g.h = words[1], g.left = words[2], g.top = words[3], g.advance = words[4], g.bytes = words[5];
  g.pixels.assign(buffer.begin() + 48, buffer.begin() + 48 + g.w * g.h);
  EXPECT_EQ(buffer[capacity], 0xEE) << "nothing written past the capacity";
  return g;
}

TEST_F(HostTest, HostGlyphAtTenPixelsIsItsGrid) {
  for (uint64_t cp = 0x21; cp <= 0x7E; cp++) {
    const glyph g = render(10, cp);
    const char* rows = host::host_glyph_rows(cp);
    const int64_t row_count = static_cast<int64_t>(std::strlen(rows) / 5);
    ASSERT_EQ(g.result, 48 + 5 * row_count) << static_cast<char>(cp);
    EXPECT_EQ(g.w, 5);
    EXPECT_EQ(g.h, row_count);
    EXPECT_EQ(g.top, 7);
    EXPECT_EQ(g.advance, 6 * 64);
    EXPECT_EQ(g.bytes, g.w * g.h);
    for (int64_t i = 0; i < g.w * g.h; i++) {
      ASSERT_EQ(g.pixels[i], rows[i] == '#' ? 255 : 0) << static_cast<char>(cp) << " pixel " << i;
    }
  }
}

TEST_F(HostTest, HostGlyphScalesToTheSizeAsked) {
  const glyph g = render(20, 'T');
  ASSERT_EQ(g.w, 10);
  EXPECT_EQ(g.h, 14);
  EXPECT_EQ(g.top, 14);
  EXPECT_EQ(g.advance, 12 * 64);
  // 'T': the top bar is two pixel rows of full coverage, the stem two columns in the middle.
  for (int64_t x = 0; x < 10; x++) EXPECT_EQ(g.pixels[x], 255) << x;
  EXPECT_EQ(g.pixels[5 * 10 + 4], 255);
  EXPECT_EQ(g.pixels[5 * 10 + 3], 0);
  // Fractional sizes are box-filtered: partial coverage along the cell edges.
  const glyph h = render(15, 'T');
  EXPECT_EQ(h.w, 8);
  EXPECT_EQ(h.top, 11);
  bool partial = false;
  for (uint8_t c : h.pixels) partial |= c > 0 && c < 255;
  EXPECT_TRUE(partial);
}

TEST_F(HostTest, HostGlyphEdgeCases) {
  const glyph space = render(16, ' ');
  EXPECT_EQ(space.result, 48);
  EXPECT_EQ(space.w, 0);
  EXPECT_GT(space.advance, 0);
  const glyph box = render(10, 0x4E2D);
  ASSERT_EQ(box.w, 5);
  EXPECT_EQ(box.pixels[0], 255);
  EXPECT_EQ(box.pixels[5 + 1], 0) << "a hollow box";
  // Too large for the buffer: drawn smaller, inside the capacity, at the asked advance.
  const glyph big = render(120, 'W');
  EXPECT_LE(big.result, 2048);
  EXPECT_GT(big.w, 0);
  EXPECT_EQ(big.advance, 72 * 64);
  EXPECT_LT(base::sys_trap5(1801, 0, 0, 'A', 0, 2048), 0);
  std::vector<uint8_t> small(40);
  EXPECT_LT(base::sys_trap5(1801, 0, 16, 'A', base::sys_word(small.data()), 40), 0);
  EXPECT_EQ(base::sys_trap5(1802, 0, 16, 'A', 'V', 0), 0);
  EXPECT_EQ(base::sys_trap5(1802, 9, 0, 0, 0, 0), 0) << "kerning is never an error";
}

}  // namespace

// Icons: symbol records drawn on a band of the test's own (pixel types, scale, the records that
// must draw nothing), which words are taken for records, and the demo root's icon font.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "gadra/icons.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using bridge_test::window_picture;

constexpr uint32_t GROUND = 0x00EEEEEE;
// Five different greys, none equal to the ground, so a drawn pixel shows which role was looked up.
constexpr uint32_t WINDOW_TEXT = 0x101010, MUTED = 0x202020, ACCENT = 0x303030, FOCUS = 0x404040,
                   PANEL = 0x505050;
constexpr uint64_t POWER = 0xE0AC;  // the demo icon font's power symbol

// A record as an app's symbol file holds it: the header then the pixel words, little-endian.
std::vector<uint8_t> record(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels,
                            const char* magic = "KSYM") {
  // Twelve header bytes: the magic at 0, the width at 4, the height at 8. The sizes are written as
  // given and not held against the number of pixels, so a test can build a header that claims more
  // than follows it.
  std::vector<uint8_t> bytes(12);
  std::memcpy(bytes.data(), magic, 4);
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: a width of 65 becomes 41 00 00 00.
    bytes[4 + i] = static_cast<uint8_t>(w >> 8 * i);
    bytes[8 + i] = static_cast<uint8_t>(h >> 8 * i);
  }
  for (const uint32_t p : pixels) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(p >> 8 * i));
  }
  return bytes;
}

// Registers the bytes where they lie and hands the same buffer back: returning the parameter moves
// the vector, so the registered address stays good. The caller must keep the result alive and must
// not resize it while the range is in use.
std::vector<uint8_t> registered(std::vector<uint8_t> bytes) {
  EXPECT_TRUE(icon_register_range(bytes.data(), bytes.size()));
  return bytes;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An address as the plain 64-bit word that icon_is_record takes, the same kind of word that
// carries a code point.
uint64_t word_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class IconRecord : public gadra_test::GadraTest {
 protected:
  void SetUp() override {
    GadraTest::SetUp();
    // Ranges outlast a test, while the vectors behind them do not. A range left behind could cover
    // a new buffer that lands on the same address and make an unregistered record look registered.
    icon_forget_ranges_for_tests();
    const std::pair<uint64_t, uint32_t> roles[] = {{theme::ROLE_WINDOW_TEXT, WINDOW_TEXT},
                                                   {theme::ROLE_TEXT_MUTED, MUTED},
                                                   {theme::ROLE_ACCENT, ACCENT},
                                                   {theme::ROLE_FOCUS_RING, FOCUS},
                                                   {theme::ROLE_PANEL_BG, PANEL}};
    for (const auto& [role, colour] : roles) theme::role_set_override(role, colour);
    // One rebuild after the loop, so that the table takes in all five overrides.
    theme::role_table_rebuild();
    // The draw calls name no target: they paint on the picture laid last.
    picture.lay_whole();
  }
  void TearDown() override {
    icon_forget_ranges_for_tests();
    theme::role_clear_overrides();
    theme::role_table_reset();
    GadraTest::TearDown();
  }

  // Each test gets a fresh fixture, so it starts from a picture that is all ground.
  window_picture picture{96, 64, GROUND};
};

// Top byte 0 leaves the ground, 0xFF gives the pixel's own colour with red in the lowest byte, and
// 1 to 5 pick a role. The other values tried fall back to the window text colour. For 0xFF563412
// the red is 0x12, the green 0x34 and the blue 0x56, which shows as 0x123456.
TEST_F(IconRecord, PixelsAreDrawnByTheirTopByte) {
  struct pixel_case {
    uint32_t word;
    uint32_t shown;
    const char* why;
  };
  const pixel_case cases[] = {
      {0x00000000, GROUND, "clear"},
      {0x00FFFFFF, GROUND, "clear whatever its colour bytes"},
      {0xFF0000FF, 0xFF0000, "the bytes FF 00 00 FF, pure red"},
      {0xFF00FF00, 0x00FF00, "green"},
      {0xFFFF0000, 0x0000FF, "the bytes 00 00 FF FF, pure blue"},
      {0xFF563412, 0x123456, "red from byte 0, blue from byte 2"},
      {0x01123456, WINDOW_TEXT, "type 1"},
      {0x02123456, MUTED, "type 2"},
      {0x03123456, ACCENT, "type 3"},
      {0x04123456, FOCUS, "type 4"},
      {0x05123456, PANEL, "type 5"},
      {0x06123456, WINDOW_TEXT, "type 6"},
      {0x80FF0000, WINDOW_TEXT, "type 0x80, not red"},
      {0xFE0000FF, WINDOW_TEXT, "type 0xFE"},
  };
  std::vector<uint32_t> words;
  for (const pixel_case& c : cases) words.push_back(c.word);
  // All cases form one row of 14 pixels, so at scale 1 case j lands at x = 2 + j. The row below
  // and x = 16 must stay ground.
  const std::vector<uint8_t> rec = registered(record(std::size(cases), 1, words));
  ASSERT_TRUE(icon_draw_record(rec.data(), 2, 3, 1));
  for (uint64_t j = 0; j < std::size(cases); ++j) {
    EXPECT_EQ(picture.at(2 + j, 3), cases[j].shown) << cases[j].why;
    EXPECT_EQ(picture.at(2 + j, 4), GROUND) << cases[j].why;
  }
  EXPECT_EQ(picture.at(2 + std::size(cases), 3), GROUND);

  // Role pixels take the colour the theme has when they are drawn.
  theme::role_set_override(theme::ROLE_ACCENT, 0x0A0B0C);
  theme::role_table_rebuild();
  ASSERT_TRUE(icon_draw_record(rec.data(), 2, 10, 6));
  // Type 3 is case 8; at scale 6 its block starts at x = 2 + 48 = 50.
  EXPECT_EQ(picture.at(2 + 8 * 6, 10), 0x0A0B0Cu);
  bridge_test::write_gallery(picture, "icons_pixel_types.png");
}

TEST_F(IconRecord, ScaleIsHeldToOneToEight) {
  const std::vector<uint8_t> rec = registered(record(2, 1, {0xFF0000FF, 0xFF00FF00}));
  // Pairs of the scale asked for and the block size expected: 0 is raised to 1 and 12 is cut to 8.
  // At block 8 the red pixel covers x 5 to 12 and y 7 to 14, the green one x 13 to 20, and x = 21
  // is ground again.
  const std::pair<uint64_t, uint64_t> cases[] = {{0, 1}, {1, 1}, {3, 3}, {8, 8}, {12, 8}};
  for (const auto& [scale, block] : cases) {
    // The cases share one picture, so a larger block from the case before must not remain.
    picture.fill(GROUND);
    ASSERT_TRUE(icon_draw_record(rec.data(), 5, 7, scale)) << scale;
    EXPECT_EQ(picture.rgb(5, 7), 0xFF0000u) << scale;
    EXPECT_EQ(picture.rgb(5 + block - 1, 7 + block - 1), 0xFF0000u) << scale;
    EXPECT_EQ(picture.rgb(5 + block, 7), 0x00FF00u) << scale;
    EXPECT_EQ(picture.rgb(5 + 2 * block - 1, 7 + block - 1), 0x00FF00u) << scale;
    EXPECT_EQ(picture.rgb(5 + 2 * block, 7), GROUND) << scale;
    EXPECT_EQ(picture.rgb(5, 7 + block), GROUND) << scale;
    EXPECT_EQ(picture.rgb(4, 7), GROUND) << scale;
  }
}

TEST_F(IconRecord, LargestRecordFillsA512Block) {
  window_picture big(520, 520, GROUND);
  // Takes over from the fixture's picture as the target. A 64 x 64 record at scale 8 is 512 pixels
  // each way, which leaves 8 columns and 8 rows to show an overrun.
  big.lay_whole();
  const std::vector<uint32_t> red(64 * 64, 0xFF0000FF);
  const std::vector<uint8_t> rec = registered(record(64, 64, red));
  ASSERT_TRUE(icon_draw_record(rec.data(), 0, 0, 8));
  EXPECT_EQ(big.rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(big.rgb(511, 511), 0xFF0000u);
  EXPECT_EQ(big.rgb(512, 511), GROUND);
  EXPECT_EQ(big.rgb(511, 512), GROUND);
}

TEST_F(IconRecord, PlacesLeftOfOrAboveTheBandDropOnlyWhatLiesThere) {
  // Four pixels at scale 2 from x = -3: the first block and half the second are off the band.
  const std::vector<uint8_t> rec =
      registered(record(4, 1, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF}));
  // The blocks cover x -3 to -2, -1 to 0, 1 to 2 and 3 to 4, so green shows at 0, blue at 1 and 2,
  // and red at 3 and 4. In height they cover -1 and 0, so row 0 alone is painted.
  ASSERT_TRUE(icon_draw_record(rec.data(), -3, -1, 2));
  EXPECT_EQ(picture.rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(picture.rgb(1, 0), 0x0000FFu);
  EXPECT_EQ(picture.rgb(4, 0), 0xFF0000u);
  EXPECT_EQ(picture.rgb(5, 0), GROUND);
  EXPECT_EQ(picture.rgb(0, 1), GROUND);
  // Nothing wrapped onto the end of a row.
  EXPECT_EQ(picture.rgb(95, 0), GROUND);
  EXPECT_EQ(picture.rgb(95, 63), GROUND);
}

// Each size case is registered in full, so its size alone can refuse it. In the short ones the
// header asks for more than the range holds: 64 x 64 needs 12 + 16,384 bytes and has 4,108, and 2
// x 2 needs 28 and has 27.
TEST_F(IconRecord, RecordsItMayNotDrawLeaveTheBandAlone) {
  struct refusal {
    const char* why;
    std::vector<uint8_t> bytes;
    uint64_t registered;  // how many of the bytes; 0 for none
  };
  const std::vector<uint32_t> four(4, 0xFF0000FF);
  const refusal cases[] = {
      {"65 x 1", record(65, 1, std::vector<uint32_t>(65, 0xFF0000FF)), 12 + 65 * 4},
      {"1 x 65", record(1, 65, std::vector<uint32_t>(65, 0xFF0000FF)), 12 + 65 * 4},
      {"0 x 1", record(0, 1, {}), 12},
      {"1 x 0", record(1, 0, {}), 12},
      // An app's icon slot: 4,108 bytes, a header that claims 64 x 64.
      {"64 x 64 in 4,108 bytes", record(64, 64, std::vector<uint32_t>(1024, 0xFF0000FF)), 4108},
      {"one byte of the pixels outside", record(2, 2, four), 12 + 16 - 1},
      {"the header cut", record(2, 2, four), 11},
      {"not registered", record(2, 2, four), 0},
      {"another magic", record(2, 2, four, "KSYN"), 12 + 16},
  };
  for (const refusal& c : cases) {
    // Without this, the ranges of earlier cases would still count, and the table would fill up.
    icon_forget_ranges_for_tests();
    if (c.registered != 0) {
      ASSERT_TRUE(icon_register_range(c.bytes.data(), c.registered)) << c.why;
    }
    EXPECT_FALSE(icon_record_drawable(c.bytes.data())) << c.why;
    // The draw must refuse by itself, without the caller having asked icon_record_drawable first.
    EXPECT_FALSE(icon_draw_record(c.bytes.data(), 0, 0, 1)) << c.why;
    EXPECT_EQ(picture.rgb(0, 0), GROUND) << c.why;
  }
  // The same bytes with the whole record registered draw.
  const std::vector<uint8_t> rec = registered(record(2, 2, four));
  EXPECT_TRUE(icon_draw_record(rec.data(), 0, 0, 1));
  EXPECT_EQ(picture.rgb(1, 1), 0xFF0000u);
}

TEST_F(IconRecord, HeaderIsReadOnlyBehindTheMagic) {
  // Neither record is registered: these readers go by the magic alone and do not ask the range
  // table. They take null, but any other address must be readable.
  const std::vector<uint8_t> rec = record(3, 5, std::vector<uint32_t>(15, 0)),
                             other = record(3, 5, std::vector<uint32_t>(15, 0), "ksym");
  EXPECT_TRUE(icon_record_valid(rec.data()));
  EXPECT_EQ(icon_record_width(rec.data()), 3u);
  EXPECT_EQ(icon_record_height(rec.data()), 5u);
  EXPECT_FALSE(icon_record_valid(nullptr));
  EXPECT_EQ(icon_record_width(nullptr), 0u);
  EXPECT_FALSE(icon_record_valid(other.data()));
  EXPECT_EQ(icon_record_width(other.data()), 0u);
  EXPECT_EQ(icon_record_height(other.data()), 0u);
}

TEST_F(IconRecord, WordIsARecordOnlyInsideARegisteredRangeAtTheMagic) {
  // The stranger has the right bytes but no range, and the last one has a range but the wrong
  // magic; both must be turned down.
  const std::vector<uint8_t> first = registered(record(1, 1, {0xFF0000FF})),
                             second = registered(record(2, 1, {0, 0})),
                             stranger = record(1, 1, {0xFF0000FF}),
                             not_ksym = registered(record(1, 1, {0}, "KSYN"));
  // "KS" in the last two bytes of a range: the magic would run past its end.
  std::vector<uint8_t> tail(8, 0);
  std::memcpy(tail.data() + 4, "KSYM", 4);
  // Six of the eight bytes: the magic starts at offset 4 and is whole in memory, so the end of the
  // range is the one thing that rules it out.
  ASSERT_TRUE(icon_register_range(tail.data(), 6));
  const std::pair<uint64_t, bool> cases[] = {
      {0, false},
      {POWER, false},
      {0xF8FF, false},
      {word_of(first.data()), true},
      {word_of(second.data()), true},
      {word_of(first.data() + 1), false},
      {word_of(stranger.data()), false},
      {word_of(not_ksym.data()), false},
      {word_of(tail.data() + 4), false},
  };
  // A code point such as 0xE0AC is no readable address, so the ranges have to be checked before a
  // byte is read through the word.
  for (const auto& [word, is_record] : cases) {
    EXPECT_EQ(icon_is_record(word), is_record) << std::hex << word;
  }
}

TEST_F(IconRecord, RangeTableRefusesNothingAndStopsWhenFull) {
  // One byte for each row and one more, so that every range has an address of its own.
  std::vector<uint8_t> bytes(ICON_MAX_RANGES + 1, 0);
  // A refused range must take no row, or the loop below would run out before its last step.
  EXPECT_FALSE(icon_register_range(nullptr, 16));
  EXPECT_FALSE(icon_register_range(bytes.data(), 0));
  for (uint64_t i = 0; i < ICON_MAX_RANGES; ++i) {
    // Neighbouring ranges must keep a row each; if they were joined, the table would not be full
    // after the loop.
    ASSERT_TRUE(icon_register_range(bytes.data() + i, 1)) << i;
  }
  // A range registered again takes no row; a new one finds none.
  EXPECT_TRUE(icon_register_range(bytes.data(), 1));
  EXPECT_FALSE(icon_register_range(bytes.data() + ICON_MAX_RANGES, 1));
}

// Without a font set and without a host no glyph can be had.
TEST_F(IconRecord, GlyphThatCannotBeHadDrawsNothing) {
  // A glyph cached by an earlier test would be found even without a font.
  tarn::glyph_forget_for_tests();
  EXPECT_EQ(icon_glyph_width(POWER, 16), 0u);
  EXPECT_FALSE(icon_glyph_draw(POWER, 0, 0, 16, 0xFFFFFF));
  EXPECT_FALSE(icon_glyph_centred(POWER, 0, 0, 20, 16, 0xFFFFFF));
  EXPECT_EQ(picture.rgb(8, 8), GROUND);
  tarn::glyph_forget_for_tests();
}

// The demo root's icon font under the emulated host.
class IconGlyph : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    // The old set and its glyphs go first, then the faces are written to the host, and font_init
    // comes last because it reads them.
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    // The set loads nothing without its sans face.
    for (const char* face : {"/lib/sans.ttf", "/lib/icons.ttf"})
      write_file(face, file_bytes(std::string(SM_BINARY_DIR) + "/demo-root" + face), false);
    ASSERT_TRUE(tarn::font_init());
    picture.lay_whole();
  }
  void TearDown() override {
    // Font set and cache outlast the fixture; the test that expects no glyph without a font set
    // depends on this when it runs in the same process.
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    GadraHostTest::TearDown();
  }

  // Refers to the cache's own slot, not to a copy, so it must not be used after the glyphs are
  // forgotten.
  const tarn::glyph_slot& power(uint64_t size) {
    return *tarn::glyph_slot_at(tarn::glyph_lookup(tarn::FAMILY_ICONS, size, POWER));
  }

  // The first and last rows and columns that differ from the ground: {x0, y0, x1, y1}, ends in.
  std::vector<int64_t> ink() const {
    // Starts inside out, so the first inked pixel sets all four ends. A blank picture returns
    // these start values, which no expected position matches.
    std::vector<int64_t> box = {INT64_MAX, INT64_MAX, -1, -1};
    for (uint64_t y = 0; y < picture.height(); ++y) {
      for (uint64_t x = 0; x < picture.width(); ++x) {
        if (picture.rgb(x, y) == GROUND) continue;
        box = {std::min<int64_t>(box[0], x), std::min<int64_t>(box[1], y),
               std::max<int64_t>(box[2], x), std::max<int64_t>(box[3], y)};
      }
    }
    return box;
  }

  // The first row of the bitmap that holds coverage.
  static int64_t first_inked_row(const tarn::glyph_slot& g) {
    // A bitmap may begin with empty rows, which ink() cannot see, so the tests add this row to the
    // place where the bitmap should start. The result is -1 if there is no coverage at all.
    for (uint64_t r = 0; r < g.height; ++r) {
      for (uint64_t c = 0; c < g.width; ++c) {
        if (g.coverage[r * g.width + c] != 0) return static_cast<int64_t>(r);
      }
    }
    return -1;
  }

  window_picture picture{64, 64, GROUND};
};

TEST_F(IconGlyph, PowerSymbolSitsInItsEmBox) {
  constexpr int64_t X = 10, Y = 12, SIZE = 32;
  const tarn::glyph_slot& g = power(SIZE);
  ASSERT_GT(g.width, 0u);
  // The width reported is that of the bitmap, not the pen's advance.
  EXPECT_EQ(icon_glyph_width(POWER, SIZE), g.width);
  ASSERT_TRUE(icon_glyph_draw(POWER, X, Y, SIZE, 0x000000));
  const std::vector<int64_t> box = ink();
  // The pen at (x, y + size): the bitmap's rows start at the baseline minus the top bearing.
  EXPECT_EQ(box[1], Y + SIZE - g.top + first_inked_row(g));
  // Bounds and not equalities, because the outer columns of the bitmap may be empty.
  EXPECT_GE(box[0], X + g.left);
  EXPECT_LE(box[2], X + g.left + static_cast<int64_t>(g.width) - 1);
  // A symbol drawn in an em box stays inside it.
  EXPECT_GE(box[0], X);
  EXPECT_GE(box[1], Y);
  EXPECT_LT(box[2], X + SIZE);
  EXPECT_LT(box[3], Y + SIZE);
  bridge_test::write_gallery(picture, "icons_power_glyph.png");
}

// Here the top of the bitmap is placed, so its top bearing plays no part. The spare height is
// halved and rounded down, 7 giving 3, and a box lower than the bitmap counts as having none to
// spare: h - 4 gives 0, not -2.
TEST_F(IconGlyph, CentredPutsTheBitmapTopHalfTheSpareHeightDown) {
  constexpr int64_t X = 4, Y = 6, SIZE = 16;
  const tarn::glyph_slot& g = power(SIZE);
  const int64_t h = static_cast<int64_t>(g.height);
  // Keeps h - 4 above zero, since the box height is passed on as an unsigned number.
  ASSERT_GT(h, 4);
  // {box height, where the bitmap's top lands below y}
  const std::pair<int64_t, int64_t> cases[] = {{h - 4, 0}, {h, 0}, {h + 6, 3}, {h + 7, 3}, {0, 0}};
  for (const auto& [box_height, down] : cases) {
    // Ink left by the case before could lie higher and would be taken for this one's first row.
    picture.fill(GROUND);
    ASSERT_TRUE(icon_glyph_centred(POWER, X, Y, static_cast<uint64_t>(box_height), SIZE, 0x000000));
    EXPECT_EQ(ink()[1], Y + down + first_inked_row(g)) << box_height;
    EXPECT_GE(ink()[0], X + g.left) << box_height;
  }
}

}  // namespace

// The glyph cache over a scripted host and a scripted provider: keys, fills that must fail, the
// full table, and the text operations' pen arithmetic with kerning.
#include "tarn/text/glyph_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/syscall.h"
#include "host/gate.h"
#include "tarn/text/tests/band_fixture.h"

using namespace tarn;

namespace {

// The scripted host's glyph (every other call goes to the real host): a w x 3 block of full coverage with w = 2 + cp % 5, left 1, top 3,
// advance w + 1 pixels plus size / 256 pixels (so that sizes 15 and 271 differ).
constexpr int64_t HOST_KERN_AV = -64;
uint64_t host_renders = 0;
int64_t host_result_override = 0;  // non-zero: 1801 answers this byte count

// The host call carries the buffer's address as an integer, hence the cast; i counts 8-byte header
// words, and memcpy needs no alignment of the address.
void put_word(uint64_t buffer, uint64_t i, int64_t v) {
  std::memcpy(reinterpret_cast<uint8_t*>(buffer) + i * 8, &v, 8);
}

// The parameter names fit the render call, where a2 is the code point and buffer an address.
// Renders are counted here before the override is looked at, so a refused answer counts too.
int64_t scripted_host(uint64_t nr, uint64_t family, uint64_t size, uint64_t a2, uint64_t buffer,
                      uint64_t capacity, uint64_t) {
  // In the kerning call a2 is the left code point and buffer the right one, not an address. The
  // answer is in 26.6 fixed point, so -64 pulls the pair "AV" together by one pixel.
  if (nr == CALL_GLYPH_KERNING) return (a2 == 'A' && buffer == 'V') ? HOST_KERN_AV : 0;
  if (nr != CALL_GLYPH_RENDER) return host::host_entry(nr, family, size, a2, buffer, capacity, 0);
  host_renders++;
  const uint64_t cp = a2;
  const int64_t w = cp == ' ' ? 0 : 2 + static_cast<int64_t>(cp % 5);
  const int64_t h = cp == ' ' ? 0 : 3;
  put_word(buffer, GLYPH_WIDTH, w);
  put_word(buffer, GLYPH_HEIGHT, h);
  put_word(buffer, GLYPH_LEFT, 1);
  put_word(buffer, GLYPH_TOP, 3);
  // For 'A', 65 % 5 = 0 gives w = 2: at size 15 the advance is 3 * 64 = 192, at size 271 it is 4 *
  // 64 = 256.
  put_word(buffer, GLYPH_ADVANCE, (w + 1 + static_cast<int64_t>(size / 256)) * 64);
  put_word(buffer, GLYPH_BYTES, w * h);
  std::memset(reinterpret_cast<uint8_t*>(buffer) + GLYPH_BITMAP_HEADER_BYTES, 255,
              static_cast<size_t>(w * h));
  (void)family;
  (void)capacity;
  // The override replaces just the returned count; the header and coverage written above stay well
  // formed, so a caller can tell the answer is bad only by comparing the two.
  if (host_result_override != 0) return host_result_override;
  return static_cast<int64_t>(GLYPH_BITMAP_HEADER_BYTES) + w * h;
}

// The scripted provider answers with a fixed byte count and header, or 0 to pass to the host.
struct provider_script {
  int64_t result;
  int64_t width, height;
};
provider_script script{0, 0, 0};
uint64_t provider_renders = 0;

int64_t scripted_render(uint64_t, uint64_t, uint64_t, uint8_t* buffer, uint64_t capacity,
                        glyph_render_hook*) {
  provider_renders++;
  if (script.result == 0) return 0;
  const int64_t words[6] = {script.width, script.height, 0, 5, 10 * 64, script.width * script.height};
  std::memcpy(buffer, words, sizeof(words));
  // Filled up to capacity, not to width * height, so a script claiming 41 x 50 = 2050 coverage
  // bytes still stays inside the buffer. The capacity must cover the 48 header bytes, or the
  // unsigned subtraction wraps.
  std::memset(buffer + GLYPH_BITMAP_HEADER_BYTES, 9, capacity - GLYPH_BITMAP_HEADER_BYTES);
  return script.result;
}
int64_t scripted_kerning(uint64_t, uint64_t, uint64_t left, uint64_t right, glyph_kerning_hook*) {
  return left == 'T' && right == 'o' ? -2 * 64 - 32 : 0;
}
glyph_render_hook render_cell{scripted_render};
glyph_kerning_hook kerning_cell{scripted_kerning};

// Puts scripted_host in place of the host entry for one test and restores the saved entry
// afterwards. The script, override and counters are globals that outlive a test, so SetUp resets
// them along with the cache.
class GlyphCache : public band_test::BandTest {
 protected:
  void SetUp() override {
    BandTest::SetUp();
    host::install();
    previous = base::sys_install_host_entry(scripted_host);
    glyph_forget_for_tests();
    host_renders = 0;
    provider_renders = 0;
    host_result_override = 0;
    script = {0, 0, 0};
  }
  void TearDown() override {
    glyph_forget_for_tests();
    base::sys_install_host_entry(previous);
    BandTest::TearDown();
  }
  base::host_entry_fn previous = nullptr;
};

// The scripted host's advance in whole pixels for sizes below 256, where size / 256 adds nothing:
// 'A' is 3, 'V' and 'o' are 4, 'T' is 7.
int64_t advance_px(uint64_t cp) { return cp == ' ' ? 1 : 3 + static_cast<int64_t>(cp % 5); }

// 271 is 256 + 15, so its low byte equals that of size 15; a key holding just eight bits of the
// size would mix the two glyphs up.
TEST_F(GlyphCache, KeyKeepsTheWholeSize) {
  const uint64_t key = glyph_key(0, 15, 'A');
  EXPECT_EQ(key >> 63, 1u);
  EXPECT_EQ((key >> 24) & 0xFF, 15u);
  EXPECT_EQ(key & 0xFFFFFF, 0x41u);
  EXPECT_NE(glyph_key(0, 271, 'A'), key);
  EXPECT_NE(glyph_key(1, 15, 'A'), key);
  // Size 271 is its own glyph: the scripted host gives it a wider advance.
  const int64_t small = glyph_lookup(0, 15, 'A');
  const int64_t large = glyph_lookup(0, 271, 'A');
  ASSERT_GE(small, 0);
  ASSERT_GE(large, 0);
  EXPECT_NE(small, large);
  EXPECT_EQ(glyph_slot_at(large)->advance - glyph_slot_at(small)->advance, 64);
}

TEST_F(GlyphCache, BadRenderResultsFailTheFillAndAreRetried) {
  glyph_set_provider(&render_cell, &kerning_cell);
  struct bad_case {
    const char* name;
    provider_script answer;
  };
  // In turn: 40 is less than the 48-byte header; 87 is one short of the 88 that 10 x 4 needs; the
  // last two counts agree with their headers but break a limit. The host repeats the count over
  // its own 2 x 3 header for 'x', which needs 54, so it matches in no case.
  const bad_case cases[] = {
      {"40 bytes", {40, 0, 0}},
      {"10 wide with too few coverage bytes", {48 + 10 * 4 - 1, 10, 4}},
      {"a side above 256", {48 + 257, 257, 1}},
      {"more bytes than the render buffer", {48 + 41 * 50, 41, 50}},
  };
  for (const bad_case& c : cases) {
    script = c.answer;
    host_result_override = c.answer.result;  // the host, asked next, is no better
    EXPECT_EQ(glyph_lookup(0, 15, 'x'), -1) << c.name;
    const uint64_t before = provider_renders;
    EXPECT_EQ(glyph_lookup(0, 15, 'x'), -1) << c.name;
    EXPECT_EQ(provider_renders, before + 1) << c.name << ": a failed fill leaves the slot empty";
  }
  host_result_override = 0;
  script = {48 + 2000, 40, 50};
  EXPECT_GE(glyph_lookup(0, 15, 'x'), 0) << "2000 coverage bytes still fit";
}

// The script's result is 0 here, so the provider is counted, declines, and the host draws the
// glyph.
TEST_F(GlyphCache, ProviderRefusalAsksTheHost) {
  glyph_set_provider(&render_cell, &kerning_cell);
  const int64_t slot = glyph_lookup(3, 15, 'B');
  ASSERT_GE(slot, 0);
  EXPECT_EQ(provider_renders, 1u);
  EXPECT_EQ(host_renders, 1u);
  EXPECT_EQ(glyph_lookup(3, 15, 'B'), slot);
  EXPECT_EQ(host_renders, 1u) << "a cached glyph is not rendered again";
}

TEST_F(GlyphCache, FullTableSkipsNewGlyphsWithoutAdvance) {
  for (uint64_t cp = 0x100; cp < 0x100 + GLYPH_SLOTS; cp++) ASSERT_GE(glyph_lookup(0, 15, cp), 0);
  EXPECT_EQ(glyph_lookup(0, 15, 'A'), -1);
  // The literal is split because 'A' is a hex digit and would otherwise be read as part of the
  // \x80 escape.
  const char text[] = "\xC4\x80" "A" "\xC4\x80";  // U+0100, 'A', U+0100
  EXPECT_EQ(glyph_text_width(0, 15, text, 5), 2 * advance_px(0x100));
  EXPECT_EQ(glyph_draw_text(0, 15, 10, 20, text, 5, 0xFFFFFF), 10 + 2 * advance_px(0x100));
  EXPECT_EQ(at(10 + 1, 18), 0xFFFFFFu) << "cached glyphs still draw";
}

// The advances are 3, 4 and 4 and the kerning between 'A' and 'V' is -1, so the text is 10 wide
// and the carets stand at 0, 2, 6 and 10; an offset past the end gives the end.
TEST_F(GlyphCache, PenArithmeticWithKerning) {
  const std::string text = "AVo";
  const int64_t a = advance_px('A'), v = advance_px('V'), o = advance_px('o');
  EXPECT_EQ(glyph_text_width(0, 15, text.data(), text.size()), a - 1 + v + o);
  struct caret_case {
    uint64_t offset;
    int64_t x;
  };
  // The kerning before the character at the offset belongs to the caret.
  const caret_case carets[] = {{0, 0}, {1, a - 1}, {2, a - 1 + v}, {3, a - 1 + v + o}, {9, a - 1 + v + o}};
  for (const caret_case& c : carets) {
    EXPECT_EQ(glyph_caret_x(0, 15, text.data(), text.size(), c.offset), c.x) << c.offset;
  }
  struct index_case {
    int64_t x;
    uint64_t index;
  };
  // 'A' keeps its full advance of 3 for hit testing: x = 2 still belongs to it, although the
  // kerned caret before 'V' is at 2, and x = 3 is the first to give 'V'.
  const index_case indexes[] = {{0, 0}, {a - 1, 0}, {a, 1}, {a - 1 + v, 2}, {1000, 3}, {-5, 0}};
  for (const index_case& c : indexes) {
    EXPECT_EQ(glyph_index_at_x(0, 15, text.data(), text.size(), c.x), c.index) << c.x;
  }
}

TEST_F(GlyphCache, ProviderKerningIsUsedAsReturned) {
  // The provider declines to render, so the advances are the host's and only the kerning is its
  // own: 448 + 256 - 160 = 544, which is 8.5 pixels and is reported as 8.
  glyph_set_provider(&render_cell, &kerning_cell);
  const std::string text = "To";
  // Kerning of -2.5 px in 26.6: the pen, not each glyph, is rounded.
  EXPECT_EQ(glyph_text_width(0, 15, text.data(), 2), (advance_px('T') * 64 + advance_px('o') * 64 - 160) >> 6);
}

TEST_F(GlyphCache, TextEndsAtNulAndDrawsNothingBeforeIt) {
  const char text[] = "\0AB";
  EXPECT_EQ(glyph_draw_text(0, 15, 7, 20, text, 3, 0xFFFFFF), 7);
  for (uint32_t p : pixels) ASSERT_EQ(p, 0u);
  EXPECT_EQ(glyph_text_width(0, 15, "A\0B", 3), advance_px('A'));
  // An x far to the right yields the index of the NUL, not the length of 3 passed in.
  EXPECT_EQ(glyph_index_at_x(0, 15, "A\0B", 3, 100), 1u);
}

TEST_F(GlyphCache, DrawBlendsCoverageAtBaselineMinusTop) {
  const int64_t slot = glyph_lookup(0, 15, 'A');  // 'A' % 5 = 0: 2 x 3 at left 1, top 3
  ASSERT_GE(slot, 0);
  // The pen at 4 plus left 1 starts at column 5, and baseline 10 minus top 3 at row 7, so columns
  // 5 to 6 and rows 7 to 9 are covered; (7, 9) and (5, 10) lie just outside.
  glyph_draw(slot, 4, 10, 0x123456);
  EXPECT_EQ(at(5, 7), 0x123456u);
  EXPECT_EQ(at(6, 9), 0x123456u);
  EXPECT_EQ(at(7, 9), 0u);
  EXPECT_EQ(at(5, 10), 0u);
  // Rows and columns at negative coordinates are skipped, not wrapped.
  use_band(64, 64, 0, 0);
  // The block now spans columns -1 to 0 and rows -2 to 0, leaving (0, 0) as its one visible pixel.
  glyph_draw(slot, -2, 1, 0xFFFFFF);
  EXPECT_EQ(at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(63, 63), 0u);
}

TEST_F(GlyphCache, MetricsFromTheGlyphs) {
  EXPECT_EQ(glyph_ascent(0, 15), 3);
  EXPECT_EQ(glyph_line_height(15), 18);
  EXPECT_EQ(glyph_digit_width(15), advance_px('0'));
  // A count of 40 is below the header size, so the fills fail and both metrics below fall back to
  // the size, 16.
  host_result_override = 40;
  glyph_forget_for_tests();
  EXPECT_EQ(glyph_ascent(0, 16), 16) << "the size when 'l' cannot be had";
  EXPECT_EQ(glyph_digit_width(16), 16);
}

TEST_F(GlyphCache, ArenaAlignsAndRefusesOversizedBlocks) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(glyph_arena_alloc(5));
  const uintptr_t b = reinterpret_cast<uintptr_t>(glyph_arena_alloc(1));
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a % 16, 0u);
  EXPECT_EQ(b - a, 16u);
  EXPECT_EQ(glyph_arena_alloc(GLYPH_ARENA_CHUNK + 1), nullptr);
  // A block of exactly one chunk is granted even though the two small blocks were taken before it.
  EXPECT_NE(glyph_arena_alloc(GLYPH_ARENA_CHUNK), nullptr);
}

}  // namespace

// The reader on small built fonts: what parses and what fails, the bounds-safe reads, the table
// directory, the cmap ranking and formats, the missing-glyph hook and advances.
#include <gtest/gtest.h>

#include <cstring>

#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_outline.h"
#include "ttf_test_font.h"

using namespace tarn;
using namespace ttf_test;

namespace {

// Builds small fonts in memory, parses them and checks what the reader returns, down to single
// bytes. Most tests go through parsed_font, which owns both the bytes and the record that points
// into them, so the bytes must outlive each use of the record and a copy would still point at the
// first one's bytes. required_tables supplies a font with outlines but no cmap; with and without
// add or remove tables to make each variant. Character tests then follow a code point through the
// chosen cmap subtable, the cache for codes below 256, and last the missing-glyph hook.
struct parsed_font {
  bytes data;
  ttf_font font;
  bool ok;
  explicit parsed_font(bytes d) : data(std::move(d)) {
    ttf_init(&font);
    ok = ttf_parse(&font, data.data(), data.size());
  }
};

// Glyph 0 is empty and glyph 1 a triangle. The counts of 2 in hhea and maxp must agree with the
// two advances and two glyphs, and head must stay first because a test replaces t[0].
std::vector<table> required_tables() {
  auto [loca, glyf] = loca_glyf({bytes{}, simple_glyph({{{0, 0, true}, {10, 0, true}, {10, 10, true}}})}, false);
  return {{"head", head_table()},         {"hhea", hhea_table(1900, -500, 67, 2)},
          {"maxp", maxp_table(2)},         {"hmtx", hmtx_table({500, 600})},
          {"loca", loca},                  {"glyf", glyf}};
}

std::vector<table> without(std::vector<table> t, const std::string& tag) {
  std::erase_if(t, [&](const table& x) { return x.tag == tag; });
  return t;
}

// The extra table goes at the end, which the test of records past the end of the file depends on.
std::vector<table> with(std::vector<table> t, table extra) {
  t.push_back(std::move(extra));
  return t;
}

TEST(TtfParse, AcceptsAndRejectsByStructure) {
  struct tcase {
    const char* name;
    bytes data;
    bool ok;
  };
  const bytes sane = sfnt(required_tables());
  // Outlines need glyf and loca together, but with a CBDT table either or both may be absent.
  // Eleven bytes is one short of the 12-byte file header.
  const tcase cases[] = {
      {"whole font", sane, true},
      {"'true' version tag", sfnt(required_tables(), 0x74727565), true},
      {"11 bytes", bytes(sane.begin(), sane.begin() + 11), false},
      {"CFF flavour", sfnt(required_tables(), 0x4F54544F), false},
      {"collection", sfnt(required_tables(), 0x74746366), false},
      {"no head", sfnt(without(required_tables(), "head")), false},
      {"no hhea", sfnt(without(required_tables(), "hhea")), false},
      {"no maxp", sfnt(without(required_tables(), "maxp")), false},
      {"no hmtx", sfnt(without(required_tables(), "hmtx")), false},
      {"glyf without loca", sfnt(without(required_tables(), "loca")), false},
      {"loca without glyf", sfnt(without(required_tables(), "glyf")), false},
      {"glyf without loca, with CBDT", sfnt(with(without(required_tables(), "loca"), {"CBDT", bytes(8)})), true},
      {"neither, with CBDT", sfnt(with(without(without(required_tables(), "loca"), "glyf"), {"CBDT", bytes(8)})), true},
  };
  for (const tcase& c : cases) {
    parsed_font f(c.data);
    EXPECT_EQ(f.ok, c.ok) << c.name;
    EXPECT_EQ(f.font.parsed, c.ok ? 1u : 0u) << c.name;
    // The bounds tests depend on this: they parse six bytes, let that fail, and then read through
    // the same record.
    EXPECT_EQ(f.font.data, f.data.data()) << c.name << ": data kept even on failure";
    EXPECT_EQ(f.font.length, f.data.size()) << c.name;
  }
}

TEST(TtfParse, BitmapFontHasMetricsButNoOutlines) {
  parsed_font f(sfnt(with(without(required_tables(), "loca"), {"CBDT", bytes(8)})));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.font.loca_length, 0u);
  // The glyf table is still in the file, but without loca it cannot be indexed, so its length
  // reads as 0 as well.
  EXPECT_EQ(f.font.glyf_length, 0u);
  EXPECT_EQ(ttf_advance(&f.font, 1), 600u);
  EXPECT_FALSE(ttf_glyph_location(&f.font, 1).found);
  EXPECT_FALSE(ttf_glyph_bbox(&f.font, 1).found);
}

TEST(TtfParse, ReadsHeaderFieldsAndDefaults) {
  ttf_font fresh;
  ttf_init(&fresh);
  EXPECT_EQ(ttf_units_per_em(&fresh), 1000u);
  EXPECT_EQ(ttf_ascender(&fresh), 800);
  EXPECT_EQ(ttf_descender(&fresh), 200);
  EXPECT_EQ(fresh.parsed, 0u);
  EXPECT_EQ(fresh.hook_set, 0u);
  ASSERT_NE(fresh.missing_glyph, nullptr);
  // A fresh record already points at a hook, one that finds nothing, so hook_set rather than a
  // null pointer tells whether a caller supplied one.
  EXPECT_EQ(fresh.missing_glyph->fn, &ttf_no_glyph);

  parsed_font f(sfnt(required_tables()));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(ttf_units_per_em(&f.font), 2048u);
  EXPECT_EQ(ttf_ascender(&f.font), 1900);
  // The file stores -500; the reader returns the depth below the baseline as a positive number,
  // like the default 200.
  EXPECT_EQ(ttf_descender(&f.font), 500);
  EXPECT_EQ(f.font.line_gap, 67);
  EXPECT_EQ(f.font.glyph_count, 2u);
  EXPECT_EQ(f.font.hmetric_count, 2u);
  EXPECT_EQ(f.font.cmap_subtable, 0u) << "no cmap table";
  EXPECT_EQ(ttf_glyph_index(&f.font, 'A'), 0u);

  std::vector<table> t = required_tables();
  // Entry 0 is the head table. Its units per em of 0 must not get through, since scaling to pixels
  // divides by that value.
  t[0].data = head_table(0);
  parsed_font zero(sfnt(t));
  ASSERT_TRUE(zero.ok);
  EXPECT_EQ(ttf_units_per_em(&zero.font), 1000u) << "units per em 0 reads as 1000";
}

TEST(TtfRead, BytesPastTheEndReadAsZero) {
  const uint8_t raw[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xFE};
  ttf_font f;
  ttf_init(&f);
  ttf_parse(&f, raw, sizeof raw);  // fails (too short) but keeps the bytes
  struct tcase {
    const char* name;
    uint32_t got, want;
  };
  // Missing bytes count as zero one by one: a 16-bit read at 5 finds 0xFE and then nothing, giving
  // 0xFE00. Near 2^64 the offset of a later byte would wrap to the start of the data, so a 16-bit
  // read at the top offset could give 0x0012 instead of 0.
  const tcase cases[] = {
      {"u8 inside", ttf_u8(&f, 5), 0xFE},
      {"u8 at length", ttf_u8(&f, 6), 0},
      {"u8 far out", ttf_u8(&f, ~uint64_t{0}), 0},
      {"u16 inside", ttf_u16(&f, 0), 0x1234},
      {"u16 straddling", ttf_u16(&f, 5), 0xFE00},
      {"u16 near 2^64", ttf_u16(&f, ~uint64_t{0}), 0},
      {"u32 inside", ttf_u32(&f, 2), 0x56789AFE},
      {"u32 at length - 2", ttf_u32(&f, 4), 0x9AFE0000},
      {"u32 at length - 1", ttf_u32(&f, 5), 0xFE000000},
      {"u32 near 2^64", ttf_u32(&f, ~uint64_t{0} - 1), 0},
      {"s16 negative", static_cast<uint32_t>(ttf_s16(&f, 4)), static_cast<uint32_t>(0x9AFE - 65536)},
      {"s16 positive", static_cast<uint32_t>(ttf_s16(&f, 0)), 0x1234},
  };
  for (const tcase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TtfDirectory, FirstRecordOfATagDecides) {
  bytes file = sfnt(with(required_tables(), {"kern", kern_table({})}));
  parsed_font f(file);
  ASSERT_TRUE(f.ok);
  EXPECT_TRUE(ttf_find_table(&f.font, "kern").found);
  EXPECT_FALSE(ttf_find_table(&f.font, "GPOS").found);

  // A record whose offset is the data length hides a later record of the same tag.
  writer w;
  // The 12-byte header and two 16-byte records put the data at 44, and its four bytes end the file
  // at 48. The first record points at 48, just past the last byte, while the second is good; the
  // search must stop at the first.
  w.u32(0x00010000).u16(2).u16(0).u16(0).u16(0);
  w.tag("abcd").u32(0).u32(44 + 4).u32(4);
  w.tag("abcd").u32(0).u32(44).u32(4);
  w.u32(0xDEADBEEF);
  parsed_font raw(w.b);
  raw.font.parsed = 1;  // the directory walk alone, on a file that is not a whole font
  const ttf_table t = ttf_find_table(&raw.font, "abcd");
  EXPECT_FALSE(t.found);
  raw.font.parsed = 0;
  EXPECT_FALSE(ttf_find_table(&raw.font, "abcd").found) << "unparsed font";
}

// Every subtable maps 'A' to its own glyph: 10 + its position.
bytes subtable_for(uint32_t format, uint32_t glyph) {
  switch (format) {
    case 0: return cmap_format0({{'A', glyph}});
    // The delta is added to the character code, so glyph 11 for 'A' (65) needs -54.
    case 4: return cmap_format4({{'A', 'A', static_cast<int32_t>(glyph) - 'A'}});
    case 6: return cmap_format6('A', {glyph});
    default: return cmap_format12({{'A', 'A', glyph}});
  }
}

TEST(TtfCmap, SubtableRanking) {
  struct rec {
    uint32_t platform, encoding, format;
  };
  struct tcase {
    const char* name;
    std::vector<rec> records;
    uint32_t want;  // glyph of 'A': 10 + index of the winner, 0 for none
  };
  // Together the cases fix one order: (3,10) format 12, (0,4) format 12, then (3,1) and (0,3)
  // format 4 as equals, then (3,0) in any format, then (1,0) format 0. On a tie the earlier record
  // stays. A record of rank 0 is not chosen even when it is the only one, and the font then maps
  // nothing.
  const tcase cases[] = {
      {"(1,0) format 0 loses to (3,1) format 4", {{1, 0, 0}, {3, 1, 4}}, 11},
      {"(3,10) format 12 beats an earlier (3,1) format 4", {{3, 1, 4}, {3, 10, 12}}, 11},
      {"two (3,1) format 4: the first", {{3, 1, 4}, {3, 1, 4}}, 10},
      {"(3,1) format 12 alone is never chosen", {{3, 1, 12}}, 0},
      {"(0,3) and (3,1) format 4 tie: the first", {{0, 3, 4}, {3, 1, 4}}, 10},
      {"(0,4) format 12 beats (3,1) format 4", {{3, 1, 4}, {0, 4, 12}}, 11},
      {"(3,10) format 12 beats (0,4) format 12", {{0, 4, 12}, {3, 10, 12}}, 11},
      {"(3,0) symbol of any format", {{1, 0, 0}, {3, 0, 6}}, 11},
      {"(3,0) loses to (0,3) format 4", {{3, 0, 4}, {0, 3, 4}}, 11},
      {"(3,10) format 4 ranks 0", {{3, 10, 4}}, 0},
      {"(0,3) format 6 ranks 0", {{0, 3, 6}}, 0},
  };
  for (const tcase& c : cases) {
    std::vector<cmap_record> recs;
    for (size_t i = 0; i < c.records.size(); ++i) {
      const rec& r = c.records[i];
      recs.push_back({r.platform, r.encoding, subtable_for(r.format, static_cast<uint32_t>(10 + i))});
    }
    parsed_font f(sfnt(with(required_tables(), {"cmap", cmap_table(recs)})));
    ASSERT_TRUE(f.ok) << c.name;
    EXPECT_EQ(ttf_cmap_lookup(&f.font, 'A'), c.want) << c.name;
    // Offset 0 is where the file header lies, so it can stand for no subtable.
    EXPECT_EQ(f.font.cmap_subtable != 0, c.want != 0) << c.name;
  }
}

// A cmap at the end of the file that claims 65,535 encoding records holds one: the records its
// count runs past the end are not read, where as zeros they were (0, 0) records pointing at the
// cmap header, whose version field, were it 12, ranked them above the real (3,1) subtable.
TEST(TtfCmapChoice, RecordsPastTheEndAreNotThere) {
  writer cmap;
  cmap.add(cmap_table({{3, 1, subtable_for(4, 10)}}));
  cmap.put_u16(0, 12);
  cmap.put_u16(2, 65535);
  parsed_font f(sfnt(with(required_tables(), {"cmap", cmap.b})));
  ASSERT_TRUE(f.ok);
  // A 4-byte cmap header and one 8-byte record put the subtable at 12 within the table. Counting
  // back from the file's end works only while cmap is the last table.
  EXPECT_EQ(f.font.cmap_subtable, f.font.length - cmap.size() + 12) << "the (3,1) record's subtable";
  EXPECT_EQ(ttf_cmap_lookup(&f.font, 'A'), 10u);
}

struct lookup_case {
  uint32_t cp, want;
};

void expect_lookups(const char* name, const bytes& subtable, const std::vector<lookup_case>& cases) {
  // The (3,0) record is accepted with any format, so each format under test is sure to be the
  // chosen subtable. No hook is set, so both lookups must give the same answer.
  parsed_font f(sfnt(with(required_tables(), {"cmap", cmap_table({{3, 0, subtable}})})));
  ASSERT_TRUE(f.ok) << name;
  for (const lookup_case& c : cases) {
    EXPECT_EQ(ttf_cmap_lookup(&f.font, c.cp), c.want) << name << " U+" << std::hex << c.cp;
    EXPECT_EQ(ttf_glyph_index(&f.font, c.cp), c.want) << name << " U+" << std::hex << c.cp;
  }
}

TEST(TtfCmap, Format0) {
  // Cut to eight bits, 256 would come out as 3, the glyph of code 0; it has to be missing instead.
  expect_lookups("format 0", cmap_format0({{0, 3}, {'a', 7}, {255, 9}}),
                 {{0, 3}, {'a', 7}, {'b', 0}, {255, 9}, {256, 0}, {0x10041, 0}});
}

TEST(TtfCmap, Format4) {
  const bytes sub = cmap_format4({
      {0x20, 0x7E, -29},                    // plain delta
      {0x100, 0x102, 0, {40, 0, 42}},        // through the glyph array; 0 stays missing
      {0x200, 0x200, 65535 - 0x200 + 5},    // delta wraps modulo 65536
      {0x300, 0x301, 100, {65500, 65535}},  // array value plus delta wraps
  });
  // For 0x200 the sum is 65540, which wraps to 4. At 0x300 the array value 65500 plus 100 wraps to
  // 64, and at 0x301 65535 plus 100 wraps to 99. 0x10020 must miss: its low 16 bits alone are
  // 0x20, which maps to 3.
  expect_lookups("format 4", sub,
                 {{0x1F, 0}, {0x20, 3}, {'A', 'A' - 29}, {0x7E, 0x7E - 29}, {0x7F, 0}, {0xFF, 0},
                  {0x100, 40}, {0x101, 0}, {0x102, 42}, {0x103, 0}, {0x200, 4}, {0x300, 64},
                  {0x301, 99}, {0xFFFE, 0}, {0x10020, 0}});
}

TEST(TtfCmap, Format6) {
  // 0x402 lies inside the range but its entry is 0, so it is as missing as the codes on either
  // side of the range.
  expect_lookups("format 6", cmap_format6(0x400, {5, 6, 0, 8}),
                 {{0x3FF, 0}, {0x400, 5}, {0x401, 6}, {0x402, 0}, {0x403, 8}, {0x404, 0}});
}

TEST(TtfCmap, Format12) {
  // The last group claims to run to 0xFFFFFFFF. Inside Unicode it counts up from its start, so
  // 0x10FFFF is 15 past 0x10FFF0 and gives 7 + 15 = 22.
  const bytes sub = cmap_format12({{0x41, 0x43, 1}, {0x1F600, 0x1F602, 50}, {0x10FFF0, 0xFFFFFFFF, 7}});
  expect_lookups("format 12", sub,
                 {{0x40, 0}, {0x41, 1}, {0x43, 3}, {0x44, 0}, {0x1F5FF, 0}, {0x1F600, 50},
                  {0x1F602, 52}, {0x1F603, 0}, {0x10FFFF, 22},
                  // above the last code point nothing maps, whatever the groups say
                  {0x110000, 0}, {0xFFFFFFFF, 0}});
}

TEST(TtfCmap, OtherFormatsMapNothing) {
  writer w;
  w.u16(2).u16(8).u16(0).u16(0);
  expect_lookups("format 2", w.b, {{'A', 0}, {0x4E00, 0}});
}

TEST(TtfCmap, LowIdsMatchTheSubtable) {
  // The range crosses 256, so the cache is filled from 0x20 to its last slot, 0x20 giving glyph 1
  // and 255 giving 224. The font has only two glyphs: a cmap answer is not checked against the
  // glyph count.
  parsed_font f(make_font({.glyphs = {bytes{}, bytes{}}, .cmap = {{0x20, 0x120, -0x1F}}}));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.font.low_ids_valid, 1u);
  for (uint32_t cp = 0; cp < 256; ++cp) {
    EXPECT_EQ(f.font.low_ids[cp], cp >= 0x20 ? cp - 0x1F : 0u) << cp;
  }
  f.font.low_ids[uint32_t{'A'}] = 999;  // the cache, not the subtable, answers below 256
  EXPECT_EQ(ttf_cmap_lookup(&f.font, 'A'), 999u);
  // With the flag cleared the altered slot is ignored and the subtable answers again: 65 - 31 =
  // 34.
  f.font.low_ids_valid = 0;
  EXPECT_EQ(ttf_cmap_lookup(&f.font, 'A'), 'A' - 0x1Fu);
}

struct counting_hook {
  // This must stay the first member, because count_hook receives a pointer to it and casts that to
  // the whole struct.
  ttf_missing_glyph_hook cell;
  uint32_t calls = 0;
  uint32_t last_cp = 0, last_upem = 0;
};

uint32_t count_hook(uint32_t cp, uint32_t upem, ttf_missing_glyph_hook* cell) {
  auto* h = reinterpret_cast<counting_hook*>(cell);
  ++h->calls;
  h->last_cp = cp;
  h->last_upem = upem;
  // The id names glyph 5 of the first fallback font. No such font is attached in the test that
  // uses it, and ttf_glyph_index still hands the id on unchanged.
  return 0x01000005;
}

TEST(TtfCmap, MissingGlyphHook) {
  parsed_font f(make_font({.glyphs = {bytes{}, bytes{}}, .cmap = {{'B', 'B', 1 - 'B'}}}));
  ASSERT_TRUE(f.ok);
  counting_hook hook{{count_hook}};
  EXPECT_EQ(ttf_glyph_index(&f.font, 0xA0), 0u) << "no hook before ttf_set_fallbacks";
  ttf_set_fallbacks(&f.font, nullptr, nullptr, &hook.cell);
  EXPECT_EQ(f.font.hook_set, 1u);
  struct tcase {
    uint32_t cp, want, calls;
  };
  // The rows run in order against one hook, so the calls column is a running total. 0x9F and 0xA0
  // stand on the two sides of the limit from which the hook is asked.
  const tcase cases[] = {
      {'A', 0, 0},                // below U+00A0: never asked
      {0x9F, 0, 0},
      {'B', 1, 0},                // mapped: not asked
      {0xA0, 0x01000005, 1},
      {0x4E00, 0x01000005, 2},
      {0x110000, 0, 2},           // beyond Unicode: glyph 0 without asking
  };
  for (const tcase& c : cases) {
    EXPECT_EQ(ttf_glyph_index(&f.font, c.cp), c.want) << std::hex << c.cp;
    EXPECT_EQ(hook.calls, c.calls) << std::hex << c.cp;
  }
  EXPECT_EQ(hook.last_cp, 0x4E00u);
  EXPECT_EQ(hook.last_upem, 2048u);
  EXPECT_EQ(ttf_cmap_lookup(&f.font, 0xA0), 0u) << "the subtable alone";
}

TEST(TtfAdvance, MetricsAndFallbacks) {
  // Four glyphs share two stored metrics, 100 and 200, so glyph 2 and those after it repeat the
  // last advance.
  parsed_font f(make_font({.glyphs = {bytes{}, bytes{}, bytes{}, bytes{}}, .metrics = 2}));
  parsed_font fb(make_font({.glyphs = {bytes{}, bytes{}, bytes{}}}));
  ASSERT_TRUE(f.ok && fb.ok);
  ttf_font unparsed;
  ttf_init(&unparsed);
  struct tcase {
    const char* name;
    uint32_t got, want;
  };
  // The cases are built anew on each call, so the same rows are read before and after the fallback
  // is attached and only the row with top byte 1 changes, from 0 to 300.
  const auto run = [&](const char* phase) {
    const bool with_fallback = f.font.fallback1 != nullptr;
    const tcase cases[] = {
        {"first metric", ttf_advance(&f.font, 0), 100},
        {"last metric", ttf_advance(&f.font, 1), 200},
        {"beyond the metric count: the last", ttf_advance(&f.font, 3), 200},
        {"beyond the glyph count too", ttf_advance(&f.font, 0xFFFFFF), 200},
        {"top byte 1", ttf_advance(&f.font, 0x01000002), with_fallback ? 300u : 0u},
        {"top byte 2 without font", ttf_advance(&f.font, 0x02000002), 0},
        {"top byte 3", ttf_advance(&f.font, 0x03000001), 0},
        {"unparsed font", ttf_advance(&unparsed, 1), 0},
    };
    for (const tcase& c : cases) EXPECT_EQ(c.got, c.want) << phase << ": " << c.name;
  };
  run("no fallbacks");
  ttf_set_fallbacks(&f.font, &fb.font, nullptr, nullptr);
  // The top byte alone selects the font, even with glyph number 0 below it. An id with top byte 0
  // belongs to the font itself and so has no fallback font.
  EXPECT_EQ(ttf_fallback_font(&f.font, 0x01000000), &fb.font);
  EXPECT_EQ(ttf_fallback_font(&f.font, 0x02000000), nullptr);
  EXPECT_EQ(ttf_fallback_font(&f.font, 0x00000001), nullptr);
  run("fallback 1 set");
}

// A record parsed a second time keeps nothing of the first font's optional tables.
TEST(TtfParse, ReparseForgetsOptionalTables) {
  parsed_font rich(make_font({.glyphs = {bytes{}, bytes{}},
                              .cmap = {{'A', 'A', 1 - 'A'}},
                              .extra = {{"kern", kern_table({kern_subtable(1, {{1, 1, -50}})})}}}));
  ASSERT_TRUE(rich.ok);
  ASSERT_NE(rich.font.kern_length, 0u);
  const bytes plain = sfnt(required_tables());
  // There is no ttf_init between the two parses, so ttf_parse itself has to clear what the first
  // font left behind.
  ASSERT_TRUE(ttf_parse(&rich.font, plain.data(), plain.size()));
  EXPECT_EQ(rich.font.kern_length, 0u);
  EXPECT_EQ(rich.font.cmap_subtable, 0u);
  // In the first font 'A' was glyph 1; a stale cache for codes below 256 would still answer 1
  // here.
  EXPECT_EQ(ttf_glyph_index(&rich.font, 'A'), 0u);
}

}  // namespace

// The mapped decoding of simple glyphs (the raster's, and that of sinks without a `simple`
// callback) against the word decoding kept as its reference: the exact sequence of segments, bit
// for bit, and the result, with both builds of the point mapping, over every glyph of four DejaVu
// fonts under seeded random transforms, over corrupted copies of their glyphs, over fonts cut short
// inside a glyph, and over scratch sizes around the point where the mapped layout no longer fits.
// A third run draws through the raster entry and compares the cells with the reference's segments
// drawn into another raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "tarn/text/coverage_raster.h"
#include "tarn/text/tests/font_root.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_outline.h"

using namespace tarn;

namespace {

constexpr uint64_t SCRATCH_BYTES = 65536;
const char* const FONTS[] = {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"};

// Every call as its kind and the bits of its doubles.
struct recording {
  ttf_outline_sink cell;  // first: the reader hands this address back
  std::vector<uint64_t> calls;
  explicit recording(bool with_simple) {
    cell.line = [](double x0, double y0, double x1, double y1, ttf_outline_sink* c) {
      reinterpret_cast<recording*>(c)->put('L', {x0, y0, x1, y1});
    };
    cell.quad = [](double x0, double y0, double x1, double y1, double x2, double y2, ttf_outline_sink* c) {
      reinterpret_cast<recording*>(c)->put('Q', {x0, y0, x1, y1, x2, y2});
    };
    cell.simple = nullptr;
    if (with_simple) cell.simple = [](const ttf_simple_glyph&, const ttf_transform&, ttf_outline_sink*) {};
  }
  void put(char kind, std::initializer_list<double> v) {
    calls.push_back(static_cast<uint64_t>(kind));
    for (const double d : v) calls.push_back(std::bit_cast<uint64_t>(d));
  }
};

struct font_file {
  std::string bytes;
  ttf_font font;
  explicit font_file(const char* name) : bytes(font_test::dejavu(name)) {
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, bytes.data(), bytes.size())) << name;
  }
};

struct comparer {
  std::vector<uint32_t> scratch = std::vector<uint32_t>(SCRATCH_BYTES / 4);
  uint64_t compared = 0, differed = 0, segments = 0;

  // Both decodings of one glyph; the mapped one through a sink without `simple`, with the point
  // mapping's wide build and with its plain one, and with the plain coordinate decoding instead
  // of the branch-free one; the reference through the words entry and through a sink with
  // `simple`.
  void glyph(const ttf_font* f, uint32_t id, const ttf_transform& t, uint64_t bytes, const char* what) {
    recording mapped(false), plain(false), unstepped(false), words(false), simple(true);
    const bool ok_mapped = ttf_outline_to(f, id, &mapped.cell, scratch.data(), bytes, 0, t);
    ttf_outline_use_wide_vectors(false);
    const bool ok_plain = ttf_outline_to(f, id, &plain.cell, scratch.data(), bytes, 0, t);
    ttf_outline_use_wide_vectors(true);
    ttf_outline_use_stepped_points(false);
    const bool ok_unstepped = ttf_outline_to(f, id, &unstepped.cell, scratch.data(), bytes, 0, t);
    ttf_outline_use_stepped_points(true);
    const bool ok_words = ttf_outline_words_to(f, id, &words.cell, scratch.data(), bytes, 0, t);
    const bool ok_simple = ttf_outline_to(f, id, &simple.cell, scratch.data(), bytes, 0, t);
    compared++;
    segments += mapped.calls.size();
    const bool same = ok_mapped == ok_words && ok_plain == ok_words && ok_unstepped == ok_words &&
                      ok_simple == ok_words && mapped.calls == words.calls && plain.calls == words.calls &&
                      unstepped.calls == words.calls && simple.calls == words.calls;
    if (!same && differed++ < 5) {
      ADD_FAILURE() << what << ": glyph " << id << " scratch " << bytes << ": results " << ok_mapped << ok_plain
                    << ok_unstepped << "/" << ok_words << ", " << mapped.calls.size() << ", " << plain.calls.size()
                    << " and " << unstepped.calls.size() << " vs " << words.calls.size() << " words";
    }
  }
};

void poison(std::string& bytes, uint64_t from, bool on) {
#if defined(__SANITIZE_ADDRESS__)
  if (on) ASAN_POISON_MEMORY_REGION(bytes.data() + from, bytes.size() - from);
  else ASAN_UNPOISON_MEMORY_REGION(bytes.data() + from, bytes.size() - from);
#else
  (void)bytes, (void)from, (void)on;
#endif
}

ttf_transform random_transform(std::mt19937_64& rng, const ttf_font* f) {
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> px(1, 300);
  const double s = px(rng) / static_cast<double>(ttf_units_per_em(f));
  switch (rng() % 5) {
    case 0: return {0, 0, s, 1, 0, 0, 1, 0, 0};  // the glyph provider's
    case 4: return {100 * unit(rng), -0.0, s, 1, -0.0, -0.0, 1, -0.0, -0.0};  // the identity, signed zeros
    case 1: return {100 * unit(rng), 100 * unit(rng), s, 1, 0, 0.21, 1, 0, 0};  // italic at a pen
    default:
      return {100 * unit(rng), 100 * unit(rng), s,           2 * unit(rng),  2 * unit(rng),
              2 * unit(rng),   2 * unit(rng),   500 * unit(rng), 500 * unit(rng)};
  }
}

TEST(TtfOutlineDecode, EveryGlyphUnderRandomTransforms) {
  std::mt19937_64 rng(0x5eed0001);
  for (const char* name : FONTS) {
    font_file file(name);
    comparer c;
    for (uint32_t id = 0; id < file.font.glyph_count; ++id) {
      c.glyph(&file.font, id, random_transform(rng, &file.font), SCRATCH_BYTES, name);
    }
    std::printf("%s: %llu glyphs, %llu words of calls, %llu differed\n", name,
                static_cast<unsigned long long>(c.compared), static_cast<unsigned long long>(c.segments),
                static_cast<unsigned long long>(c.differed));
    EXPECT_EQ(c.compared, file.font.glyph_count);
    EXPECT_GT(c.segments, 100000u) << name << ": the glyphs drew";
    EXPECT_EQ(c.differed, 0u) << name;
  }
}

// Random bytes of a glyph overwritten (its header, end indices, instruction length, flags,
// coordinates, or component records), then both decodings of it and of the glyphs that use it.
TEST(TtfOutlineDecode, CorruptedGlyphs) {
  std::mt19937_64 rng(0x5eed0002);
  for (const char* name : FONTS) {
    font_file file(name);
    comparer c;
    uint8_t* data = reinterpret_cast<uint8_t*>(file.bytes.data());
    for (uint32_t round = 0; round < 3000; ++round) {
      const uint32_t id = static_cast<uint32_t>(rng() % file.font.glyph_count);
      const ttf_glyph_loc loc = ttf_glyph_location(&file.font, id);
      if (!loc.found) continue;
      std::vector<std::pair<uint64_t, uint8_t>> saved;
      const uint64_t changes = 1 + rng() % 4;
      for (uint64_t k = 0; k < changes; ++k) {
        // Mostly the first bytes, where a change alters the layout of everything after it.
        const uint64_t span = rng() % 2 ? std::min<uint64_t>(loc.length, 24) : loc.length;
        const uint64_t at = loc.offset + rng() % span;
        saved.push_back({at, data[at]});
        data[at] = static_cast<uint8_t>(rng() % 3 == 0 ? data[at] ^ (1u << (rng() % 8)) : rng());
      }
      c.glyph(&file.font, id, random_transform(rng, &file.font), SCRATCH_BYTES, name);
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) data[it->first] = it->second;
    }
    EXPECT_GT(c.compared, 2500u) << name;
    EXPECT_EQ(c.differed, 0u) << name;
  }
}

// The font ends inside a glyph: the bytes past the end read as 0, and the mapped decoding must
// either decline or read exactly what the word decoding reads. A simple glyph is copied to the
// end of the file (glyf moved so that its location finds the copy) and the file cut short inside
// it; under the address sanitizer the bytes past the cut are poisoned, so that a read there is
// caught even where it would not change the segments. (Compound glyphs are left out: with glyf
// moved their components would be garbage.)
TEST(TtfOutlineDecode, FontCutShortInsideAGlyph) {
  std::mt19937_64 rng(0x5eed0003);
  for (const char* name : FONTS) {
    font_file file(name);
    comparer c;
    const uint64_t end = file.bytes.size();
    std::string bytes = file.bytes + std::string(65536, '\0');
    for (uint32_t round = 0; round < 2000; ++round) {
      const uint32_t id = static_cast<uint32_t>(rng() % file.font.glyph_count);
      const ttf_glyph_loc loc = ttf_glyph_location(&file.font, id);
      if (!loc.found || loc.length > 65536 || ttf_s16(&file.font, loc.offset) < 0) continue;
      bytes.replace(end, loc.length, file.bytes, loc.offset, loc.length);
      ttf_font cut = file.font;
      cut.data = reinterpret_cast<const uint8_t*>(bytes.data());
      cut.glyf_offset = file.font.glyf_offset + end - loc.offset;
      cut.length = end + rng() % (loc.length + 1);
      poison(bytes, cut.length, true);
      c.glyph(&cut, id, random_transform(rng, &cut), SCRATCH_BYTES, name);
      poison(bytes, cut.length, false);
    }
    EXPECT_GT(c.compared, 1000u) << name;
    EXPECT_EQ(c.differed, 0u) << name;
  }
}

// One simple glyph of random flags and coordinates, its points' deltas of every size and sign,
// repeat runs among the flags, the two unused flag bits set at random: the bytes, and where its
// coordinates end.
struct random_glyph {
  std::string bytes;
  uint64_t coords_end = 0;
};

random_glyph make_random_glyph(std::mt19937_64& rng) {
  random_glyph g;
  auto put16 = [&](uint32_t v) {
    g.bytes.push_back(static_cast<char>(v >> 8));
    g.bytes.push_back(static_cast<char>(v));
  };
  const uint32_t points = 1 + static_cast<uint32_t>(rng() % (rng() % 4 == 0 ? 300 : 24));
  const uint32_t contours = 1 + static_cast<uint32_t>(rng() % std::min<uint32_t>(points, 5));
  put16(contours);
  for (int k = 0; k < 4; ++k) put16(static_cast<uint32_t>(rng()));  // the box: not read here
  std::vector<uint32_t> ends;
  for (uint32_t i = 0; i + 1 < contours; ++i) ends.push_back(static_cast<uint32_t>(rng() % points));
  std::sort(ends.begin(), ends.end());
  ends.push_back(points - 1);
  for (const uint32_t e : ends) put16(e);
  const uint32_t instructions = static_cast<uint32_t>(rng() % 3);
  put16(instructions);
  for (uint32_t i = 0; i < instructions; ++i) g.bytes.push_back(static_cast<char>(rng()));
  // Mostly one shape per glyph's stretch, as fonts have them, else any.
  std::vector<uint8_t> flags;
  while (flags.size() < points) {
    const uint8_t flag = static_cast<uint8_t>(rng() % 2 ? rng() & ~uint64_t{0x08} : rng());
    g.bytes.push_back(static_cast<char>(flag));
    flags.push_back(flag);
    if (flag & 0x08) {
      const uint8_t run = static_cast<uint8_t>(rng() % 8 == 0 ? rng() : rng() % 6);
      g.bytes.push_back(static_cast<char>(run));
      for (uint32_t r = 0; r < run && flags.size() < points; ++r) flags.push_back(flag);
    }
  }
  for (const uint8_t short_bit : {0x02, 0x04}) {
    const uint8_t same_bit = static_cast<uint8_t>(short_bit << 3);
    for (const uint8_t flag : flags) {
      if (flag & short_bit) g.bytes.push_back(static_cast<char>(rng()));
      else if (!(flag & same_bit)) put16(static_cast<uint32_t>(rng()));
    }
  }
  g.coords_end = g.bytes.size();
  return g;
}

// Random glyphs at the very end of the font, which ends a few bytes after their coordinates (or
// inside them), so that the branch-free decodings, which read up to eight bytes past the y data,
// must give way to the plain one where those bytes are missing; the bytes past the end are
// poisoned under the address sanitizer. Every form is held against the word decoding.
TEST(TtfOutlineDecode, RandomGlyphsAtTheEndOfTheFont) {
  std::mt19937_64 rng(0x5eed0007);
  font_file file("DejaVuSans.ttf");
  comparer c;
  const uint64_t end = file.bytes.size();
  const uint32_t id = ttf_glyph_index(&file.font, 'o');
  const ttf_glyph_loc loc = ttf_glyph_location(&file.font, id);
  ASSERT_TRUE(loc.found);
  std::string bytes = file.bytes + std::string(4096, '\0');
  uint64_t short_of_spare = 0;
  for (uint32_t round = 0; round < 4000; ++round) {
    const random_glyph g = make_random_glyph(rng);
    // Spare bytes after the coordinates: none to a few, now and then fewer than the coordinates.
    const uint64_t spare = rng() % 12;
    const uint64_t length = rng() % 16 == 0 ? rng() % (g.coords_end + 1) : g.coords_end + spare;
    std::copy(g.bytes.begin(), g.bytes.end(), bytes.begin() + static_cast<int64_t>(end));
    for (uint64_t i = 0; i < 8; ++i) bytes[end + g.coords_end + i] = static_cast<char>(rng());
    ttf_font f = file.font;
    f.data = reinterpret_cast<const uint8_t*>(bytes.data());
    f.glyf_offset = file.font.glyf_offset + end - loc.offset;
    f.length = end + length;
    short_of_spare += length < g.coords_end + 8;
    poison(bytes, f.length, true);
    c.glyph(&f, id, random_transform(rng, &f), SCRATCH_BYTES, "random glyph");
    poison(bytes, f.length, false);
  }
  EXPECT_EQ(c.compared, 4000u);
  EXPECT_GT(short_of_spare, 1000u);
  EXPECT_LT(short_of_spare, 3000u);
  EXPECT_GT(c.segments, 100000u);
  EXPECT_EQ(c.differed, 0u);
}

// Scratch sizes from too small for the words to large enough for the mapped layout.
TEST(TtfOutlineDecode, ScratchSizesAroundBothLayouts) {
  std::mt19937_64 rng(0x5eed0004);
  font_file file("DejaVuSans.ttf");
  comparer c;
  for (uint32_t round = 0; round < 3000; ++round) {
    const uint32_t id = static_cast<uint32_t>(rng() % file.font.glyph_count);
    const ttf_glyph_loc loc = ttf_glyph_location(&file.font, id);
    if (!loc.found || ttf_s16(&file.font, loc.offset) <= 0) continue;
    const uint64_t n = static_cast<uint64_t>(ttf_s16(&file.font, loc.offset));
    const uint64_t p = 1 + uint64_t{ttf_u16(&file.font, loc.offset + 10 + 2 * (n - 1))};
    // The mapped layout: a flag byte per point, alignment, then 24 bytes per point of a whole quad.
    const uint64_t low = ttf_scratch_bytes(p, n) - 4, high = 25 * p + 160;
    c.glyph(&file.font, id, random_transform(rng, &file.font), low + rng() % (high - low), "scratch");
  }
  EXPECT_GT(c.compared, 1500u);
  EXPECT_EQ(c.differed, 0u);
}

// The glyph lookups a render begins with (loca entries, box words, advance) against the plain
// bounds-testing reads, over glyphs of a font whose loca is read in both formats (as short
// offsets it gives other entries, read the same way by both), cut short at random through loca,
// glyf and hmtx so that the reads straddle the end.
TEST(TtfOutlineDecode, LookupsReadAsThePlainReads) {
  std::mt19937_64 rng(0x5eed0006);
  font_file file("DejaVuSans.ttf");
  const ttf_font& whole = file.font;
  uint64_t checked = 0, differed = 0;
  for (uint32_t id = 0; id < whole.glyph_count + 2; ++id) {
    for (uint32_t round = 0; round < 8; ++round) {
      ttf_font f = whole;
      f.index_to_loc_format = round % 2;
      const uint64_t entry = f.loca_offset + (f.index_to_loc_format ? 4 : 2) * uint64_t{id};
      const ttf_glyph_loc at_whole = ttf_glyph_location(&whole, id);
      // Whole, or cut inside this glyph's loca entries, its header or its advance.
      const uint64_t cut_near[] = {whole.length, entry, at_whole.offset, f.hmtx_offset + 4 * uint64_t{id}};
      f.length = std::min<uint64_t>(whole.length, cut_near[round / 2] + rng() % 10);
      // The plain reading.
      uint64_t start = 0, end = 0;
      if (f.index_to_loc_format != 0) {
        start = ttf_u32(&f, entry);
        end = ttf_u32(&f, entry + 4);
      } else {
        start = 2 * uint64_t{ttf_u16(&f, entry)};
        end = 2 * uint64_t{ttf_u16(&f, entry + 2)};
      }
      const bool found = id < f.glyph_count && start < end;
      const ttf_glyph_loc loc = ttf_glyph_location(&f, id);
      bool same = loc.found == found && (!found || (loc.offset == f.glyf_offset + start && loc.length == end - start));
      if (at_whole.found) {  // the box of the glyph where the whole font has it, read from the cut one
        const ttf_bbox box = ttf_glyph_ref_bbox(ttf_glyph_ref{&f, at_whole});
        const uint64_t at = at_whole.offset;
        same = same && box.found && box.x_min == ttf_s16(&f, at + 2) && box.y_min == ttf_s16(&f, at + 4) &&
               box.x_max == ttf_s16(&f, at + 6) && box.y_max == ttf_s16(&f, at + 8);
      }
      const uint64_t metric = id < f.hmetric_count ? id : f.hmetric_count - 1;
      same = same && ttf_advance(&f, id) == ttf_u16(&f, f.hmtx_offset + 4 * metric);
      checked++;
      if (!same && differed++ < 5) ADD_FAILURE() << "glyph " << id << " length " << f.length << " round " << round;
    }
  }
  EXPECT_EQ(checked, 8 * (whole.glyph_count + 2u));
  EXPECT_EQ(differed, 0u);
}

// The reference's segments drawn into a raster by hand.
struct raster_forward {
  ttf_outline_sink cell;
  cov_raster* raster;
  raster_forward() {
    cell.line = [](double x0, double y0, double x1, double y1, ttf_outline_sink* c) {
      cov_line(*reinterpret_cast<raster_forward*>(c)->raster, x0, y0, x1, y1);
    };
    cell.quad = [](double x0, double y0, double x1, double y1, double x2, double y2, ttf_outline_sink* c) {
      cov_quad(*reinterpret_cast<raster_forward*>(c)->raster, x0, y0, x1, y1, x2, y2);
    };
    cell.simple = nullptr;
  }
};

TEST(TtfOutlineDecode, RasterEntryDrawsTheReferenceSegments) {
  constexpr uint64_t SIDE = 64;
  std::mt19937_64 rng(0x5eed0005);
  std::vector<double> cells_a(cov_buffer_bytes(SIDE, SIDE) / 8), cells_b(cells_a.size());
  cov_raster a, b;
  cov_init(a);
  cov_init(b);
  cov_attach(a, cells_a.data(), cells_a.size() * 8);
  cov_attach(b, cells_b.data(), cells_b.size() * 8);
  std::vector<uint32_t> scratch(SCRATCH_BYTES / 4);
  font_file file("DejaVuSerif.ttf");
  raster_forward forward;
  forward.raster = &b;
  uint64_t drawn = 0, differed = 0;
  for (uint32_t id = 0; id < file.font.glyph_count; ++id) {
    const ttf_transform t = random_transform(rng, &file.font);
    ttf_outline_use_wide_vectors(id % 2 == 0);  // both builds of the point mapping
    // Origins that put the glyph somewhere on the raster, whatever its size.
    const double ox = 8 + rng() % 32, oy = 40 + rng() % 16, s = (4 + rng() % 60) / 2048.0;
    const bool ok_a = cov_reset(a, SIDE, SIDE, 0, 0) &&
                      ttf_outline(&file.font, id, a, scratch.data(), SCRATCH_BYTES, 0, ox, oy, s, t.a, t.b, t.c,
                                  t.d, t.e, t.f);
    const ttf_transform tb{ox, oy, s, t.a, t.b, t.c, t.d, t.e, t.f};
    const bool ok_b = cov_reset(b, SIDE, SIDE, 0, 0) &&
                      ttf_outline_words_to(&file.font, id, &forward.cell, scratch.data(), SCRATCH_BYTES, 0, tb);
    cov_finish(a);
    cov_finish(b);
    bool same = ok_a == ok_b;
    for (uint64_t y = 0; y < SIDE && same; ++y) {
      for (uint64_t x = 0; x < SIDE && same; ++x) {
        same = std::bit_cast<uint64_t>(cov_value(a, x, y)) == std::bit_cast<uint64_t>(cov_value(b, x, y));
      }
    }
    drawn += cov_box_x1(a) > cov_box_x0(a);
    if (!same && differed++ < 5) ADD_FAILURE() << "glyph " << id;
  }
  ttf_outline_use_wide_vectors(true);
  EXPECT_GT(drawn, 2000u);
  EXPECT_EQ(differed, 0u);
}

}  // namespace

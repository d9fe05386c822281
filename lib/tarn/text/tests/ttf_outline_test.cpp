// Outlines on built fonts: loca and boxes, the decoding of flags and coordinates, the contour
// walk, compound transforms, the limits (depth, scratch, component and point counts), and glyphs
// drawn into the coverage rasterizer. Every drawing is made by both decodings of simple glyphs (the
// recorder's `simple` callback asks for the word decoding; without it the mapped one serves),
// which must give the same result and bit for bit the same segments.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/ttf_outline.h"
#include "ttf_test_font.h"

using namespace tarn;
using namespace ttf_test;

namespace {

constexpr uint64_t SCRATCH_BYTES = 65536;

struct seg {
  char kind;  // 'L' line, 'Q' quadratic
  double x0, y0, cx, cy, x1, y1;
  bool operator==(const seg& o) const {
    auto eq = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return kind == o.kind && eq(x0, o.x0) && eq(y0, o.y0) && eq(x1, o.x1) && eq(y1, o.y1) &&
           (kind == 'L' || (eq(cx, o.cx) && eq(cy, o.cy)));
  }
};

std::ostream& operator<<(std::ostream& os, const seg& s) {
  os << s.kind << "(" << s.x0 << "," << s.y0;
  if (s.kind == 'Q') os << " ~" << s.cx << "," << s.cy;
  return os << " -> " << s.x1 << "," << s.y1 << ")";
}

seg L(double x0, double y0, double x1, double y1) { return {'L', x0, y0, 0, 0, x1, y1}; }
seg Q(double x0, double y0, double cx, double cy, double x1, double y1) {
  return {'Q', x0, y0, cx, cy, x1, y1};
}

struct recorder {
  ttf_outline_sink cell;
  std::vector<seg> segs;
  uint32_t simple_glyphs = 0;
  explicit recorder(bool with_simple = true) {
    cell.line = [](double x0, double y0, double x1, double y1, ttf_outline_sink* c) {
      reinterpret_cast<recorder*>(c)->segs.push_back(L(x0, y0, x1, y1));
    };
    cell.quad = [](double x0, double y0, double x1, double y1, double x2, double y2, ttf_outline_sink* c) {
      reinterpret_cast<recorder*>(c)->segs.push_back(Q(x0, y0, x1, y1, x2, y2));
    };
    cell.simple = [](const ttf_simple_glyph&, const ttf_transform&, ttf_outline_sink* c) {
      ++reinterpret_cast<recorder*>(c)->simple_glyphs;
    };
    if (!with_simple) cell.simple = nullptr;
  }
};

bool bitwise_equal(const std::vector<seg>& a, const std::vector<seg>& b) {
  auto same = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const seg &p = a[i], &q = b[i];
    if (p.kind != q.kind || !same(p.x0, q.x0) || !same(p.y0, q.y0) || !same(p.cx, q.cx) || !same(p.cy, q.cy) ||
        !same(p.x1, q.x1) || !same(p.y1, q.y1)) {
      return false;
    }
  }
  return true;
}

// Draws with the word decoding into r and checks the mapped decoding against it.
bool draw_both(const ttf_font* font, uint32_t id, recorder& r, const ttf_transform& t, uint32_t* scratch,
               uint64_t bytes, uint32_t depth) {
  const bool ok = ttf_outline_to(font, id, &r.cell, scratch, bytes, depth, t);
  recorder mapped(false);
  const bool mapped_ok = ttf_outline_to(font, id, &mapped.cell, scratch, bytes, depth, t);
  EXPECT_EQ(mapped_ok, ok) << "glyph " << id;
  EXPECT_TRUE(bitwise_equal(mapped.segs, r.segs)) << "glyph " << id << ": the decodings differ";
  return ok;
}

// Font units straight through: X = x, Y = -y.
const ttf_transform UNIT{0, 0, 1, 1, 0, 0, 1, 0, 0};

struct glyph_font {
  bytes data;
  ttf_font font;
  std::vector<uint32_t> scratch = std::vector<uint32_t>(SCRATCH_BYTES / 4);
  explicit glyph_font(std::vector<bytes> glyphs, bool long_loca = false) {
    auto [loca, glyf] = loca_glyf(glyphs, long_loca);
    const uint32_t n = static_cast<uint32_t>(glyphs.size());
    data = sfnt({{"head", head_table(1000, long_loca ? 1 : 0)},
                 {"hhea", hhea_table(800, -200, 0, 1)},
                 {"maxp", maxp_table(n)},
                 {"hmtx", hmtx_table({500})},
                 {"loca", loca},
                 {"glyf", glyf}});
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, data.data(), data.size()));
  }
  bool draw(uint32_t id, recorder& r, const ttf_transform& t = UNIT, uint64_t bytes = SCRATCH_BYTES,
            uint32_t depth = 0) {
    return draw_both(&font, id, r, t, scratch.data(), bytes, depth);
  }
};

const contour SQUARE = {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};

TEST(TtfGlyphLocation, ShortAndLongLoca) {
  const bytes g = simple_glyph({SQUARE});
  for (const bool long_loca : {false, true}) {
    glyph_font f({bytes{}, g, bytes{}, g}, long_loca);
    const ttf_glyph_loc loc1 = ttf_glyph_location(&f.font, 1);
    EXPECT_TRUE(loc1.found);
    EXPECT_EQ(loc1.offset, f.font.glyf_offset);
    EXPECT_EQ(loc1.length, g.size());
    EXPECT_EQ(ttf_glyph_location(&f.font, 3).offset, f.font.glyf_offset + g.size());
    EXPECT_FALSE(ttf_glyph_location(&f.font, 0).found) << "empty glyph";
    EXPECT_FALSE(ttf_glyph_location(&f.font, 2).found) << "empty glyph";
    EXPECT_FALSE(ttf_glyph_location(&f.font, 4).found) << "index at the glyph count";
  }
}

TEST(TtfGlyphBox, HeaderValuesAndFallbacks) {
  bytes g = simple_glyph({SQUARE});
  writer w;
  w.s16(-12).s16(-34).s16(560).s16(780);
  std::copy(w.b.begin(), w.b.end(), g.begin() + 2);
  glyph_font f({bytes{}, g});
  glyph_font fb({bytes{}, bytes{}, g});
  const ttf_bbox b = ttf_glyph_bbox(&f.font, 1);
  EXPECT_TRUE(b.found);
  EXPECT_EQ(b.x_min, -12);
  EXPECT_EQ(b.y_min, -34);
  EXPECT_EQ(b.x_max, 560);
  EXPECT_EQ(b.y_max, 780);
  EXPECT_FALSE(ttf_glyph_bbox(&f.font, 0).found);
  EXPECT_FALSE(ttf_glyph_bbox(&f.font, 0x01000002).found) << "no fallback font";
  ttf_set_fallbacks(&f.font, nullptr, &fb.font, nullptr);
  EXPECT_TRUE(ttf_glyph_bbox(&f.font, 0x02000002).found);
  EXPECT_EQ(ttf_glyph_bbox(&f.font, 0x02000002).x_max, 560);
}

TEST(TtfOutline, ContourWalk) {
  struct tcase {
    const char* name;
    std::vector<contour> contours;
    std::vector<seg> want;
  };
  const tcase cases[] = {
      {"on-curve square closes with a zero-length line",
       {SQUARE},
       {L(0, 0, 0, -100), L(0, -100, 100, -100), L(100, -100, 100, 0), L(100, 0, 0, 0), L(0, 0, 0, 0)}},
      {"all off-curve: quadratics from the first-last midpoint",
       {{{0, 0, false}, {0, 100, false}, {100, 100, false}, {100, 0, false}}},
       {Q(50, 0, 0, 0, 0, -50), Q(0, -50, 0, -100, 50, -100), Q(50, -100, 100, -100, 100, -50),
        Q(100, -50, 100, 0, 50, 0)}},
      {"first off, last on: starts at the last",
       {{{0, 100, false}, {100, 100, true}, {100, 0, true}}},
       {Q(100, 0, 0, -100, 100, -100), L(100, -100, 100, 0), L(100, 0, 100, 0)}},
      {"first on, trailing off closes with a quadratic",
       {{{0, 0, true}, {100, 0, true}, {100, 100, false}}},
       {L(0, 0, 100, 0), Q(100, 0, 100, -100, 0, 0), L(0, 0, 0, 0)}},
      {"two on-curve points: there and back", {{{0, 0, true}, {10, 20, true}}},
       {L(0, 0, 10, -20), L(10, -20, 0, 0), L(0, 0, 0, 0)}},
      {"one point draws nothing", {{{5, 5, true}}}, {}},
      {"two contours",
       {{{0, 0, true}, {10, 0, true}}, {{20, 0, true}, {30, 0, true}}},
       {L(0, 0, 10, 0), L(10, 0, 0, 0), L(0, 0, 0, 0), L(20, 0, 30, 0), L(30, 0, 20, 0),
        L(20, 0, 20, 0)}},
  };
  for (const tcase& c : cases) {
    glyph_font f({bytes{}, simple_glyph(c.contours, 7)});  // instructions are skipped
    recorder r;
    EXPECT_TRUE(f.draw(1, r)) << c.name;
    EXPECT_EQ(r.segs, c.want) << c.name;
  }
}

// Flags and coordinates in their packed forms: repeats, short positive and negative deltas,
// same-as-before, and full words.
TEST(TtfOutline, PackedFlagsAndCoordinates) {
  writer w;
  w.s16(1).s16(0).s16(0).s16(0).s16(0).u16(4).u16(0);
  // Points: (10, 0) x short +, y same; (10, 300) x same, y word; (-5, 300) x short -, y same;
  // then two points sharing one repeated flag: x word, y short + : (995, 301), (1995, 302).
  w.u8(0x01 | 0x02 | 0x10 | 0x20).u8(0x01 | 0x10).u8(0x01 | 0x02 | 0x20).u8(0x01 | 0x04 | 0x20 | 0x08).u8(1);
  w.u8(10).u8(15).s16(1000).s16(1000);
  w.s16(300).u8(1).u8(1);
  glyph_font f({bytes{}, w.b});
  recorder r;
  EXPECT_TRUE(f.draw(1, r));
  const std::vector<seg> want = {L(10, 0, 10, -300), L(10, -300, -5, -300), L(-5, -300, 995, -301),
                                 L(995, -301, 1995, -302), L(1995, -302, 10, 0), L(10, 0, 10, 0)};
  EXPECT_EQ(r.segs, want);
}

TEST(TtfOutline, RepeatCountStopsAtThePointCount) {
  writer w;
  w.s16(1).s16(0).s16(0).s16(0).s16(0).u16(2).u16(0);
  w.u8(0x01 | 0x08).u8(200);  // one flag for all three points, repeat count far too large
  w.s16(0).s16(10).s16(10);   // x: read right after the flag and its count
  w.s16(0).s16(0).s16(10);
  glyph_font f({bytes{}, w.b});
  recorder r;
  EXPECT_TRUE(f.draw(1, r));
  const std::vector<seg> want = {L(0, 0, 10, 0), L(10, 0, 20, -10), L(20, -10, 0, 0), L(0, 0, 0, 0)};
  EXPECT_EQ(r.segs, want);
}

// Flags that take two bytes per point (each with a repeat count of 0), in a font that ends inside
// them or inside the coordinates: what lies past the end reads as 0 in both decodings. Each cut
// font is copied to an allocation of exactly its length, so that a read past its end is caught
// by the address sanitizer even where it would not change the segments.
TEST(TtfOutline, FontEndingInsideTheFlagsOrCoordinates) {
  constexpr uint32_t POINTS = 24;
  writer w;
  w.s16(1).s16(0).s16(0).s16(0).s16(0).u16(POINTS - 1).u16(0);
  const size_t flags_at = w.size();
  for (uint32_t i = 0; i < POINTS; ++i) w.u8(0x01 | 0x08).u8(0);
  for (uint32_t i = 0; i < POINTS; ++i) w.s16(i % 2 ? 100 : -60);
  for (uint32_t i = 0; i < POINTS; ++i) w.s16(i % 3 ? 70 : -50);
  glyph_font f({bytes{}, w.b});
  const uint64_t glyph = ttf_glyph_location(&f.font, 1).offset;
  for (size_t keep = flags_at; keep <= w.size(); ++keep) {
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[glyph + keep]);
    std::copy(f.data.begin(), f.data.begin() + static_cast<ptrdiff_t>(glyph + keep), exact.get());
    ttf_font cut = f.font;
    cut.data = exact.get();
    cut.length = glyph + keep;
    recorder r;
    EXPECT_TRUE(draw_both(&cut, 1, r, UNIT, f.scratch.data(), SCRATCH_BYTES, 0)) << keep;
    EXPECT_FALSE(r.segs.empty()) << keep;
  }
}

TEST(TtfOutline, CorruptEndIndexSkipsOnlyItsContour) {
  bytes g = simple_glyph({{{0, 0, true}, {10, 0, true}}, {{20, 0, true}, {30, 0, true}},
                          {{40, 0, true}, {50, 0, true}}});
  // End indices 1, 3, 5 become 1, 0, 5: the middle contour runs backwards and is skipped; the
  // last one then starts after it, at point 1.
  g[12] = 0;
  g[13] = 0;
  glyph_font f({bytes{}, g});
  recorder r;
  EXPECT_TRUE(f.draw(1, r));
  const std::vector<seg> want = {L(0, 0, 10, 0), L(10, 0, 0, 0), L(0, 0, 0, 0), L(10, 0, 20, 0), L(20, 0, 30, 0),
                                 L(30, 0, 40, 0), L(40, 0, 50, 0), L(50, 0, 10, 0), L(10, 0, 10, 0)};
  EXPECT_EQ(r.segs, want);
}

TEST(TtfOutline, ScratchMustHoldTheGlyph) {
  glyph_font f({bytes{}, simple_glyph({SQUARE, SQUARE})});
  const uint64_t need = ttf_scratch_bytes(8, 2);
  EXPECT_EQ(need, 12u * 8 + 4 * 2);
  recorder fits, short_by_one;
  EXPECT_TRUE(f.draw(1, fits, UNIT, need));
  EXPECT_EQ(fits.segs.size(), 10u);
  EXPECT_FALSE(f.draw(1, short_by_one, UNIT, need - 1));
  EXPECT_TRUE(short_by_one.segs.empty());
}

TEST(TtfOutline, Transform) {
  glyph_font f({bytes{}, simple_glyph({{{100, 200, true}, {300, 200, true}}})});
  struct tcase {
    const char* name;
    ttf_transform t;
    seg first;
  };
  const tcase cases[] = {
      {"identity at s = 0.01", {0, 0, 0.01, 1, 0, 0, 1, 0, 0}, L(1, -2, 3, -2)},
      {"origin", {5, 7, 1, 1, 0, 0, 1, 0, 0}, L(105, -193, 305, -193)},
      {"italic shear", {0, 0, 1, 1, 0, 0.25, 1, 0, 0}, L(150, -200, 350, -200)},
      {"offset in font units, then scaled", {0, 0, 0.5, 1, 0, 0, 1, 10, 20}, L(55, -110, 155, -110)},
      {"b and d", {0, 0, 1, 1, 0.5, 0, 2, 0, 0}, L(100, -450, 300, -550)},
  };
  for (const tcase& c : cases) {
    recorder r;
    EXPECT_TRUE(f.draw(1, r, c.t));
    ASSERT_FALSE(r.segs.empty());
    EXPECT_EQ(r.segs[0], c.first) << c.name;
  }
}

// Draws L(0,0 -> 10,0), L(10,0 -> 0,0) and the zero-length close.
const contour DOT = {{0, 0, true}, {10, 0, true}};
constexpr size_t DOT_SEGMENTS = 3;

TEST(TtfOutline, CompoundComponents) {
  struct tcase {
    const char* name;
    component part;
    seg first;
  };
  const tcase cases[] = {
      {"word offsets", {0x0001 | 0x0002, 1, -300, 40}, L(-300, -40, -290, -40)},
      {"byte offsets, negative", {0x0002, 1, -3, -4}, L(-3, 4, 7, 4)},
      {"point numbers: no offset", {0x0001, 1, -300, 40}, L(0, 0, 10, 0)},
      {"uniform scale", {0x0002 | 0x0008, 1, 5, 0, {8192}}, L(5, 0, 10, 0)},
      {"x and y scale", {0x0002 | 0x0040, 1, 0, 0, {32767, -16384}}, L(0, 0, 10 * 32767 / 16384.0, 0)},
      {"quarter turn", {0x0002 | 0x0080, 1, 0, 0, {0, 16384, -16384, 0}}, L(0, 0, 0, -10)},
      {"offset not scaled by the component", {0x0002 | 0x0008, 1, 100, 0, {8192}}, L(100, 0, 105, 0)},
  };
  for (const tcase& c : cases) {
    glyph_font f({bytes{}, simple_glyph({DOT}), compound_glyph({c.part})});
    recorder r;
    EXPECT_TRUE(f.draw(2, r)) << c.name;
    ASSERT_EQ(r.segs.size(), DOT_SEGMENTS) << c.name;
    EXPECT_EQ(r.segs[0], c.first) << c.name;
  }
}

TEST(TtfOutline, NestedCompoundsComposeTheirMaps) {
  // Glyph 2 turns the dot a quarter turn and moves it; glyph 3 moves glyph 2 and scales it.
  glyph_font f({bytes{}, simple_glyph({DOT}),
                compound_glyph({{0x0002 | 0x0080, 1, 7, 0, {0, 16384, -16384, 0}}}),
                compound_glyph({{0x0002 | 0x0008, 2, 100, 50, {32767}}})});
  recorder r;
  EXPECT_TRUE(f.draw(3, r, {0, 0, 1, 1, 0, 0, 1, 0, 0}));
  ASSERT_EQ(r.segs.size(), DOT_SEGMENTS);
  const double s = 32767 / 16384.0;
  EXPECT_EQ(r.segs[0], L(100 + 7 * s, -50, 100 + 7 * s, -50 - 10 * s));
}

TEST(TtfOutline, DepthLimit) {
  // Glyph 1 is the dot; glyph k + 1 holds glyph k. Drawing glyph 1 + n nests the dot n levels.
  std::vector<bytes> glyphs = {bytes{}, simple_glyph({DOT})};
  for (uint32_t k = 1; k <= 8; ++k) glyphs.push_back(compound_glyph({{0x0002, k, 1, 0}}));
  glyph_font f(glyphs);
  for (uint32_t levels = 0; levels <= 8; ++levels) {
    recorder r;
    const bool ok = f.draw(1 + levels, r);
    EXPECT_EQ(ok, levels <= TTF_MAX_OUTLINE_DEPTH) << levels << " levels";
    EXPECT_EQ(r.segs.size(), ok ? DOT_SEGMENTS : 0u) << levels << " levels";
  }
  recorder r;
  EXPECT_FALSE(f.draw(1, r, UNIT, SCRATCH_BYTES, 7)) << "a start depth above the limit";
}

TEST(TtfOutline, ComponentsAfterAFailureAreStillDrawn) {
  const contour big(12, {0, 0, true});
  glyph_font f({bytes{}, simple_glyph({big}), simple_glyph({DOT}),
                compound_glyph({{0x0002, 1, 0, 0}, {0x0002, 2, 0, 0}})});
  recorder r;
  EXPECT_FALSE(f.draw(3, r, UNIT, ttf_scratch_bytes(11, 1)));
  EXPECT_EQ(r.segs.size(), DOT_SEGMENTS) << "the dot after the glyph that did not fit";
}

// A compound that holds itself eight times: depth alone would allow 8^6 dots.
TEST(TtfOutline, ComponentCountIsCapped) {
  std::vector<component> self(8, component{0x0002, 2, 0, 0});
  self[0].glyph = 1;
  glyph_font f({bytes{}, simple_glyph({DOT}), compound_glyph(self)});
  recorder r;
  EXPECT_FALSE(f.draw(2, r));
  EXPECT_LE(r.segs.size(), DOT_SEGMENTS * TTF_MAX_OUTLINE_COMPONENTS);

  std::vector<component> many(1000, component{0x0002, 1, 0, 0});
  glyph_font wide({bytes{}, simple_glyph({DOT}), compound_glyph(many)});
  recorder all;
  EXPECT_TRUE(wide.draw(2, all)) << "a thousand components are fine";
  EXPECT_EQ(all.segs.size(), 1000 * DOT_SEGMENTS);
}

// The points of all components together are bounded as the maximum profile bounds them: the
// leaf that would pass 65,535 points is not drawn and the outline fails, at any depth.
struct point_bound_case {
  const char* what;
  uint32_t leaf_points;
  uint32_t copies;        // of the leaf, in one compound
  uint32_t outer_copies;  // of that compound in another; 0: draw the first compound
  bool drawn;
  uint32_t leaves_drawn;
  uint32_t components_walked;  // leaves and compounds, up to the leaf that fails
};

const point_bound_case POINT_BOUND_CASES[] = {
    {"exactly the bound", 255, 257, 0, true, 257, 257},
    {"one leaf past it", 255, 258, 0, false, 257, 258},
    {"48 large leaves", 1360, 48, 0, true, 48, 48},
    {"49 large leaves", 1360, 49, 0, false, 48, 49},
    {"the component cap over a large leaf", 1360, 4096, 0, false, 48, 49},
    {"nested compounds add up", 1360, 16, 4, false, 48, 4 + 3 * 16 + 1},
    {"nested within the bound", 1360, 16, 3, true, 48, 3 + 3 * 16},
};

TEST(TtfOutline, PointCountIsCapped) {
  for (const point_bound_case& c : POINT_BOUND_CASES) {
    contour leaf;
    for (uint32_t i = 0; i < c.leaf_points; ++i) leaf.push_back({static_cast<int32_t>(i), (i & 1) ? 10 : 0, true});
    std::vector<bytes> glyphs = {bytes{}, simple_glyph({leaf}),
                                 compound_glyph(std::vector<component>(c.copies, component{0x0002, 1, 0, 0}))};
    if (c.outer_copies > 0) glyphs.push_back(compound_glyph(std::vector<component>(c.outer_copies, component{0x0002, 2, 0, 0})));
    glyph_font f(glyphs);
    recorder r;
    EXPECT_EQ(f.draw(c.outer_copies > 0 ? 3 : 2, r), c.drawn) << c.what;
    EXPECT_EQ(r.simple_glyphs, c.leaves_drawn) << c.what;
    EXPECT_EQ(ttf_outline_measure(&f.font, 1).points, c.leaf_points) << c.what;
    EXPECT_EQ(ttf_outline_measure(&f.font, 1).components, 0u) << c.what << ": a simple glyph";
    EXPECT_EQ(ttf_outline_measure(&f.font, 0).points, 0u) << c.what << ": an empty glyph";
    // The counts from the headers reach as far as the walk: to the leaf that passes the bound.
    const ttf_outline_size size = ttf_outline_measure(&f.font, c.outer_copies > 0 ? 3 : 2);
    EXPECT_EQ(size.points, uint64_t{c.leaf_points} * (c.leaves_drawn + (c.drawn ? 0 : 1))) << c.what;
    EXPECT_EQ(size.components, c.components_walked) << c.what;
  }
}

TEST(TtfOutline, FallbackGlyphs) {
  glyph_font f({bytes{}, simple_glyph({SQUARE})});
  glyph_font fb({bytes{}, simple_glyph({DOT})});
  recorder none;
  EXPECT_TRUE(f.draw(0x01000001, none)) << "no fallback font: nothing, and no failure";
  EXPECT_TRUE(none.segs.empty());
  ttf_set_fallbacks(&f.font, &fb.font, nullptr, nullptr);
  recorder r;
  EXPECT_TRUE(f.draw(0x01000001, r));
  EXPECT_EQ(r.segs.size(), DOT_SEGMENTS);
  recorder other;
  EXPECT_TRUE(f.draw(0x03000001, other));
  EXPECT_TRUE(other.segs.empty());
}

TEST(TtfOutline, DrawsIntoTheRaster) {
  // A 1000-unit em with a square from (100, 100) to (500, 500); at s = 0.01 and origin (0, 8)
  // it covers pixels 1..4 of columns and rows 3..6 (raster y down).
  glyph_font f({bytes{}, simple_glyph({{{100, 100, true}, {100, 500, true}, {500, 500, true}, {500, 100, true}}})});
  std::vector<double> cells(cov_buffer_bytes(8, 8) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cov_buffer_bytes(8, 8));
  ASSERT_TRUE(cov_reset(r, 8, 8, 0, 0));
  EXPECT_TRUE(ttf_outline_at(&f.font, 1, r, f.scratch.data(), SCRATCH_BYTES, 0, 0, 8, 0.01));
  cov_finish(r);
  for (uint64_t y = 0; y < 8; ++y) {
    for (uint64_t x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 3 && y < 7;
      EXPECT_NEAR(cov_value(r, x, y), inside ? 1.0 : 0.0, 1e-9) << x << "," << y;
    }
  }
  // The full matrix call with a half-unit shift in x lands on pixel halves.
  ASSERT_TRUE(cov_reset(r, 8, 8, 0, 0));
  EXPECT_TRUE(ttf_outline(&f.font, 1, r, f.scratch.data(), SCRATCH_BYTES, 0, 0, 8, 0.01, 1, 0, 0, 1, 50, 0));
  cov_finish(r);
  EXPECT_NEAR(cov_value(r, 1, 4), 0.5, 1e-9);
  EXPECT_NEAR(cov_value(r, 2, 4), 1.0, 1e-9);
  EXPECT_NEAR(cov_value(r, 5, 4), 0.5, 1e-9);
}

}  // namespace

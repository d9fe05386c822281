// The reader against FreeType on every DejaVu font: glyph ids of every code point, advances, the
// raw points of simple glyphs, the decomposed segments of every glyph, kern-table pairs, and the
// metrics at pixel sizes. Each font prints how many items it compared and how many differed;
// any difference outside the reader's documented subset fails.
//
// Where the two readers differ on purpose: FreeType halves implied on-curve points in integers (the
// reader is exact), so segments are compared within half a font unit after dropping zero-length
// lines (the reader closes every contour with a line that may have zero length); FreeType sums a
// pair found in several kern subtables where the reader stops at the first hit.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text/ttf_outline.h"

using namespace tarn;

namespace {

const char* const FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

// fonts-dejavu-core and fonts-dejavu-extra.
const char* const DEJAVU_FONTS[] = {
    "DejaVuMathTeXGyre.ttf",           "DejaVuSans-Bold.ttf",
    "DejaVuSans-BoldOblique.ttf",      "DejaVuSans-ExtraLight.ttf",
    "DejaVuSans-Oblique.ttf",          "DejaVuSans.ttf",
    "DejaVuSansCondensed-Bold.ttf",    "DejaVuSansCondensed-BoldOblique.ttf",
    "DejaVuSansCondensed-Oblique.ttf", "DejaVuSansCondensed.ttf",
    "DejaVuSansMono-Bold.ttf",         "DejaVuSansMono-BoldOblique.ttf",
    "DejaVuSansMono-Oblique.ttf",      "DejaVuSansMono.ttf",
    "DejaVuSerif-Bold.ttf",            "DejaVuSerif-BoldItalic.ttf",
    "DejaVuSerif-Italic.ttf",          "DejaVuSerif.ttf",
    "DejaVuSerifCondensed-Bold.ttf",   "DejaVuSerifCondensed-BoldItalic.ttf",
    "DejaVuSerifCondensed-Italic.ttf", "DejaVuSerifCondensed.ttf",
};

constexpr double SEGMENT_TOLERANCE = 0.5;  // font units
constexpr uint64_t SCRATCH_BYTES = ttf_scratch_bytes(65536, 32768);

struct vec {
  double x, y;
};

struct segment {
  bool quad;
  vec p0, c, p1;
};

bool same_point(vec a, vec b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

bool same_segment(const segment& a, const segment& b) {
  if (a.quad != b.quad) return false;
  return same_point(a.p0, b.p0, SEGMENT_TOLERANCE) && same_point(a.p1, b.p1, SEGMENT_TOLERANCE) &&
         (!a.quad || same_point(a.c, b.c, SEGMENT_TOLERANCE));
}

void keep_line(std::vector<segment>& out, vec p0, vec p1) {
  if (p0.x == p1.x && p0.y == p1.y) return;
  out.push_back({false, p0, {}, p1});
}

// Our side: segments in font units (the raster flip undone), plus the raw simple glyphs.
struct our_outline {
  ttf_outline_sink cell;
  std::vector<segment> segments;
  std::vector<vec> points;  // every simple glyph's points after its transform, in order
  std::vector<bool> on;
  std::vector<uint32_t> ends;
  uint32_t simple_glyphs = 0;
};

our_outline* of(ttf_outline_sink* cell) { return reinterpret_cast<our_outline*>(cell); }

void our_line(double x0, double y0, double x1, double y1, ttf_outline_sink* cell) {
  keep_line(of(cell)->segments, {x0, -y0}, {x1, -y1});
}

void our_quad(double x0, double y0, double x1, double y1, double x2, double y2,
              ttf_outline_sink* cell) {
  of(cell)->segments.push_back({true, {x0, -y0}, {x1, -y1}, {x2, -y2}});
}

void our_simple(const ttf_simple_glyph& g, const ttf_transform& t, ttf_outline_sink* cell) {
  our_outline* o = of(cell);
  ++o->simple_glyphs;
  const uint32_t base = static_cast<uint32_t>(o->points.size());
  for (uint32_t i = 0; i < g.contours; ++i) o->ends.push_back(base + g.ends[i]);
  for (uint32_t i = 0; i < g.points; ++i) {
    const double x = static_cast<int32_t>(g.points_xyf[3 * i]);
    const double y = static_cast<int32_t>(g.points_xyf[3 * i + 1]);
    o->points.push_back({t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f});
    o->on.push_back((g.points_xyf[3 * i + 2] & 1) != 0);
  }
}

// FreeType's side of the decomposition.
struct ft_walk {
  std::vector<segment> segments;
  vec cur{};
};

vec ft_vec(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }

int ft_move(const FT_Vector* to, void* user) {
  static_cast<ft_walk*>(user)->cur = ft_vec(to);
  return 0;
}
int ft_line(const FT_Vector* to, void* user) {
  auto* w = static_cast<ft_walk*>(user);
  keep_line(w->segments, w->cur, ft_vec(to));
  w->cur = ft_vec(to);
  return 0;
}
int ft_conic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* w = static_cast<ft_walk*>(user);
  w->segments.push_back({true, w->cur, ft_vec(c), ft_vec(to)});
  w->cur = ft_vec(to);
  return 0;
}
int ft_cubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; }

uint32_t cmap_rank(const FT_CharMap cm) {
  const long format = FT_Get_CMap_Format(cm);
  const int p = cm->platform_id, e = cm->encoding_id;
  if (p == 3 && e == 10 && format == 12) return 5;
  if (p == 0 && format == 12) return 4;
  if ((p == 3 && e == 1 && format == 4) || (p == 0 && format == 4)) return 3;
  if (p == 3 && e == 0) return 1;
  return 0;
}

struct tally {
  uint64_t compared = 0, differed = 0;
  void take(bool same) {
    ++compared;
    if (!same) ++differed;
  }
};

class TtfAgainstFreeType : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    path_ = std::string(FONT_DIR) + GetParam();
    std::ifstream in(path_, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << path_ << " (fonts-dejavu-core and -extra are test dependencies)";
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ttf_init(&font_);
    ASSERT_TRUE(ttf_parse(&font_, bytes_.data(), bytes_.size()));
    ASSERT_EQ(FT_Init_FreeType(&lib_), 0);
    ASSERT_EQ(FT_New_Memory_Face(lib_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_), 0);
    scratch_.resize(SCRATCH_BYTES / 4);
  }
  void TearDown() override {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  void report(const char* what, const tally& t) {
    std::printf("%-36s %-10s compared %8llu  differed %llu\n", GetParam(), what,
                static_cast<unsigned long long>(t.compared), static_cast<unsigned long long>(t.differed));
  }
  int32_t left_bearing(uint32_t glyph) {
    const uint64_t n = font_.hmetric_count;
    if (glyph < n) return ttf_s16(&font_, font_.hmtx_offset + 4 * glyph + 2);
    return ttf_s16(&font_, font_.hmtx_offset + 4 * n + 2 * (glyph - n));
  }
  // The x shift FreeType applies: the metrics glyph's left side bearing minus its box's left
  // edge, where a compound takes its metrics from the component flagged USE_MY_METRICS.
  int32_t freetype_shift(uint32_t glyph) {
    const ttf_glyph_loc loc = ttf_glyph_location(&font_, glyph);
    if (!loc.found) return 0;
    if (ttf_s16(&font_, loc.offset) < 0) {
      uint64_t pos = loc.offset + 10;
      uint32_t flags;
      do {
        flags = ttf_u16(&font_, pos);
        if (flags & 0x0200) return freetype_shift(ttf_u16(&font_, pos + 2));
        pos += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
      } while (flags & 0x20);
    }
    return left_bearing(glyph) - ttf_s16(&font_, loc.offset + 2);
  }
  our_outline our(uint32_t glyph) {
    our_outline o;
    o.cell = {our_line, our_quad, our_simple};
    const ttf_transform identity{0, 0, 1, 1, 0, 0, 1, 0, 0};
    EXPECT_TRUE(ttf_outline_to(&font_, glyph, &o.cell, scratch_.data(), SCRATCH_BYTES, 0, identity))
        << "glyph " << glyph;
    return o;
  }

  std::string path_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> scratch_;
  ttf_font font_;
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_P(TtfAgainstFreeType, GlyphIdOfEveryCodePoint) {
  FT_CharMap best = nullptr;
  uint32_t best_rank = 0;
  for (int i = 0; i < face_->num_charmaps; ++i) {
    const uint32_t r = cmap_rank(face_->charmaps[i]);
    if (r > best_rank) {
      best_rank = r;
      best = face_->charmaps[i];
    }
  }
  ASSERT_NE(best, nullptr);
  ASSERT_EQ(FT_Set_Charmap(face_, best), 0);
  tally mapped, all;
  FT_UInt g;
  for (FT_ULong cp = FT_Get_First_Char(face_, &g); g != 0; cp = FT_Get_Next_Char(face_, cp, &g)) {
    const bool same = ttf_glyph_index(&font_, static_cast<uint32_t>(cp)) == g;
    EXPECT_TRUE(same) << "U+" << std::hex << cp;
    mapped.take(same);
  }
  // Unmapped code points too: every one up to the end of Unicode, and a few beyond.
  for (uint32_t cp = 0; cp <= TTF_MAX_CODE_POINT + 16; ++cp) {
    const uint32_t want = cp <= TTF_MAX_CODE_POINT ? FT_Get_Char_Index(face_, cp) : 0;
    const bool same = ttf_glyph_index(&font_, cp) == want;
    if (!same) ADD_FAILURE() << "U+" << std::hex << cp;
    all.take(same);
  }
  report("cmap", mapped);
  report("sweep", all);
  EXPECT_GT(mapped.compared, 100u);
  EXPECT_EQ(mapped.differed + all.differed, 0u);
}

TEST_P(TtfAgainstFreeType, AdvancesAndOutlines) {
  ASSERT_EQ(static_cast<uint32_t>(face_->num_glyphs), font_.glyph_count);
  tally advances, raw, compound_points, segments;
  for (uint32_t id = 0; id < font_.glyph_count; ++id) {
    ASSERT_EQ(FT_Load_Glyph(face_, id, FT_LOAD_NO_SCALE), 0);
    const bool same_advance = ttf_advance(&font_, id) == face_->glyph->metrics.horiAdvance;
    EXPECT_TRUE(same_advance) << "advance of glyph " << id;
    advances.take(same_advance);

    ASSERT_EQ(FT_Load_Glyph(face_, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    FT_Outline& ft = face_->glyph->outline;
    const our_outline o = our(id);
    const ttf_glyph_loc loc = ttf_glyph_location(&font_, id);
    const bool compound = loc.found && ttf_s16(&font_, loc.offset) < 0;
    // FreeType moves the outline so that the box's left edge sits at the hmtx left side
    // bearing; the glyph data's own x is wanted here.
    if (loc.found) FT_Outline_Translate(&ft, -freetype_shift(id), 0);

    // Points, on/off flags and contour ends, exactly for simple glyphs; compounds after their
    // component offsets.
    bool same_points = o.points.size() == static_cast<size_t>(ft.n_points) &&
                       o.ends.size() == static_cast<size_t>(ft.n_contours);
    for (int i = 0; same_points && i < ft.n_points; ++i) {
      const vec p{static_cast<double>(ft.points[i].x), static_cast<double>(ft.points[i].y)};
      same_points = same_point(o.points[i], p, compound ? SEGMENT_TOLERANCE : 0) &&
                    o.on[i] == (FT_CURVE_TAG(ft.tags[i]) == FT_CURVE_TAG_ON);
    }
    for (int i = 0; same_points && i < ft.n_contours; ++i) same_points = o.ends[i] == static_cast<uint32_t>(ft.contours[i]);
    EXPECT_TRUE(same_points) << "points of glyph " << id << (compound ? " (compound)" : "");
    (compound ? compound_points : raw).take(same_points);

    ft_walk w;
    const FT_Outline_Funcs funcs{ft_move, ft_line, ft_conic, ft_cubic, 0, 0};
    ASSERT_EQ(FT_Outline_Decompose(&face_->glyph->outline, &funcs, &w), 0);
    bool same_segments = w.segments.size() == o.segments.size();
    for (size_t i = 0; same_segments && i < w.segments.size(); ++i) {
      same_segments = same_segment(o.segments[i], w.segments[i]);
    }
    EXPECT_TRUE(same_segments) << "segments of glyph " << id;
    segments.take(same_segments);
  }
  report("advances", advances);
  report("simple", raw);
  report("compound", compound_points);
  report("segments", segments);
  EXPECT_EQ(advances.compared, font_.glyph_count);
  EXPECT_GT(raw.compared, 100u);
  EXPECT_EQ(advances.differed + raw.differed + compound_points.differed + segments.differed, 0u);
}

TEST_P(TtfAgainstFreeType, KernTablePairs) {
  if (font_.kern_length == 0) {
    EXPECT_FALSE(FT_HAS_KERNING(face_));
    std::printf("%-36s no kern table\n", GetParam());
    return;
  }
  // Every pair of every searched subtable, with how many subtables list it.
  std::map<uint32_t, int> listed;
  const uint64_t tables = ttf_u16(&font_, font_.kern_offset + 2);
  uint64_t sub = font_.kern_offset + 4;
  for (uint64_t t = 0; t < tables; ++t) {
    const uint32_t coverage = ttf_u16(&font_, sub + 4);
    if ((coverage & 1) && (coverage >> 8) == 0) {
      const uint64_t n = ttf_u16(&font_, sub + 6);
      for (uint64_t i = 0; i < n; ++i) ++listed[ttf_u32(&font_, sub + 14 + 6 * i)];
    }
    sub += ttf_u16(&font_, sub + 2);
  }
  tally pairs, summed;
  for (const auto& [key, count] : listed) {
    const uint32_t l = key >> 16, r = key & 0xFFFF;
    FT_Vector v;
    ASSERT_EQ(FT_Get_Kerning(face_, l, r, FT_KERNING_UNSCALED, &v), 0);
    const bool same = ttf_kern_pair(&font_, l, r) == v.x;
    if (count > 1) {
      summed.take(same);  // FreeType sums the subtables; the reader takes the first hit
      continue;
    }
    EXPECT_TRUE(same) << "pair " << l << " " << r << ": " << ttf_kern_pair(&font_, l, r) << " vs " << v.x;
    pairs.take(same);
  }
  // Pairs no subtable lists.
  for (uint32_t l = 0; l < font_.glyph_count; l += 37) {
    for (uint32_t r = 0; r < font_.glyph_count; r += 41) {
      if (listed.count((l << 16) | r)) continue;
      FT_Vector v;
      ASSERT_EQ(FT_Get_Kerning(face_, l, r, FT_KERNING_UNSCALED, &v), 0);
      const bool same = ttf_kern_pair(&font_, l, r) == 0 && v.x == 0;
      EXPECT_TRUE(same) << "unlisted pair " << l << " " << r;
      pairs.take(same);
    }
  }
  report("kern", pairs);
  report("kern-multi", summed);
  EXPECT_GT(pairs.compared, 0u);
  EXPECT_EQ(pairs.differed, 0u);
}

// The kerning budget must leave every real pair alone: measure the work over a spread of pairs
// (and every kern-table pair, which is where lookups run deepest).
TEST_P(TtfAgainstFreeType, KerningWorkStaysFarBelowTheBudget) {
  uint64_t most = 0, pairs = 0;
  auto measure = [&](uint32_t l, uint32_t r) {
    uint64_t kern = 0, gpos = 0;
    ttf_kern_pair_counted(&font_, l, r, &kern);
    ttf_gpos_kerning_counted(&font_, l, r, &gpos);
    most = std::max({most, kern, gpos});
    ++pairs;
  };
  for (uint32_t l = 0; l < font_.glyph_count; l += 7) {
    for (uint32_t r = 0; r < font_.glyph_count; r += 11) measure(l, r);
  }
  if (font_.kern_length != 0) {
    const uint64_t sub = font_.kern_offset + 4;
    const uint64_t n = ttf_u16(&font_, sub + 6);
    for (uint64_t i = 0; i < n; ++i) {
      const uint32_t key = ttf_u32(&font_, sub + 14 + 6 * i);
      measure(key >> 16, key & 0xFFFF);
    }
  }
  std::printf("%-36s kern work: at most %llu over %llu pairs (budget %llu)\n", GetParam(),
              static_cast<unsigned long long>(most), static_cast<unsigned long long>(pairs),
              static_cast<unsigned long long>(TTF_KERN_WORK_BUDGET));
  EXPECT_LT(most * 8, TTF_KERN_WORK_BUDGET);
}

TEST_P(TtfAgainstFreeType, MetricsAtPixelSizes) {
  ttf_face face;
  ttf_face_init(&face);
  face.font = font_;
  face.loaded = 1;
  EXPECT_EQ(ttf_ascender(&font_), face_->ascender) << "hhea ascender";
  EXPECT_EQ(ttf_descender(&font_), -face_->descender) << "hhea descender";
  EXPECT_EQ(ttf_face_units_per_em(&face), face_->units_per_EM);
  tally advances;
  for (const double size : {9.0, 13.0, 16.0, 27.5, 72.0}) {
    const double upem = face_->units_per_EM;
    EXPECT_EQ(ttf_face_ascent_px(&face, size), std::floor(face_->ascender * size / upem + 0.5));
    EXPECT_EQ(ttf_face_descent_px(&face, size), std::floor(-face_->descender * size / upem + 0.5));
    ASSERT_EQ(FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72), 0);
    FT_UInt g;
    uint32_t n = 0;
    for (FT_ULong cp = FT_Get_First_Char(face_, &g); g != 0; cp = FT_Get_Next_Char(face_, cp, &g)) {
      if (n++ % 7 != 0) continue;  // a spread of code points at each size
      ASSERT_EQ(FT_Load_Glyph(face_, g, FT_LOAD_NO_HINTING), 0);
      const double ft_px = face_->glyph->linearHoriAdvance / 65536.0;
      const double ours = ttf_face_advance_px(&face, static_cast<uint32_t>(cp), size);
      const bool same = std::fabs(ours - ft_px) <= 1.0 / 64;
      EXPECT_TRUE(same) << "U+" << std::hex << cp << " at " << size << ": " << ours << " vs " << ft_px;
      advances.take(same);
    }
  }
  report("px-adv", advances);
  EXPECT_GT(advances.compared, 100u);
  EXPECT_EQ(advances.differed, 0u);
}

std::string font_test_name(const ::testing::TestParamInfo<const char*>& p) {
  const std::string file = p.param;
  std::string out;
  for (char ch : file.substr(0, file.size() - 4)) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(DejaVu, TtfAgainstFreeType, ::testing::ValuesIn(DEJAVU_FONTS), font_test_name);

}  // namespace

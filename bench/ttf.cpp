// The TrueType reader beside FreeType, DejaVu Sans, in one run: code point to glyph id (all
// printable ASCII, and a spread of non-ASCII BMP letters that go through the cmap search), and
// one outline loaded per iteration (the glyphs of all printable ASCII in turn), and the kerning
// of the neighbouring glyph pairs of a few lines of launcher labels (kern table, then GPOS),
// pair by pair and through a plan of the tables. FreeType loads
// unscaled and unhinted; "load+decompose" also walks the outline into segments, which is what
// the reader's outline call does.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text/ttf_outline.h"

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint64_t SCRATCH_BYTES = 16384;  // the glyph provider's scratch

struct fonts {
  std::vector<uint8_t> bytes;
  tarn::ttf_font ours;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> ascii, bmp;       // code points
  std::vector<uint32_t> ascii_glyphs;     // their glyph ids
  std::vector<uint32_t> label_glyphs;     // the labels' glyphs in text order
  std::vector<uint32_t> scratch = std::vector<uint32_t>(SCRATCH_BYTES / 4);

  fonts() {
    std::FILE* f = std::fopen(FONT, "rb");
    if (!f) std::abort();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    tarn::ttf_init(&ours);
    if (!tarn::ttf_parse(&ours, bytes.data(), bytes.size())) std::abort();
    if (FT_Init_FreeType(&lib) || FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) std::abort();
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) {
      ascii.push_back(cp);
      ascii_glyphs.push_back(tarn::ttf_glyph_index(&ours, cp));
    }
    for (uint32_t cp = 0x100; cp < 0x3000; cp += 37) bmp.push_back(cp);
    const char* labels = "Files Terminal Text Editor Web Browser Settings Calculator Photos "
                         "Music Videos Calendar Weather Maps System Monitor Software Update "
                         "AVATAR Wavy Yoke LTA Type Tower Vault \"Quoted\", P.O. (We'll) T.V.";
    for (const char* c = labels; *c; ++c) label_glyphs.push_back(tarn::ttf_glyph_index(&ours, uint8_t(*c)));
  }
};

fonts& the() {
  static fonts f;
  return f;
}

void BM_GlyphIndexAscii_Ours(benchmark::State& state) {
  fonts& f = the();
  for (auto _ : state) {
    for (uint32_t cp : f.ascii) benchmark::DoNotOptimize(tarn::ttf_glyph_index(&f.ours, cp));
  }
  state.SetItemsProcessed(state.iterations() * f.ascii.size());
}

void BM_GlyphIndexAscii_FreeType(benchmark::State& state) {
  fonts& f = the();
  for (auto _ : state) {
    for (uint32_t cp : f.ascii) benchmark::DoNotOptimize(FT_Get_Char_Index(f.face, cp));
  }
  state.SetItemsProcessed(state.iterations() * f.ascii.size());
}

void BM_GlyphIndexBmp_Ours(benchmark::State& state) {
  fonts& f = the();
  for (auto _ : state) {
    for (uint32_t cp : f.bmp) benchmark::DoNotOptimize(tarn::ttf_glyph_index(&f.ours, cp));
  }
  state.SetItemsProcessed(state.iterations() * f.bmp.size());
}

void BM_GlyphIndexBmp_FreeType(benchmark::State& state) {
  fonts& f = the();
  for (auto _ : state) {
    for (uint32_t cp : f.bmp) benchmark::DoNotOptimize(FT_Get_Char_Index(f.face, cp));
  }
  state.SetItemsProcessed(state.iterations() * f.bmp.size());
}

struct counter {
  tarn::ttf_outline_sink cell;
  double sum = 0;
};

void count_line(double, double, double x1, double y1, tarn::ttf_outline_sink* c) {
  reinterpret_cast<counter*>(c)->sum += x1 + y1;
}
void count_quad(double, double, double, double, double x2, double y2, tarn::ttf_outline_sink* c) {
  reinterpret_cast<counter*>(c)->sum += x2 + y2;
}

void BM_OutlineAscii_Ours(benchmark::State& state) {
  fonts& f = the();
  counter c{{count_line, count_quad, nullptr}};
  const tarn::ttf_transform unit{0, 0, 1, 1, 0, 0, 1, 0, 0};
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t g = f.ascii_glyphs[i++ % f.ascii_glyphs.size()];
    benchmark::DoNotOptimize(tarn::ttf_outline_to(&f.ours, g, &c.cell, f.scratch.data(), SCRATCH_BYTES, 0, unit));
  }
  benchmark::DoNotOptimize(c.sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_OutlineAscii_FreeTypeLoad(benchmark::State& state) {
  fonts& f = the();
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t g = f.ascii_glyphs[i++ % f.ascii_glyphs.size()];
    benchmark::DoNotOptimize(FT_Load_Glyph(f.face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING));
  }
  state.SetItemsProcessed(state.iterations());
}

int ft_move(const FT_Vector*, void*) { return 0; }
int ft_line(const FT_Vector* to, void* u) {
  *static_cast<double*>(u) += static_cast<double>(to->x + to->y);
  return 0;
}
int ft_conic(const FT_Vector*, const FT_Vector* to, void* u) { return ft_line(to, u); }
int ft_cubic(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* u) { return ft_line(to, u); }

void BM_OutlineAscii_FreeTypeLoadDecompose(benchmark::State& state) {
  fonts& f = the();
  const FT_Outline_Funcs funcs{ft_move, ft_line, ft_conic, ft_cubic, 0, 0};
  double sum = 0;
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t g = f.ascii_glyphs[i++ % f.ascii_glyphs.size()];
    FT_Load_Glyph(f.face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &sum);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_KerningLabelPairs(benchmark::State& state) {
  fonts& f = the();
  const std::vector<uint32_t>& g = f.label_glyphs;
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < g.size(); ++i) benchmark::DoNotOptimize(tarn::ttf_kerning(&f.ours, g[i], g[i + 1]));
  }
  state.SetItemsProcessed(state.iterations() * (g.size() - 1));
}

// The same pairs through a plan of the font's tables, made once per run of labels as text
// measuring makes it once per run.
void BM_KerningLabelPairsPlanned(benchmark::State& state) {
  fonts& f = the();
  const std::vector<uint32_t>& g = f.label_glyphs;
  for (auto _ : state) {
    tarn::ttf_kern_plan plan;
    tarn::ttf_kern_plan_make(plan, &f.ours);
    for (size_t i = 0; i + 1 < g.size(); ++i) benchmark::DoNotOptimize(tarn::ttf_kern_plan_kerning(plan, g[i], g[i + 1]));
  }
  state.SetItemsProcessed(state.iterations() * (g.size() - 1));
}

BENCHMARK(BM_GlyphIndexAscii_Ours);
BENCHMARK(BM_GlyphIndexAscii_FreeType);
BENCHMARK(BM_GlyphIndexBmp_Ours);
BENCHMARK(BM_GlyphIndexBmp_FreeType);
BENCHMARK(BM_OutlineAscii_Ours);
BENCHMARK(BM_OutlineAscii_FreeTypeLoad);
BENCHMARK(BM_OutlineAscii_FreeTypeLoadDecompose);
BENCHMARK(BM_KerningLabelPairs);
BENCHMARK(BM_KerningLabelPairsPlanned);

}  // namespace

BENCHMARK_MAIN();

// Arabic shaping of 4096 code points of Arabic words on DejaVu Sans: shape_run through the font's
// GSUB plan and through the presentation-form fallback, from code points with their bidi classes
// and levels already resolved; and the plan build alone. FriBidi's joining and Arabic shaping of
// the same text (code points to presentation forms, no font) is timed beside the fallback, and
// HarfBuzz's hb_shape of the same text and face beside the GSUB path, and FriBidi's levels with
// HarfBuzz's shaping beside the whole complex-text preparation. Repetitions are interleaved at
// random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/gate.h"
#include "interleaved_main.h"
#include "tarn/canvas.h"
#include "tarn/ctext.h"
#include "tarn/painter.h"
#include "tarn/text/arabic.h"
#include "tarn/text/gsub.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text_style.h"

#ifdef SM_HAVE_FRIBIDI
#include <fribidi.h>
#endif
#ifdef SM_HAVE_HARFBUZZ
#include <hb.h>
#endif

namespace {

constexpr uint64_t kRun = 4096;

std::vector<uint32_t> arabic_text() {
  std::mt19937 rng(1133);
  const uint32_t marks[] = {0x064E, 0x0650, 0x0651};
  std::vector<uint32_t> text;
  while (text.size() < kRun) {
    uint64_t n = 2 + rng() % 6;
    for (uint64_t k = 0; k < n; k++) {
      uint32_t cp = 0x0621 + rng() % (0x064A - 0x0621 + 1);
      if (cp >= 0x063B && cp <= 0x0640) cp = 0x0644;
      text.push_back(cp);
      if (cp == 0x0644 && rng() % 3 == 0) text.push_back(0x0627);
      if (rng() % 10 == 0) text.push_back(marks[rng() % 3]);
    }
    text.push_back(' ');
  }
  text.resize(kRun);
  return text;
}

struct fixture {
  const tarn::ucd_block* block;
  std::vector<uint8_t> font_data;
  tarn::ttf_font font{};
  tarn::shape_plan plan{};
  std::vector<uint32_t> text = arabic_text();
  std::vector<uint8_t> classes = std::vector<uint8_t>(kRun), levels = std::vector<uint8_t>(kRun, 1),
                       consumed = std::vector<uint8_t>(kRun), forms = std::vector<uint8_t>(kRun);
  std::vector<uint32_t> glyphs = std::vector<uint32_t>(kRun);
  uint32_t components[tarn::SHAPE_COMPONENT_SLOTS];
  fixture() {
    host::install();
    block = tarn::ucd_load();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    tarn::ttf_init(&font);
    tarn::ttf_parse(&font, font_data.data(), font_data.size());
    tarn::shape_plan_init(&plan);
    tarn::shape_plan_build(&font, &plan);
    for (uint64_t i = 0; i < kRun; i++) classes[i] = tarn::ucd_bidi_class(block, text[i]);
  }
  uint32_t shape(bool use_plan) {
    uint64_t missing = 0;
    return tarn::shape_run(block, &font, &plan, use_plan, text.data(), classes.data(), levels.data(), kRun,
                           glyphs.data(), consumed.data(), forms.data(), components, &missing);
  }
};

fixture& shared() {
  static fixture f;
  return f;
}

void BM_shape_run_gsub(benchmark::State& state) {
  fixture& f = shared();
  if (f.shape(true) != tarn::SHAPE_BY_PLAN) state.SkipWithError("DejaVu Sans plan not applied");
  for (auto _ : state) benchmark::DoNotOptimize(f.shape(true));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRun));
}
BENCHMARK(BM_shape_run_gsub);

void BM_shape_run_fallback(benchmark::State& state) {
  fixture& f = shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.shape(false));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRun));
}
BENCHMARK(BM_shape_run_fallback);

void BM_shape_plan_build(benchmark::State& state) {
  fixture& f = shared();
  tarn::shape_plan plan;
  for (auto _ : state) {
    tarn::shape_plan_init(&plan);
    benchmark::DoNotOptimize(tarn::shape_plan_build(&f.font, &plan));
  }
}
BENCHMARK(BM_shape_plan_build);

#ifdef SM_HAVE_FRIBIDI
void BM_fribidi_join_and_shape(benchmark::State& state) {
  fixture& f = shared();
  const auto n = static_cast<FriBidiStrIndex>(kRun);
  std::vector<FriBidiChar> str(kRun);
  std::vector<FriBidiCharType> types(kRun);
  std::vector<FriBidiLevel> levels(kRun, 1);
  std::vector<FriBidiArabicProp> props(kRun);
  for (uint64_t i = 0; i < kRun; i++) types[i] = fribidi_get_bidi_type(f.text[i]);
  for (auto _ : state) {
    std::copy(f.text.begin(), f.text.end(), str.begin());
    fribidi_get_joining_types(str.data(), n, props.data());
    fribidi_join_arabic(types.data(), n, levels.data(), props.data());
    fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(), n,
                         props.data(), str.data());
    benchmark::DoNotOptimize(str.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRun));
}
BENCHMARK(BM_fribidi_join_and_shape);
#endif

#ifdef SM_HAVE_HARFBUZZ
// The font made once, as the GSUB plan is; each pass fills a buffer with the code points and
// shapes it right to left as Arabic (HarfBuzz also positions the glyphs, which shape_run leaves
// to the advances).
void BM_hb_shape(benchmark::State& state) {
  fixture& f = shared();
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(f.font_data.data()),
                                   static_cast<unsigned>(f.font_data.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  const int n = static_cast<int>(kRun);
  for (auto _ : state) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, f.text.data(), n, 0, n);
    hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
    hb_buffer_set_script(buf, HB_SCRIPT_ARABIC);
    hb_shape(font, buf, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_glyph_infos(buf, nullptr));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRun));
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}
BENCHMARK(BM_hb_shape);
#endif

// The whole complex-text preparation of a label's run: decoding, bidi levels, plan check, shaping
// and advances, through a bound painter as the text entries call it.
std::string utf8_of(const std::vector<uint32_t>& text) {
  std::string utf8;
  for (uint32_t cp : text) {
    if (cp < 0x80) {
      utf8 += char(cp);
    } else {
      utf8 += char(0xC0 | (cp >> 6));
      utf8 += char(0x80 | (cp & 0x3F));
    }
  }
  return utf8;
}

void BM_ctext_prepare(benchmark::State& state) {
  fixture& f = shared();
  const std::string utf8 = utf8_of(f.text);
  tarn::ttf_face face;
  tarn::ttf_face_init(&face);
  tarn::ttf_parse(&face.font, f.font_data.data(), f.font_data.size());
  face.loaded = 1;
  tarn::canvas c;
  tarn::canvas_clear(c);
  tarn::canvas_init(c, 64, 64);
  tarn::painter p;
  tarn::painter_init(p);
  tarn::painter_bind(p, &c, 66, 66);
  tarn::painter_set_font(p, &face);
  tarn::text_style style;
  tarn::text_style_init(style, 16);
  uint64_t n = 0;
  for (auto _ : state) {
    n = tarn::ctext_prepare(p, style, utf8.data(), utf8.size());
    benchmark::DoNotOptimize(n);
  }
  if (n != kRun) state.SkipWithError("the run was not taken");
  state.SetItemsProcessed(int64_t(state.iterations() * kRun));
  tarn::canvas_free(c);
}
BENCHMARK(BM_ctext_prepare);

#if defined(SM_HAVE_FRIBIDI) && defined(SM_HAVE_HARFBUZZ)
// The peers doing what ctext_prepare does, from the same UTF-8 on the same face: FriBidi's
// paragraph levels (its decoding to UTF-32 included) and HarfBuzz's shaping with positions.
void BM_fribidi_levels_and_hb_shape(benchmark::State& state) {
  fixture& f = shared();
  const std::string utf8 = utf8_of(f.text);
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(f.font_data.data()),
                                   static_cast<unsigned>(f.font_data.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<FriBidiChar> str(kRun);
  std::vector<FriBidiCharType> types(kRun);
  std::vector<FriBidiBracketType> brackets(kRun);
  std::vector<FriBidiLevel> levels(kRun);
  unsigned glyphs = 0;
  for (auto _ : state) {
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                         static_cast<FriBidiStrIndex>(utf8.size()),
                                                         str.data());
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    benchmark::DoNotOptimize(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n,
                                                                 &direction, levels.data()));
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    hb_buffer_set_language(buffer, hb_language_from_string("ar", -1));
    hb_shape(font, buffer, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, &glyphs));
  }
  if (glyphs == 0) state.SkipWithError("nothing shaped");
  state.SetItemsProcessed(int64_t(state.iterations() * kRun));
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}
BENCHMARK(BM_fribidi_levels_and_hb_shape);
#endif

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }

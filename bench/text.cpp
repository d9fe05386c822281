// Text: text_draw of a 20-character label cold (no caches), with a warm run cache, and through
// the glyph-mask path; text_width of a 200-byte string; wrapping an 8 KB paragraph, and the first
// line of paragraphs of three sizes; and the line-break map beside ICU's line BreakIterator over
// the same text in the same run. DejaVu Sans.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/page_alloc.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/glyph_mask_cache.h"
#include "tarn/painter.h"
#include "tarn/text/linebreak.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_run_cache.h"
#include "tarn/text_wrap.h"

#ifdef SM_HAVE_ICU
#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#endif

namespace {

const char* const LABEL = "Settings and privacy";  // 20 characters

struct setup {
  std::string font;
  tarn::ttf_face face;
  tarn::canvas c;
  tarn::painter p;
  tarn::text_style style;
  std::string paragraph;
  setup() {
    host::install();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    tarn::ttf_face_init(&face);
    if (!tarn::ttf_parse(&face.font, font.data(), font.size())) std::abort();
    face.loaded = 1;
    tarn::canvas_clear(c);
    tarn::canvas_init(c, 640, 200);
    tarn::painter_init(p);
    tarn::painter_bind(p, &c, 642, 203);
    tarn::painter_set_font(p, &face);
    tarn::text_style_init(style, 15);
    tarn::textgamma_set(0, 0);
    paragraph = paragraph_of(8192);
  }
  static std::string paragraph_of(uint64_t size) {
    const char* words[] = {"the", "launcher", "shows", "applications,", "folders", "and",
                           "recent", "files;", "(see", "page", "12)", "\xE2\x80\x94", "caf\xC3\xA9",
                           "na\xC3\xAFve", "1,024", "items", "per", "row."};
    std::string text;
    for (unsigned i = 0; text.size() < size - 16; i++) {
      text += words[i * 7 % 18];
      text += ' ';
    }
    return text;
  }
};
setup& s() {
  static setup state;
  return state;
}

void BM_TextDrawCold(benchmark::State& st) {
  setup& t = s();
  tarn::runcache_set_budget_for_tests(0);
  tarn::maskcache_set_budget_for_tests(0);
  for (auto _ : st) benchmark::DoNotOptimize(tarn::text_draw(t.p, t.style, 0xFF202020, LABEL, 20, 0, 20.3, 60, 0));
  tarn::runcache_set_budget_for_tests(tarn::RUNCACHE_BUDGET);
  tarn::maskcache_set_budget_for_tests(tarn::MASKCACHE_BUDGET);
}
BENCHMARK(BM_TextDrawCold);

void BM_TextDrawWarmRunCache(benchmark::State& st) {
  setup& t = s();
  tarn::text_draw(t.p, t.style, 0xFF202020, LABEL, 20, 0, 20.3, 60, 0);
  for (auto _ : st) benchmark::DoNotOptimize(tarn::text_draw(t.p, t.style, 0xFF202020, LABEL, 20, 0, 20.3, 60, 0));
}
BENCHMARK(BM_TextDrawWarmRunCache);

void BM_TextDrawMaskPath(benchmark::State& st) {
  setup& t = s();
  tarn::runcache_set_budget_for_tests(0);
  tarn::text_draw(t.p, t.style, 0xFF202020, LABEL, 20, 0, 20.3, 60, 0);
  for (auto _ : st) benchmark::DoNotOptimize(tarn::text_draw(t.p, t.style, 0xFF202020, LABEL, 20, 0, 20.3, 60, 0));
  tarn::runcache_set_budget_for_tests(tarn::RUNCACHE_BUDGET);
}
BENCHMARK(BM_TextDrawMaskPath);

void BM_TextWidth200(benchmark::State& st) {
  setup& t = s();
  const std::string text = t.paragraph.substr(0, 200);
  for (auto _ : st) benchmark::DoNotOptimize(tarn::text_width(t.p, t.style, text.data(), text.size()));
}
BENCHMARK(BM_TextWidth200);

void BM_WrapParagraph8K(benchmark::State& st) {
  setup& t = s();
  const std::string& text = t.paragraph;
  for (auto _ : st) {
    uint64_t pos = 0, lines = 0;
    while (pos < text.size()) {
      uint64_t next;
      tarn::text_break_line(t.p, t.style, text.data() + pos, text.size() - pos, next, 300);
      pos += next;
      lines++;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_WrapParagraph8K);

// One line from the start of text, timed; items are lines.
void time_first_line(benchmark::State& st, const std::string& text) {
  setup& t = s();
  for (auto _ : st) {
    uint64_t next;
    benchmark::DoNotOptimize(tarn::text_break_line(t.p, t.style, text.data(), text.size(), next, 300));
  }
  st.SetItemsProcessed(int64_t(st.iterations()));
}

// What one line costs at the start of paragraphs of 1, 8 and 32 KB: the same wherever the
// paragraph ends.
void BM_WrapFirstLine(benchmark::State& st) {
  time_first_line(st, setup::paragraph_of(uint64_t(st.range(0))));
}
BENCHMARK(BM_WrapFirstLine)->Arg(1024)->Arg(8192)->Arg(32768);

// The same for Hebrew words, which the complex-script path takes while the paragraph holds at
// most its 4096 code points: each line prepares all of them (the 16 KB paragraph is declined).
void BM_WrapHebrewFirstLine(benchmark::State& st) {
  const char* words[] = {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
                         "\xD7\x9E\xD7\x97\xD7\xA9\xD7\x91"};
  std::string text;
  for (unsigned i = 0; text.size() < uint64_t(st.range(0)) - 16; i++) {
    text += words[i % 3];
    text += ' ';
  }
  time_first_line(st, text);
}
BENCHMARK(BM_WrapHebrewFirstLine)->Arg(1024)->Arg(4096)->Arg(16384);

void BM_LineBreakMap8K(benchmark::State& st) {
  setup& t = s();
  const tarn::linebreak_table* table = tarn::text_break_table();
  std::string map(t.paragraph.size() + 1, '\0');
  for (auto _ : st) {
    tarn::linebreak_map(table, reinterpret_cast<const uint8_t*>(t.paragraph.data()), t.paragraph.size(),
                        reinterpret_cast<uint8_t*>(map.data()));
    benchmark::DoNotOptimize(map.data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(t.paragraph.size()));
}
BENCHMARK(BM_LineBreakMap8K);

#ifdef SM_HAVE_ICU
// ICU needs UTF-16: the conversion is part of what a UTF-8 caller pays, so it is timed too.
void BM_IcuLineBreak8K(benchmark::State& st) {
  setup& t = s();
  UErrorCode err = U_ZERO_ERROR;
  icu::BreakIterator* it = icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err);
  if (U_FAILURE(err)) std::abort();
  for (auto _ : st) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(t.paragraph);
    it->setText(u);
    int32_t n = 0;
    for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) n++;
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(t.paragraph.size()));
  delete it;
}
BENCHMARK(BM_IcuLineBreak8K);
#endif

// Not a timing: fills the glyph-mask cache with the glyphs of Latin text at 11 to 16 px until
// just before it would flush and reports what its budget (requested bytes) costs in the pages
// its blocks hold.
void BM_MaskCacheFootprint(benchmark::State& st) {
  setup& t = s();
  tarn::runcache_set_budget_for_tests(0);
  tarn::maskcache_set_budget_for_tests(tarn::MASKCACHE_BUDGET);
  double entries = 0, requested = 0, pages = 0;
  for (auto _ : st) {
    tarn::maskcache_flush();
    const uint64_t flushes = tarn::maskcache_statistics().flushes;
    for (double size = 11; size <= 16.5; size += 0.5) {
      tarn::text_style style;
      tarn::text_style_init(style, size);
      for (uint32_t cp = 0x21; cp < 0x250; cp++) {
        char u[3];
        const uint64_t n = cp < 0x80 ? 1 : 2;
        if (n == 1) u[0] = char(cp);
        else u[0] = char(0xC0 | cp >> 6), u[1] = char(0x80 | (cp & 63));
        for (int phase = 0; phase < 8; phase++) {
          int64_t base;
          tarn::text_mask_glyphs(t.p, style, u, n, 20 + phase / 8.0, 60, base);
          const tarn::maskcache_stats after = tarn::maskcache_statistics();
          if (after.flushes != flushes) goto full;
          entries = double(after.entries);
          requested = double(after.bytes_used);
          pages = double(after.block_bytes);
        }
      }
    }
  full:;
  }
  st.counters["entries"] = entries;
  st.counters["requested_MiB"] = requested / 1048576;
  st.counters["pages_MiB"] = pages / 1048576;
  st.counters["pages_per_budget"] = pages / double(tarn::MASKCACHE_BUDGET);
  tarn::runcache_set_budget_for_tests(tarn::RUNCACHE_BUDGET);
}
BENCHMARK(BM_MaskCacheFootprint)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

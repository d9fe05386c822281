// Bidi levels and visual order of one 4096-character mixed paragraph (Latin, Hebrew, Arabic,
// digits, brackets, punctuation), ours and FriBidi's in the same run. Both sides start from code
// points: class lookup, level resolution, line levels (L1) and the visual order (L2).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/text/bidi.h"

#ifdef SM_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

// Sizes every buffer below and is also the item count per pass, so the reported rate is in
// characters.
constexpr uint64_t kParagraph = 4096;

// Builds the text from words drawn by a generator with a fixed seed. The benchmarks that call it
// therefore work on the same code points in every run.
std::vector<uint32_t> mixed_paragraph() {
  const std::vector<std::vector<uint32_t>> words = {
      {'S', 't', 'a', 'r', 't'},
      {'m', 'e', 'n', 'u'},
      {0x05E9, 0x05DC, 0x05D5, 0x05DD},                  // Hebrew
      {0x05EA, 0x05E4, 0x05E8, 0x05D9, 0x05D8},
      {0x0627, 0x0644, 0x0639, 0x0631, 0x0628, 0x064A, 0x0629},  // Arabic
      {0x0642, 0x0627, 0x0626, 0x0645, 0x0629},
      {'2', '0', '2', '6'},
      {0x0661, 0x0662},                                  // Arabic-Indic digits
      {'(', 'x', ')'},
      {'[', 0x05D0, ']'},
      {'1', '.', '5', '%'},
      {',', '!'},
  };
  std::mt19937 rng(131);
  std::vector<uint32_t> text;
  while (text.size() < kParagraph) {
    const auto& w = words[rng() % words.size()];
    text.insert(text.end(), w.begin(), w.end());
    text.push_back(' ');
  }
  // The last word may run past the end, so the text is cut to exactly the length the buffers were
  // made for. The final word can be left incomplete.
  text.resize(kParagraph);
  return text;
}

void BM_bidi_levels_and_order(benchmark::State& state) {
  host::install();
  const tarn::ucd_block* block = tarn::ucd_load();
  std::vector<uint32_t> text = mixed_paragraph();
  std::vector<uint8_t> classes(kParagraph), working(kParagraph), levels(kParagraph), para(kParagraph),
      line(kParagraph);
  std::vector<uint32_t> order(kParagraph);
  // The size is taken as bytes and turned into 8-byte words, with one more so that the division
  // never leaves it short: 20 bytes would give 20 / 8 + 1 = 3 words, or 24 bytes.
  std::vector<uint64_t> scratch(tarn::bidi_scratch_size(kParagraph) / 8 + 1);
  tarn::bidi_context ctx;
  // Later calls get only the context, which works on these vectors, so none of them may be resized
  // or destroyed while it is in use.
  tarn::bidi_init(&ctx, block, text.data(), kParagraph, classes.data(), working.data(), levels.data(),
                  para.data(), scratch.data());
  for (auto _ : state) {
    tarn::bidi_resolve(&ctx, tarn::BIDI_MODE_AUTO);
    // The three steps form a chain: the line levels come from the resolved paragraph, and the
    // visual order reads the line array this call fills.
    tarn::bidi_line_levels(&ctx, 0, kParagraph, line.data());
    tarn::bidi_visual_order(line.data(), kParagraph, order.data());
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kParagraph));
  tarn::ucd_free(block);
}
BENCHMARK(BM_bidi_levels_and_order);

#ifdef SM_HAVE_FRIBIDI
void BM_fribidi_levels_and_order(benchmark::State& state) {
  std::vector<uint32_t> text = mixed_paragraph();
  std::vector<FriBidiChar> str(text.begin(), text.end());
  const auto n = static_cast<FriBidiStrIndex>(kParagraph);
  std::vector<FriBidiCharType> types(kParagraph);
  std::vector<FriBidiBracketType> brackets(kParagraph);
  std::vector<FriBidiLevel> levels(kParagraph);
  std::vector<FriBidiStrIndex> map(kParagraph);
  for (auto _ : state) {
    // Types come first because the bracket lookup reads them, and the embedding levels need both
    // arrays.
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    // The call below writes the resolved direction back through this variable. It is reset in each
    // pass so that the direction is found from the text again.
    FriBidiParType dir = FRIBIDI_PAR_ON;
    FriBidiLevel max = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data());
    // FriBidi permutes the map in place. Without a fresh identity map, each pass would reorder the
    // previous pass's result.
    for (FriBidiStrIndex i = 0; i < n; i++) map[i] = i;
    // No NSM reordering: ours leaves combining marks in place too.
    FriBidiLevel line_max = fribidi_reorder_line(0, types.data(), n, 0, dir, levels.data(), nullptr, map.data());
    benchmark::DoNotOptimize(max);
    benchmark::DoNotOptimize(line_max);
    benchmark::DoNotOptimize(map.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kParagraph));
}
BENCHMARK(BM_fribidi_levels_and_order);
#endif

}  // namespace

BENCHMARK_MAIN();

// Fuzz target for Arabic substitution: font bytes in; the GSUB plan is built, every plan entry's
// coverage, single and ligature substitution is asked for a run of the first glyph ids, and
// shape_run shapes fixed Arabic words with the plan and with the fallback. Checks: the plan stays
// sorted and within its limit, ligature components are later, unconsumed positions inside the
// run, a failed ligature reports no components, and the first character is never consumed.
// Seeds: fuzz/corpus/gsub/ (small fonts with GSUB tables), plus the DejaVu fonts given as a
// second corpus folder when running.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/gate.h"
#include "tarn/text/arabic.h"
#include "tarn/text/gsub.h"
#include "tarn/text/ttf_font.h"

namespace {

constexpr uint64_t kRunGlyphs = 64;  // glyph ids 0.. given to the substitutions directly

// Words of letters, marks, lam-alef and lam with meem, between Latin and brackets.
constexpr uint32_t kText[] = {
    0x0644, 0x0627, ' ',    0x0628, 0x0644, 0x0623, 0x0628, ' ',    0x0628, 0x064E, 0x0628, 0x0651,
    0x0628, ' ',    0x0644, 0x064E, 0x0627, ' ',    0x0644, 0x0645, ' ',    0x0628, 0x0644, 0x064A,
    0x0645, 0x200D, ' ',    '(',    'a',    ')',    0x0639, 0x0640, 0x0647, 0x200C, 0x0643, ' ',
    0x06CC, 0x06A9, 0x067E, 0x0622, 0x0625, 0x0649,
};
constexpr uint64_t kTextCount = sizeof kText / sizeof kText[0];

void check(bool ok, int line = __builtin_LINE()) {
  if (!ok) {
    fprintf(stderr, "check failed at line %d\n", line);
    abort();
  }
}

const tarn::ucd_block* block() {
  static const tarn::ucd_block* b = [] {
    host::install();
    return tarn::ucd_load();
  }();
  return b;
}

void check_plan(const tarn::shape_plan& plan) {
  check(plan.lookup_count <= tarn::SHAPE_MAX_LOOKUPS);
  for (uint64_t i = 1; i < plan.lookup_count; i++) check(plan.lookup_index[i - 1] < plan.lookup_index[i]);
}

uint64_t exercise_lookups(const tarn::ttf_font* font, const tarn::shape_plan* plan) {
  uint32_t glyphs[kRunGlyphs];
  uint8_t consumed[kRunGlyphs] = {};
  for (uint64_t k = 0; k < kRunGlyphs; k++) glyphs[k] = static_cast<uint32_t>(k % (kRunGlyphs / 2));
  for (uint64_t k = 0; k < kRunGlyphs; k += 7) consumed[k] = 1;
  uint64_t sum = 0;
  for (uint64_t i = 0; i < tarn::shape_plan_count(plan); i++) {
    sum += tarn::shape_lookup_type(font, plan, i);
    sum += tarn::shape_lookup_ignores_marks(font, plan, i);
    const uint64_t lookup = tarn::shape_lookup_offset(font, plan, i);
    const uint64_t sub = tarn::shape_subtable(font, lookup, 0);
    for (uint64_t p = 0; p < kRunGlyphs; p++) {
      sum += static_cast<uint64_t>(tarn::shape_coverage(font, sub + tarn::ttf_u16(font, sub + 2), glyphs[p]) + 1);
      sum += tarn::shape_is_mark(font, plan, glyphs[p]);
      sum += tarn::shape_single_subst(font, plan, i, glyphs[p]);
      uint32_t components[tarn::SHAPE_MAX_COMPONENTS];
      uint64_t n = 0;
      uint32_t lig = tarn::shape_ligature_subst(font, plan, i, glyphs, consumed, kRunGlyphs, p, components,
                                                tarn::SHAPE_MAX_COMPONENTS, &n);
      check(n <= tarn::SHAPE_MAX_COMPONENTS);
      check(lig != 0 || n == 0);
      uint64_t last = p;
      for (uint64_t k = 0; k < n; k++) {
        check(components[k] > last && components[k] < kRunGlyphs && consumed[components[k]] == 0);
        last = components[k];
      }
      sum += lig;
    }
  }
  return sum;
}

uint64_t shape_words(const tarn::ttf_font* font, const tarn::shape_plan* plan, bool use_plan) {
  uint8_t classes[kTextCount], levels[kTextCount], consumed[kTextCount], forms[kTextCount];
  uint32_t glyphs[kTextCount], components[tarn::SHAPE_COMPONENT_SLOTS];
  for (uint64_t i = 0; i < kTextCount; i++) {
    classes[i] = tarn::ucd_bidi_class(block(), kText[i]);
    levels[i] = classes[i] == tarn::BIDI_L ? 2 : 1;
  }
  uint64_t missing = 0;
  uint32_t r = tarn::shape_run(block(), font, plan, use_plan, kText, classes, levels, kTextCount, glyphs, consumed,
                               forms, components, &missing);
  check(r == (use_plan && tarn::shape_plan_count(plan) > 0 ? tarn::SHAPE_BY_PLAN : tarn::SHAPE_BY_FALLBACK));
  check(consumed[0] == 0);  // a ligature only swallows characters after its first one
  uint64_t sum = missing;
  for (uint64_t i = 0; i < kTextCount; i++) {
    check(consumed[i] <= 1);
    sum += glyphs[i] + consumed[i];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tarn::ttf_font font;
  static tarn::shape_plan plan;
  tarn::ttf_init(&font);
  if (!tarn::ttf_parse(&font, data, size)) return 0;
  tarn::shape_plan_init(&plan);
  tarn::shape_plan_build(&font, &plan);
  check_plan(plan);
  volatile uint64_t sink = exercise_lookups(&font, &plan);
  sink = sink + shape_words(&font, &plan, true) + shape_words(&font, &plan, false);
  (void)sink;
  return 0;
}

// Arabic joining forms. Transparent characters (joining type T) are skipped when a letter looks
// for its neighbours, so a mark between two letters does not break their join.
#include "tarn/text/arabic.h"

namespace tarn {
namespace {

uint8_t form_of(bool backward, bool forward) {
  if (backward && forward) return FORM_MEDIAL;
  if (backward) return FORM_FINAL;
  if (forward) return FORM_INITIAL;
  return FORM_ISOLATED;
}

}  // namespace

uint32_t shape_form_mask(uint8_t form) { return form <= FORM_MEDIAL ? 1u << form : 0; }

bool shape_joins_following(uint8_t t) { return t == JOIN_L || t == JOIN_D || t == JOIN_C; }
bool shape_joins_preceding(uint8_t t) { return t == JOIN_R || t == JOIN_D || t == JOIN_C; }

uint64_t shape_joining_forms(const ucd_block* block, const uint32_t* code_points, const uint8_t* classes,
                             uint64_t count, uint8_t* forms) {
  uint64_t letters = 0;
  bool after_letter = false;
  for (uint64_t i = 0; i < count; i++) {
    if (classes[i] == BIDI_AL) {
      forms[i] = FORM_NO_SHAPE;
      after_letter = true;
      letters++;
    } else if (after_letter && ucd_joining_type(block, code_points[i]) == JOIN_T) {
      forms[i] = FORM_NO_SHAPE;
    } else {
      forms[i] = FORM_OUTSIDE;
      after_letter = false;
    }
  }
  if (letters == 0) return 0;

  // The walk goes from one non-transparent character to the next: the scan past the marks that
  // finds a letter's following neighbour also finds where the walk goes on, so each joining type
  // is looked up once.
  uint8_t previous = JOIN_U;
  uint64_t i = 0;
  uint8_t t = JOIN_T;
  while (i < count && (t = ucd_joining_type(block, code_points[i])) == JOIN_T) i++;
  while (i < count) {
    uint64_t next_at = i + 1;
    uint8_t next = JOIN_U;
    while (next_at < count && (next = ucd_joining_type(block, code_points[next_at])) == JOIN_T) next_at++;
    if (next_at >= count) next = JOIN_U;
    if (forms[i] != FORM_OUTSIDE && (t == JOIN_R || t == JOIN_L || t == JOIN_D)) {
      bool backward = shape_joins_preceding(t) && shape_joins_following(previous);
      bool forward = shape_joins_following(t) && shape_joins_preceding(next);
      forms[i] = form_of(backward, forward);
    }
    previous = t;
    i = next_at;
    t = next;
  }
  return letters;
}

}  // namespace tarn

namespace tarn {
namespace {

constexpr uint32_t LAM = 0x0644;
constexpr uint32_t ANY_LIGATURE_FEATURE = SHAPE_RLIG | SHAPE_LIGA | SHAPE_REQUIRED;

// A run repeats a few dozen letters many times over, and each cmap lookup is a search of the
// font's segments: runs this long look each code point up once. Shorter ones look up directly,
// since emptying the memo costs about as much as this many lookups.
constexpr uint64_t GLYPH_MEMO_MIN_RUN = 32;
// Direct-mapped by the low bits of the code point, which tell apart the letters of one block
// (the Arabic letters, their presentation forms, the punctuation and digits among them).
constexpr uint32_t GLYPH_MEMO_SLOTS = 256;
// Above every code point, so no lookup asks for it; a slot holding it holds glyph 0, which is
// also what the font gives for it.
constexpr uint32_t NO_CODE_POINT = 0xFFFFFFFF;

bool g_glyph_memo = true;

// The glyph ids of one font for the code points of one run: the slot of a code point holds the
// last code point that fell into it.
struct glyph_lookup {
  const ttf_font* font;
  bool memo;
  uint32_t code_point[GLYPH_MEMO_SLOTS];
  uint32_t glyph[GLYPH_MEMO_SLOTS];

  glyph_lookup(const ttf_font* f, uint64_t run) : font(f), memo(g_glyph_memo && run >= GLYPH_MEMO_MIN_RUN) {
    if (!memo) return;
    for (uint32_t i = 0; i < GLYPH_MEMO_SLOTS; i++) code_point[i] = NO_CODE_POINT, glyph[i] = 0;
  }

  uint32_t operator()(uint32_t cp) {
    if (!memo) return ttf_glyph_index(font, cp);
    const uint32_t slot = cp % GLYPH_MEMO_SLOTS;
    if (code_point[slot] != cp) {
      code_point[slot] = cp;
      glyph[slot] = ttf_glyph_index(font, cp);
    }
    return glyph[slot];
  }
};

void apply_plan(const ttf_font* font, const shape_plan* plan, uint64_t count, uint32_t* glyphs,
                uint8_t* consumed, const uint8_t* forms, uint32_t* components) {
  for (uint64_t i = 0; i < plan->lookup_count; i++) {
    const uint32_t type = shape_lookup_type(font, plan, i);
    if (type != 1 && type != 4) continue;
    const uint32_t mask = plan->feature_mask[i];
    const bool ignores_marks = shape_lookup_ignores_marks(font, plan, i);
    for (uint64_t p = 0; p < count; p++) {
      if (forms[p] == FORM_OUTSIDE || consumed[p] != 0) continue;
      if ((mask & ANY_LIGATURE_FEATURE) == 0 && (shape_form_mask(forms[p]) & mask) == 0) continue;
      if (type == 1) {
        if (!(ignores_marks && shape_is_mark(font, plan, glyphs[p]))) {
          glyphs[p] = shape_single_subst(font, plan, i, glyphs[p]);
        }
        continue;
      }
      uint64_t further = 0;
      uint32_t ligature = shape_ligature_subst(font, plan, i, glyphs, consumed, count, p, components,
                                               SHAPE_COMPONENT_SLOTS, &further);
      if (ligature == 0) continue;
      glyphs[p] = ligature;
      for (uint64_t k = 0; k < further; k++) consumed[components[k]] = 1;
    }
  }
}

// The lam ligatures of the Unicode data join a lam to the letter after it. They stand for the two
// letters only when that letter ends the join (its own form is final): a ligature in front of a
// dual-joining partner that joins onward (meem, alef maksura or yeh in mid-word) would cut the
// word. Lam-alef always qualifies, as alef never joins onward.
bool lam_ligature(const ucd_block* block, glyph_lookup& glyph_of, const uint32_t* code_points,
                  uint64_t count, uint64_t p, uint32_t* glyphs, uint8_t* consumed,
                  const uint8_t* forms, uint64_t* missing) {
  uint64_t partner = p + 1;
  while (partner < count && ucd_joining_type(block, code_points[partner]) == JOIN_T) partner++;
  if (partner >= count || forms[partner] != FORM_FINAL) return false;
  const uint32_t which = forms[p] == FORM_INITIAL ? 0 : 1;
  const uint32_t ligature = ucd_ligature(block, LAM, code_points[partner], which);
  if (ligature == 0) return false;
  const uint32_t glyph = glyph_of(ligature);
  if (glyph == 0) {
    ++*missing;
    return false;
  }
  glyphs[p] = glyph;
  consumed[partner] = 1;
  return true;
}

void apply_fallback(const ucd_block* block, glyph_lookup& glyph_of, const uint32_t* code_points,
                    uint64_t count, uint32_t* glyphs, uint8_t* consumed, const uint8_t* forms,
                    uint64_t* missing) {
  for (uint64_t p = 0; p < count; p++) {
    const uint8_t form = forms[p];
    if (form > FORM_MEDIAL || consumed[p] != 0) continue;
    if (code_points[p] == LAM && (form == FORM_INITIAL || form == FORM_MEDIAL) &&
        lam_ligature(block, glyph_of, code_points, count, p, glyphs, consumed, forms, missing)) {
      continue;
    }
    if (form == FORM_ISOLATED) continue;
    const uint32_t presentation = ucd_presentation_form(block, code_points[p], form);
    const uint32_t glyph = presentation != 0 ? glyph_of(presentation) : 0;
    if (glyph == 0) {
      ++*missing;
      continue;
    }
    glyphs[p] = glyph;
  }
}

}  // namespace

uint32_t shape_run(const ucd_block* block, const ttf_font* font, const shape_plan* plan, bool use_plan,
                   const uint32_t* code_points, const uint8_t* classes, const uint8_t* levels,
                   uint64_t count, uint32_t* glyphs, uint8_t* consumed, uint8_t* forms,
                   uint32_t* components, uint64_t* missing) {
  *missing = 0;
  glyph_lookup glyph_of(font, count);
  for (uint64_t i = 0; i < count; i++) {
    uint32_t cp = code_points[i];
    if ((levels[i] & 1) != 0) {
      uint32_t mirrored = ucd_mirror(block, cp);
      if (mirrored != 0 && mirrored != cp && glyph_of(mirrored) != 0) cp = mirrored;
    }
    glyphs[i] = glyph_of(cp);
    consumed[i] = 0;
  }
  if (shape_joining_forms(block, code_points, classes, count, forms) == 0) return SHAPE_NO_ARABIC;
  if (use_plan && shape_plan_loaded(plan) && shape_plan_count(plan) > 0) {
    apply_plan(font, plan, count, glyphs, consumed, forms, components);
    return SHAPE_BY_PLAN;
  }
  apply_fallback(block, glyph_of, code_points, count, glyphs, consumed, forms, missing);
  return SHAPE_BY_FALLBACK;
}

void shape_glyph_memo_for_tests(bool enabled) { g_glyph_memo = enabled; }

}  // namespace tarn

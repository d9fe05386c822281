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

  // The previous non-transparent joining type is carried along; the next one is looked up once
  // and reused until the walk passes it, so long runs of marks cost one scan.
  uint8_t previous = JOIN_U;
  uint64_t next_at = 0;
  uint8_t next = JOIN_U;
  for (uint64_t i = 0; i < count; i++) {
    uint8_t t = ucd_joining_type(block, code_points[i]);
    if (t == JOIN_T) continue;
    if (forms[i] != FORM_OUTSIDE && (t == JOIN_R || t == JOIN_L || t == JOIN_D)) {
      if (next_at <= i) {
        next_at = i + 1;
        while (next_at < count && ucd_joining_type(block, code_points[next_at]) == JOIN_T) next_at++;
        next = next_at < count ? ucd_joining_type(block, code_points[next_at]) : JOIN_U;
      }
      bool backward = shape_joins_preceding(t) && shape_joins_following(previous);
      bool forward = shape_joins_following(t) && shape_joins_preceding(next);
      forms[i] = form_of(backward, forward);
    }
    previous = t;
  }
  return letters;
}

}  // namespace tarn

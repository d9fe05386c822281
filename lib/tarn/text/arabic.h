// Arabic joining and shaping. Joining: the joining form of every Arabic letter of a run, from the
// joining types of the Unicode character data. Only letters of bidi class AL get forms (and the
// transparent marks after them take part without one); other joining scripts (class R) are left
// alone, though any character can be a neighbour that a letter joins. Shaping: glyph ids of one
// font for a run whose bidi levels are resolved, with joined forms and ligatures from the font's
// GSUB plan, or from the Unicode presentation forms when the font has no plan.
#pragma once

#include <cstdint>

#include "tarn/text/gsub.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ucd.h"

namespace tarn {

// Forms: FORM_ISOLATED .. FORM_MEDIAL (ucd.h), and these two.
constexpr uint8_t FORM_NO_SHAPE = 254;  // takes part, without a form (marks, U, C)
constexpr uint8_t FORM_OUTSIDE = 255;   // does not take part

// Fills forms[0 .. count) from the code points and their initial bidi classes; returns the number
// of characters of class AL (0: nothing to shape).
uint64_t shape_joining_forms(const ucd_block* block, const uint32_t* code_points, const uint8_t* classes,
                             uint64_t count, uint8_t* forms);

constexpr uint64_t SHAPE_COMPONENT_SLOTS = 16;  // entries of the components scratch of shape_run

// What shape_run did.
constexpr uint32_t SHAPE_NO_ARABIC = 0, SHAPE_BY_PLAN = 1, SHAPE_BY_FALLBACK = 2;

// Fills glyphs, consumed and forms for count code points (all arrays belong to the caller, one
// entry per code point; components holds SHAPE_COMPONENT_SLOTS entries of scratch). Characters at
// odd levels are mirrored where the font has the mirrored glyph. The plan is applied when
// use_plan is set and it holds lookups; otherwise the presentation-form fallback runs, and
// *missing counts the forms and ligatures it wanted but the font lacked.
uint32_t shape_run(const ucd_block* block, const ttf_font* font, const shape_plan* plan, bool use_plan,
                   const uint32_t* code_points, const uint8_t* classes, const uint8_t* levels,
                   uint64_t count, uint32_t* glyphs, uint8_t* consumed, uint8_t* forms,
                   uint32_t* components, uint64_t* missing);

// Test seam: whether shape_run looks a long run's glyphs up through its memo (on by default),
// so that the tests can hold it to the direct lookups.
void shape_glyph_memo_for_tests(bool enabled);

// The feature bit of a form: isolated 1, final 2, initial 4, medial 8; anything else 0.
uint32_t shape_form_mask(uint8_t form);
// Joining types L, D, C can join the character after them; R, D, C the one before.
bool shape_joins_following(uint8_t joining_type);
bool shape_joins_preceding(uint8_t joining_type);

}  // namespace tarn

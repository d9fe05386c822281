// Arabic joining: the joining form of every Arabic letter of a run, from the joining types of the
// Unicode character data. Only letters of bidi class AL get forms (and the transparent marks after
// them take part without one); other joining scripts (class R) are left alone, though any
// character can be a neighbour that a letter joins.
#pragma once

#include <cstdint>

#include "tarn/text/ucd.h"

namespace tarn {

// Forms: FORM_ISOLATED .. FORM_MEDIAL (ucd.h), and these two.
constexpr uint8_t FORM_NO_SHAPE = 254;  // takes part, without a form (marks, U, C)
constexpr uint8_t FORM_OUTSIDE = 255;   // does not take part

// Fills forms[0 .. count) from the code points and their initial bidi classes; returns the number
// of characters of class AL (0: nothing to shape).
uint64_t shape_joining_forms(const ucd_block* block, const uint32_t* code_points, const uint8_t* classes,
                             uint64_t count, uint8_t* forms);

// The feature bit of a form: isolated 1, final 2, initial 4, medial 8; anything else 0.
uint32_t shape_form_mask(uint8_t form);
// Joining types L, D, C can join the character after them; R, D, C the one before.
bool shape_joins_following(uint8_t joining_type);
bool shape_joins_preceding(uint8_t joining_type);

}  // namespace tarn

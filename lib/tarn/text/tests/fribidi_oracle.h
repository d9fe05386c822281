// FriBidi as the oracle of the joining and shaping tests, through its public calls only.
#pragma once

#include <fribidi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarn::testing {

// FriBidi's joining shape of each character of text, resolved in a right-to-left paragraph; with
// shaped set, text is replaced by FriBidi's presentation forms and lam-alef ligatures.
inline std::vector<int> fribidi_shapes(std::vector<uint32_t>& text, bool shaped = false) {
  auto n = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiChar> str(text.begin(), text.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> props(text.size());
  fribidi_get_bidi_types(str.data(), n, types.data());
  fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
  FriBidiParType dir = FRIBIDI_PAR_RTL;
  EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()), 0);
  fribidi_get_joining_types(str.data(), n, props.data());
  fribidi_join_arabic(types.data(), n, levels.data(), props.data());
  std::vector<int> out(text.size());
  for (size_t i = 0; i < text.size(); i++) out[i] = FRIBIDI_JOIN_SHAPE(props[i]);
  if (shaped) {
    fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(), n,
                         props.data(), str.data());
    text.assign(str.begin(), str.end());
  }
  return out;
}

}  // namespace tarn::testing

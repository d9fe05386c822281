// Arabic joining forms: chosen cases, and FriBidi's joining as an oracle for letters of class AL at
// one level (random words over Arabic letters, marks, tatweel, ZWJ, ZWNJ, spaces and a non-Arabic
// right-joining script as neighbours).
#include "tarn/text/arabic.h"

#include <gtest/gtest.h>
#include <fribidi.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/text/tests/fribidi_oracle.h"

namespace {

using namespace tarn;
using tarn::testing::fribidi_shapes;

const ucd_block* shared_block() {
  static const ucd_block* block = [] {
    host::install();
    return ucd_load();
  }();
  return block;
}

std::vector<uint8_t> forms_of(const std::vector<uint32_t>& text, uint64_t* letters = nullptr) {
  std::vector<uint8_t> classes(text.size()), forms(text.size());
  for (size_t i = 0; i < text.size(); i++) classes[i] = ucd_bidi_class(shared_block(), text[i]);
  uint64_t n = shape_joining_forms(shared_block(), text.data(), classes.data(), text.size(), forms.data());
  if (letters) *letters = n;
  return forms;
}

constexpr uint32_t BEH = 0x0628, ALEF = 0x0627, LAM = 0x0644, FATHA = 0x064E, ZWJ = 0x200D,
                   ZWNJ = 0x200C, TATWEEL = 0x0640, NKO_A = 0x07CA, HE = 0x05D0;
constexpr uint8_t I = FORM_ISOLATED, F = FORM_FINAL, N = FORM_INITIAL, M = FORM_MEDIAL,
                  X = FORM_NO_SHAPE, O = FORM_OUTSIDE;

TEST(ArabicJoining, Forms) {
  const struct {
    const char* name;
    std::vector<uint32_t> text;
    std::vector<uint8_t> forms;
  } cases[] = {
      {"beh beh beh", {BEH, BEH, BEH}, {N, M, F}},
      {"alef does not join following", {ALEF, BEH}, {I, I}},
      {"beh alef", {BEH, ALEF}, {N, F}},
      {"mark between behs", {BEH, FATHA, BEH}, {N, X, F}},
      {"two marks between behs", {BEH, FATHA, 0x0651, BEH}, {N, X, X, F}},
      {"zwj joins preceding", {BEH, ZWJ}, {N, O}},
      {"zwj before a letter", {ZWJ, BEH}, {O, F}},
      {"zwnj breaks the join", {BEH, ZWNJ, BEH}, {I, O, I}},
      {"tatweel joins both ways", {BEH, TATWEEL, BEH}, {N, X, F}},
      {"space breaks the join", {BEH, ' ', BEH}, {I, O, I}},
      {"lone letter", {LAM}, {I}},
      // A right-joining letter of another script is a neighbour but gets no form itself.
      {"nko neighbour", {BEH, NKO_A, BEH}, {N, O, F}},
      {"mark after latin is outside", {'a', FATHA, BEH}, {O, O, I}},
      {"hebrew does not join", {BEH, HE}, {I, O}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forms_of(c.text), c.forms) << c.name;
  }
}

TEST(ArabicJoining, NoLetters) {
  uint64_t letters = 99;
  std::vector<uint8_t> forms = forms_of({'a', HE, FATHA}, &letters);
  EXPECT_EQ(letters, 0u);
  EXPECT_EQ(forms, (std::vector<uint8_t>{O, O, O}));
  forms_of({BEH, FATHA, ALEF}, &letters);
  EXPECT_EQ(letters, 2u);
  EXPECT_EQ(shape_joining_forms(shared_block(), nullptr, nullptr, 0, nullptr), 0u);
}

TEST(ArabicJoining, MasksAndJoinDirections) {
  const uint32_t masks[] = {1, 2, 4, 8};
  for (uint8_t f = 0; f < 4; f++) EXPECT_EQ(shape_form_mask(f), masks[f]);
  EXPECT_EQ(shape_form_mask(FORM_NO_SHAPE), 0u);
  EXPECT_EQ(shape_form_mask(FORM_OUTSIDE), 0u);
  EXPECT_EQ(shape_form_mask(4), 0u);
  const struct {
    uint8_t type;
    bool following, preceding;
  } cases[] = {{JOIN_U, false, false}, {JOIN_R, false, true}, {JOIN_L, true, false},
               {JOIN_D, true, true},   {JOIN_C, true, true},  {JOIN_T, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(shape_joins_following(c.type), c.following) << int(c.type);
    EXPECT_EQ(shape_joins_preceding(c.type), c.preceding) << int(c.type);
  }
}


// Letters whose joining types have not changed since FriBidi's Unicode data (10.0), and other
// characters that stay at the same level.
std::vector<uint32_t> oracle_letters() {
  std::vector<uint32_t> letters;
  for (uint32_t cp = 0x0620; cp <= 0x064A; cp++) letters.push_back(cp);
  for (uint32_t cp = 0x066E; cp <= 0x06D3; cp++) {
    if (cp != 0x0670) letters.push_back(cp);
  }
  return letters;
}
const std::vector<uint32_t> kOracleOthers = {0x064B, 0x064E, 0x0651, 0x0670, TATWEEL, ZWJ, ZWNJ, ' ',
                                             NKO_A,  0x07CB, 0x07FA, HE};

std::vector<uint32_t> random_word(std::mt19937& rng, const std::vector<uint32_t>& letters) {
  std::vector<uint32_t> text(1 + rng() % 10);
  for (auto& cp : text) cp = (rng() % 3) ? letters[rng() % letters.size()] : kOracleOthers[rng() % kOracleOthers.size()];
  return text;
}

TEST(ArabicJoining, AgreesWithFribidiOnArabicLetters) {
  const std::vector<uint32_t> letters = oracle_letters();
  std::mt19937 rng(11);
  uint64_t compared = 0, differing = 0, words = 0;
  int shown = 0;
  for (int w = 0; w < 20000; w++) {
    std::vector<uint32_t> text = random_word(rng, letters);
    words++;
    std::vector<uint8_t> ours = forms_of(text);
    std::vector<int> theirs = fribidi_shapes(text);
    for (size_t i = 0; i < text.size(); i++) {
      if (ucd_bidi_class(shared_block(), text[i]) != BIDI_AL) continue;
      // Only R, L and D letters get a form; U letters and the tatweel (C) keep none.
      uint8_t t = ucd_joining_type(shared_block(), text[i]);
      if (t != JOIN_R && t != JOIN_L && t != JOIN_D) continue;
      compared++;
      if (ours[i] != theirs[i]) {
        differing++;
        if (shown++ < 10) {
          std::string s;
          for (uint32_t cp : text) s += " " + std::to_string(cp);
          ADD_FAILURE() << "at " << i << " ours " << int(ours[i]) << " fribidi " << theirs[i] << " in" << s;
        }
      }
    }
  }
  std::printf("Joining against FriBidi: %llu words, %llu letters compared, %llu differing\n",
              static_cast<unsigned long long>(words), static_cast<unsigned long long>(compared),
              static_cast<unsigned long long>(differing));
  EXPECT_GT(compared, 50000u);
  EXPECT_EQ(differing, 0u);
}

// The joining rule read plainly: each letter looks for its nearest non-transparent neighbours on
// either side with a scan of its own, and every character's joining type is looked up afresh.
std::vector<uint8_t> plain_forms(const std::vector<uint32_t>& text) {
  const ucd_block* b = shared_block();
  const uint64_t n = text.size();
  std::vector<uint8_t> forms(n, O);
  bool after_letter = false;
  for (uint64_t i = 0; i < n; i++) {
    if (ucd_bidi_class(b, text[i]) == BIDI_AL) {
      forms[i] = X;
      after_letter = true;
    } else if (after_letter && ucd_joining_type(b, text[i]) == JOIN_T) {
      forms[i] = X;
    } else {
      after_letter = false;
    }
  }
  for (uint64_t i = 0; i < n; i++) {
    const uint8_t t = ucd_joining_type(b, text[i]);
    if (forms[i] == O || (t != JOIN_R && t != JOIN_L && t != JOIN_D)) continue;
    uint8_t before = JOIN_U, after = JOIN_U;
    for (uint64_t j = i; j-- > 0;) {
      if (ucd_joining_type(b, text[j]) != JOIN_T) {
        before = ucd_joining_type(b, text[j]);
        break;
      }
    }
    for (uint64_t j = i + 1; j < n; j++) {
      if (ucd_joining_type(b, text[j]) != JOIN_T) {
        after = ucd_joining_type(b, text[j]);
        break;
      }
    }
    const bool backward = shape_joins_preceding(t) && shape_joins_following(before);
    const bool forward = shape_joins_following(t) && shape_joins_preceding(after);
    forms[i] = backward && forward ? M : backward ? F : forward ? N : I;
  }
  return forms;
}

// Seeded texts over the Arabic, Syriac and NKo blocks, the Arabic supplement and presentation
// forms, combining marks of other scripts, the joiners, Latin and any code point at all, from one
// character to a few hundred, and often opening or closing on a run of marks.
TEST(ArabicJoining, OneWalkMatchesThePlainRule) {
  const uint32_t marks[] = {0x064B, 0x064E, 0x0651, 0x0670, 0x0300, 0x0711, 0x07EB, 0xFE20};
  std::mt19937 rng(51);
  auto pick = [&]() -> uint32_t {
    switch (rng() % 8) {
      case 0: return marks[rng() % std::size(marks)];
      case 1: return 0x0700 + rng() % 0x100;
      case 2: return 0x0750 + rng() % 0x30;
      case 3: return 0xFB50 + rng() % 0x4B0;
      case 4: return (rng() % 2) ? (rng() % 2 ? ZWJ : ZWNJ) : 'a' + rng() % 26;
      case 5: return rng() % UCD_CODE_POINT_LIMIT;
      default: return 0x0600 + rng() % 0x100;
    }
  };
  int shown = 0;
  for (int w = 0; w < 20000; w++) {
    std::vector<uint32_t> text(1 + rng() % ((w % 10 == 0) ? 400 : 12));
    for (auto& cp : text) cp = pick();
    if (rng() % 4 == 0) text.front() = marks[rng() % std::size(marks)];
    if (rng() % 4 == 0) text.back() = marks[rng() % std::size(marks)];
    if (forms_of(text) != plain_forms(text) && shown++ < 10) {
      std::string s;
      for (uint32_t cp : text) s += " " + std::to_string(cp);
      ADD_FAILURE() << "forms differ in" << s;
    }
  }
}

bool is_alef(uint32_t cp) { return cp == 0x0622 || cp == 0x0623 || cp == 0x0625 || cp == ALEF; }

// The presentation forms that the fallback path picks for joined letters (forms 1 to 3) and for
// lam-alef, against FriBidi's Arabic shaping of the same words. FriBidi keeps the isolated
// presentation form where the fallback keeps the plain letter, puts the lam-alef ligature at the
// alef (U+FEFF at the lam) where the fallback puts it at the lam, and does not join lam and alef
// across a mark; those cases are not compared, the last is counted.
TEST(ArabicJoining, PresentationFormsAgreeWithFribidiShaping) {
  const std::vector<uint32_t> letters = oracle_letters();
  std::mt19937 rng(12);
  uint64_t forms_compared = 0, ligatures_compared = 0, differing = 0, across_marks = 0;
  for (int w = 0; w < 20000; w++) {
    std::vector<uint32_t> text = random_word(rng, letters);
    if (rng() % 4 == 0) {  // make lam-alef common
      size_t at = rng() % text.size();
      text[at] = LAM;
      text.insert(text.begin() + static_cast<long>(at) + 1, 0x0622 + (rng() % 3 == 0 ? 0 : 5));
    }
    std::vector<uint8_t> forms = forms_of(text);
    std::vector<uint32_t> shaped = text;
    fribidi_shapes(shaped, true);
    std::vector<bool> skip(text.size());
    for (size_t i = 0; i < text.size(); i++) {
      if (skip[i] || forms[i] > FORM_MEDIAL) continue;
      if (text[i] == LAM && (forms[i] == FORM_INITIAL || forms[i] == FORM_MEDIAL)) {
        size_t j = i + 1;
        while (j < text.size() && ucd_joining_type(shared_block(), text[j]) == JOIN_T) j++;
        if (j < text.size() && is_alef(text[j])) {
          skip[j] = true;
          if (j > i + 1) {
            across_marks++;
            continue;
          }
          ligatures_compared++;
          uint32_t ours = ucd_ligature(shared_block(), LAM, text[j], forms[i] == FORM_INITIAL ? 0 : 1);
          if (ours != shaped[j] || shaped[i] != 0xFEFF) {
            if (++differing <= 10) ADD_FAILURE() << std::hex << "lam-alef " << text[j] << " ours " << ours;
          }
          continue;
        }
      }
      if (forms[i] == FORM_ISOLATED) continue;
      forms_compared++;
      uint32_t ours = ucd_presentation_form(shared_block(), text[i], forms[i]);
      if (ours == 0) ours = text[i];  // no form: the plain letter stays
      if (ours != shaped[i] && ++differing <= 10) {
        ADD_FAILURE() << std::hex << "U+" << text[i] << " form " << int(forms[i]) << " ours " << ours
                      << " fribidi " << shaped[i];
      }
    }
  }
  std::printf("Presentation forms against FriBidi: %llu joined forms and %llu lam-alef compared, "
              "%llu differing; %llu lam-alef across marks not compared\n",
              static_cast<unsigned long long>(forms_compared), static_cast<unsigned long long>(ligatures_compared),
              static_cast<unsigned long long>(differing), static_cast<unsigned long long>(across_marks));
  EXPECT_GT(forms_compared, 20000u);
  EXPECT_GT(ligatures_compared, 1000u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace

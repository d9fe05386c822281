// Tone palettes, neutral tokens and the accent search, from the default scale and bases.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "theme/colour.h"
#include "theme/palette.h"

namespace {

using namespace theme;

// Builds palettes and tokens as a theme rebuild does.
void build(bool dark, bool high_contrast, uint64_t accent = 0x2563EB) {
  // Restores the neutrals and bases first, because BestText overwrites neutrals and the tests
  // share one theme state.
  theme_colour_defaults();
  // The token steps below take only the dark flag, so the contrast has to be stored before they
  // run.
  theme_set_scheme_contrast(high_contrast);
  palette_build(PALETTE_ACCENT, accent);
  // Runs over the enum values, so the status palettes must stay numbered in one block from danger
  // to success.
  for (uint64_t p = PALETTE_DANGER; p <= PALETTE_SUCCESS; p++) palette_build(p, theme_base(p));
  // Neutral tokens come before accent tokens, because the accent is chosen by its contrast with
  // the surface token.
  theme_set_neutral_tokens(dark);
  theme_set_accent_tokens(dark);
}

// Returns the lowest matching tone if two tones share a colour, and TONE_NONE if the colour is not
// in the palette.
uint64_t tone_of(uint64_t p, uint64_t colour) {
  for (uint64_t t = 0; t < PALETTE_TONES; t++)
    if (palette_tone(p, t) == colour) return t;
  return TONE_NONE;
}

TEST(AccentTokens, GoldensFromDefaultScheme) {
  struct Case {
    const char* name;
    bool dark, high_contrast;
    uint64_t tone, accent, on_accent, hover;
  };
  // Tone 5 is the base itself, so the light scheme keeps 0x2563EB, while dark moves to a lighter
  // tone and high contrast to a darker one.
  const Case cases[] = {
      {"light", false, false, 5, 0x2563EB, 0xFFFFFF, 0x2057CE},
      {"dark", true, false, 3, 0x779EF2, 0x000000, 0x87A9F3},
      {"light high contrast", false, true, 7, 0x18429D, 0xFFFFFF, 0},
  };
  for (const Case& c : cases) {
    build(c.dark, c.high_contrast);
    EXPECT_EQ(theme_get_token(TOKEN_ACCENT), c.accent) << c.name;
    EXPECT_EQ(tone_of(PALETTE_ACCENT, c.accent), c.tone) << c.name;
    EXPECT_EQ(theme_get_token(TOKEN_ON_ACCENT), c.on_accent) << c.name;
    // A hover of 0 in the table means it is not checked for that case.
    if (c.hover) {
      EXPECT_EQ(theme_get_token(TOKEN_ACCENT_HOVER), c.hover) << c.name;
    }
  }
}

TEST(AccentTokens, TintDirectionFollowsTheTextColour) {
  build(false, false);  // white text on a dark tone: tints go toward black
  EXPECT_EQ(theme_get_token(TOKEN_ACCENT_PRESSED), colour_mix(0x2563EB, 0x000000, 26));
  build(true, false);  // black text on a light tone: tints go toward white
  EXPECT_EQ(theme_get_token(TOKEN_ACCENT_PRESSED), colour_mix(0x779EF2, 0xFFFFFF, 26));
}

TEST(AccentTokens, StatusColoursAreTheirBasesInLightMode) {
  build(false, false);
  EXPECT_EQ(theme_get_token(TOKEN_DANGER), 0xDC2626u);
  EXPECT_EQ(theme_get_token(TOKEN_WARNING), 0xB45309u);
  EXPECT_EQ(theme_get_token(TOKEN_SUCCESS), 0x15803Du);
  // Derived tokens of the light scheme.
  EXPECT_EQ(theme_get_token(TOKEN_SELECTION), colour_mix(0xFFFFFF, 0x2563EB, 22));
  EXPECT_EQ(theme_get_token(TOKEN_ON_SELECTION), theme_get_token(TOKEN_TEXT_PRIMARY));
  EXPECT_EQ(theme_get_token(TOKEN_OVERLAY), theme_get_token(TOKEN_SURFACE_RAISED));
  // The second colour is the light surface: a disabled accent fades 65 percent of the way into the
  // background.
  EXPECT_EQ(theme_get_token(TOKEN_ACCENT_DISABLED), colour_mix(0x2563EB, 0xF8FAFC, 65));
}

TEST(AccentTokens, HighContrastSelectsTheAccent) {
  build(false, true);
  EXPECT_EQ(theme_get_token(TOKEN_SELECTION), theme_get_token(TOKEN_ACCENT));
  EXPECT_EQ(theme_get_token(TOKEN_ON_SELECTION), theme_get_token(TOKEN_ON_ACCENT));
}

TEST(AccentTokens, BaseWithoutPassingToneStillYieldsTheBestScore) {
  // A yellow whose every tone fails one threshold or the other against the light surface.
  build(false, true, 0xFFFF00);
  const uint64_t accent = theme_get_token(TOKEN_ACCENT);
  const uint64_t t = tone_of(PALETTE_ACCENT, accent);
  // The score lambda below needs a real tone, so a colour from outside the palette has to stop the
  // test here.
  ASSERT_NE(t, TONE_NONE);
  const uint64_t surface = theme_get_token(TOKEN_SURFACE);
  auto score = [&](uint64_t tone) {
    const uint64_t c = palette_tone(PALETTE_ACCENT, tone);
    // Each contrast becomes a percentage of its threshold, 7.00 for the text and 4.50 against the
    // surface. Capping each at 100 keeps a surplus in one from hiding a shortfall in the other:
    // 1900 and 225 score 100 + 50 = 150.
    const uint64_t a = colour_contrast(colour_best_text(c), c) * 100 / 700;
    const uint64_t b = colour_contrast(c, surface) * 100 / 450;
    return (a < 100 ? a : 100) + (b < 100 ? b : 100);
  };
  for (uint64_t k = 0; k < PALETTE_TONES; k++) {
    const uint64_t c = palette_tone(PALETTE_ACCENT, k);
    // Guards the premise: if a tone met both thresholds, the search could simply take it and the
    // scoring would go untested.
    ASSERT_FALSE(colour_contrast(colour_best_text(c), c) >= 700 && colour_contrast(c, surface) >= 450)
        << "tone " << k << " passes, so the fallback is not exercised";
    EXPECT_LE(score(k), score(t)) << k;
    // Ties go to the lowest tone, so tones before the chosen one must score strictly less, while
    // later ones may equal it.
    if (k < t) {
      EXPECT_LT(score(k), score(t)) << k;
    }
  }
}

TEST(PaletteSearch, OrderOfTones) {
  struct Case {
    const char* name;
    bool light;
    uint64_t start;
    std::vector<uint64_t> order;
  };
  // The search moves outward from the start, dark trying the lower tone first and light the
  // higher. When one side runs out, the rest come from the other, as in 0, 6, 7, 8 for dark.
  const Case cases[] = {
      {"dark", false, 3, {3, 2, 4, 1, 5, 0, 6, 7, 8}},
      {"light", true, 5, {5, 6, 4, 7, 3, 8, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> got{palette_search_step(c.start, c.light, 0, false)};
    // Step 0 has a single candidate; its other side is TONE_NONE so that the start is not tried
    // twice.
    EXPECT_EQ(palette_search_step(c.start, c.light, 0, true), TONE_NONE) << c.name;
    // Eight steps are enough to reach all nine tones from any start; sides that fall off the scale
    // return TONE_NONE and are skipped.
    for (uint64_t k = 1; k <= 8; k++) {
      for (bool other : {false, true}) {
        const uint64_t t = palette_search_step(c.start, c.light, k, other);
        if (t != TONE_NONE) got.push_back(t);
      }
    }
    EXPECT_EQ(got, c.order) << c.name;
  }
}

TEST(Palette, TonesAndOutOfRange) {
  theme_colour_defaults();
  palette_build(0, 0x2563EB);
  EXPECT_EQ(palette_tone(0, 5), 0x2563EBu);
  EXPECT_EQ(palette_tone(0, 0), colour_mix(0x2563EB, 0xFFFFFF, 88));
  EXPECT_EQ(palette_tone(0, 8), colour_mix(0x2563EB, 0x000000, 50));
  // Tone 9, palette 4 and token 27 are out of range and read as 0, which is also black, so a
  // caller cannot tell the two apart.
  EXPECT_EQ(palette_tone(0, 9), 0u);
  EXPECT_EQ(palette_tone(4, 0), 0u);
  EXPECT_EQ(theme_get_token(27), 0u);
}

TEST(BestText, CandidatesAndTies) {
  // The candidates are read from the neutral table, so it has to hold its defaults before the
  // first two checks.
  theme_colour_defaults();
  EXPECT_EQ(colour_best_text(0x000000), 0xFFFFFFu);
  EXPECT_EQ(colour_best_text(0xFFFFFF), 0x000000u);
  // Make the three candidates equal: the first one stays.
  theme_set_neutral(12, 0xFFFFFF);
  theme_set_neutral(10, 0xFFFFFF);
  theme_set_neutral(0, 0xFFFFFF);
  EXPECT_EQ(colour_best_text(0x808080), 0xFFFFFFu);
  // N900 only wins when strictly better than black.
  theme_colour_defaults();
  theme_set_neutral(10, 0x000000);
  theme_set_neutral(12, 0x000000);
  EXPECT_EQ(colour_text_on(0xFFFFFF), 0x000000u);
}

TEST(NeutralTokens, ColumnsOfTheTable) {
  struct Case {
    bool dark, high_contrast;
    uint64_t token, want;
  };
  // The two flags together pick the column, as the four surface rows show. Hover colours are
  // mixed: in dark 8 percent toward white, in light 6 percent toward 0x0F172A.
  const Case cases[] = {
      {false, false, TOKEN_SURFACE, 0xF8FAFC},
      {true, false, TOKEN_SURFACE, 0x0F172A},
      {false, true, TOKEN_SURFACE, 0xFFFFFF},
      {true, true, TOKEN_SURFACE, 0x000000},
      {true, false, TOKEN_SURFACE_HOVER, colour_mix(0x1E293B, 0xFFFFFF, 8)},
      {false, false, TOKEN_CONTROL_HOVER, colour_mix(0xE2E8F0, 0x0F172A, 6)},
      {true, false, TOKEN_CONTROL_HOVER, colour_mix(0x334155, 0xFFFFFF, 8)},
      {true, true, TOKEN_TEXT_DISABLED, 0x94A3B8},
      {false, false, TOKEN_SHADOW, 0x020617},
      {true, false, TOKEN_FIELD, 0x020617},
  };
  for (const Case& c : cases) {
    build(c.dark, c.high_contrast);
    EXPECT_EQ(theme_get_token(c.token), c.want) << c.token << " dark " << c.dark << " hc " << c.high_contrast;
  }
}

}  // namespace

// Neutral scale, tone palettes, tokens and the accent search. One instance of each table.
#include "theme/palette.h"

#include "base/math.h"
#include "theme/colour.h"

namespace theme {
namespace {

// Derives the colour tokens from a neutral scale and four base colours held in one shared state. A
// rebuild runs palette_build for each palette, then theme_set_neutral_tokens, then
// theme_set_accent_tokens, since the last step reads both the tones and the surface and text
// tokens written before it. Tone choice walks outward from a starting tone until the contrast
// limits are met and falls back to the best available tone. The setters change inputs alone, so
// tones and tokens keep their old values until the next rebuild.
constexpr uint64_t DEFAULT_NEUTRAL[NEUTRAL_STEPS] = {
    0xFFFFFF, 0xF8FAFC, 0xF1F5F9, 0xE2E8F0, 0xCBD5E1, 0x94A3B8, 0x64748B,
    0x475569, 0x334155, 0x1E293B, 0x0F172A, 0x020617, 0x000000};
constexpr uint64_t DEFAULT_BASE[PALETTE_COUNT] = {0x2563EB, 0xDC2626, 0xB45309, 0x15803D};

// Tones 0-4 lighten toward white, 5 is the base, 6-8 darken toward black.
constexpr uint64_t TONE_MIX[PALETTE_TONES] = {88, 76, 60, 38, 18, 0, 16, 33, 50};

// Where the tone search begins: light schemes start at the base colour itself, dark ones two tones
// lighter.
constexpr uint64_t LIGHT_START = 5;
constexpr uint64_t DARK_START = 3;
// Contrast limits in the hundredths that colour_contrast returns, so 450 means 4.5 to 1. The HC
// pair applies when scheme_contrast is set.
constexpr uint64_t TEXT_THRESHOLD = 450, SURFACE_THRESHOLD = 300;
constexpr uint64_t TEXT_THRESHOLD_HC = 700, SURFACE_THRESHOLD_HC = 450;

// Entries of the neutral scale by step name.
enum : uint8_t { N0 = 0, N50, N100, N200, N300, N400, N500, N600, N700, N800, N900, N950, N1000 };

// Best-text candidates after N0, in the order they may replace it.
constexpr uint8_t TEXT_CANDIDATES[] = {N1000, N900};

// One neutral token: entry a, optionally mixed pct percent toward entry b.
struct neutral_pick {
  uint8_t a, b, pct;
};
constexpr neutral_pick plain(uint8_t a) { return {a, a, 0}; }
constexpr neutral_pick mixed(uint8_t a, uint8_t b, uint8_t pct) { return {a, b, pct}; }

struct neutral_row {
  uint8_t token;
  neutral_pick column[4];  // light, dark, light high contrast, dark high contrast
};

// The rows may stand in any order because each names its token. Tokens missing here are written by
// theme_set_accent_tokens, so a new token needs a writer in one of the two places.
constexpr neutral_row NEUTRAL_TABLE[] = {
    {TOKEN_SURFACE, {plain(N50), plain(N900), plain(N0), plain(N1000)}},
    {TOKEN_SURFACE_RAISED, {plain(N0), plain(N800), plain(N0), plain(N1000)}},
    {TOKEN_SURFACE_SUNKEN, {plain(N200), plain(N1000), plain(N0), plain(N1000)}},
    {TOKEN_SURFACE_HOVER, {plain(N100), mixed(N800, N0, 8), plain(N100), plain(N800)}},
    {TOKEN_SURFACE_PRESSED, {plain(N200), plain(N600), plain(N200), plain(N700)}},
    {TOKEN_TEXT_PRIMARY, {plain(N900), plain(N50), plain(N1000), plain(N0)}},
    {TOKEN_TEXT_SECONDARY, {plain(N600), plain(N300), plain(N1000), plain(N0)}},
    {TOKEN_TEXT_DISABLED, {plain(N400), plain(N600), plain(N500), plain(N400)}},
    {TOKEN_BORDER, {plain(N300), plain(N700), plain(N1000), plain(N0)}},
    {TOKEN_BORDER_STRONG, {plain(N500), plain(N500), plain(N1000), plain(N0)}},
    {TOKEN_SHADOW, {plain(N950), plain(N1000), plain(N1000), plain(N1000)}},
    {TOKEN_CONTROL, {plain(N200), plain(N700), plain(N100), plain(N800)}},
    {TOKEN_CONTROL_HOVER, {mixed(N200, N900, 6), mixed(N700, N0, 8), plain(N200), plain(N700)}},
    {TOKEN_CONTROL_PRESSED, {plain(N400), plain(N500), plain(N300), plain(N600)}},
    {TOKEN_FIELD, {plain(N100), plain(N950), plain(N100), plain(N800)}},
};

// tones and tokens start as zeros and hold nothing useful until the first rebuild.
struct palette_state {
  uint64_t neutral[NEUTRAL_STEPS];
  uint64_t base[PALETTE_COUNT];
  uint64_t tones[PALETTE_COUNT][PALETTE_TONES];
  uint64_t tokens[TOKEN_COUNT];
  bool scheme_dark = true;
  bool scheme_contrast = false;
  tint_result last_tints{};
};

palette_state state = [] {
  palette_state s{};
  for (uint64_t i = 0; i < NEUTRAL_STEPS; i++) s.neutral[i] = DEFAULT_NEUTRAL[i];
  for (uint64_t i = 0; i < PALETTE_COUNT; i++) s.base[i] = DEFAULT_BASE[i];
  return s;
}();

// For dark SURFACE_HOVER, 0x1E293B moved 8 percent toward white gives 0x303A4A with the default
// scale.
uint64_t neutral_of(const neutral_pick& n) {
  const uint64_t a = state.neutral[n.a];
  return n.pct == 0 ? a : colour_mix(a, state.neutral[n.b], n.pct);
}

// The tone of palette p with the highest contrast against surface (lowest tone on ties).
uint64_t best_contrast_tone(uint64_t p, uint64_t surface) {
  // Contrast is at least 100, so tone 0 replaces the initial zero at once and the result is a real
  // tone.
  uint64_t best = 0, best_contrast = 0;
  for (uint64_t t = 0; t < PALETTE_TONES; t++) {
    const uint64_t c = colour_contrast(state.tones[p][t], surface);
    if (c > best_contrast) {
      best = t;
      best_contrast = c;
    }
  }
  return best;
}

// The k-th tone of the full search order (step 0, then preferred and other step for 1..8).
uint64_t search_order(uint64_t start, bool light, uint64_t n) {
  if (n == 0) return palette_search_step(start, light, 0, false);
  const uint64_t k = (n + 1) / 2;
  return palette_search_step(start, light, k, n % 2 == 0);
}
// One starting step plus two sides at distances 1 to 8, enough to reach all nine tones from any
// valid start.
constexpr uint64_t SEARCH_ORDER_LENGTH = 17;


// Picks the accent tone by two tests at once: its best text must be readable on it, and it must
// stand out from the surface.
uint64_t accent_tone(bool light, uint64_t surface) {
  const uint64_t start = light ? LIGHT_START : DARK_START;
  const uint64_t text_min = state.scheme_contrast ? TEXT_THRESHOLD_HC : TEXT_THRESHOLD;
  const uint64_t surface_min = state.scheme_contrast ? SURFACE_THRESHOLD_HC : SURFACE_THRESHOLD;
  for (uint64_t n = 0; n < SEARCH_ORDER_LENGTH; n++) {
    const uint64_t t = search_order(start, light, n);
    // One side runs off the palette before the other, so a missing tone is skipped and does not
    // end the search.
    if (t == TONE_NONE) continue;
    const uint64_t c = state.tones[PALETTE_ACCENT][t];
    // This overwrites last_tints for each candidate. theme_set_accent_tokens calls
    // colour_state_tints again for the winner, so the stored result ends up matching the chosen
    // accent.
    const tint_result tints = colour_state_tints(c);
    if (colour_contrast(tints.text, c) >= text_min && colour_contrast(c, surface) >= surface_min)
      return t;
  }
  // Nothing passes both: the best combined score, never a failure.
  uint64_t best = 0, best_score = 0;
  for (uint64_t t = 0; t < PALETTE_TONES; t++) {
    const uint64_t c = state.tones[PALETTE_ACCENT][t];
    const uint64_t text = colour_best_text(c);
    // Each half is capped at 100, so surplus in one cannot hide a shortfall in the other. With
    // limits 450 and 300, contrasts of 900 and 150 score 100 + 50 = 150.
    const uint64_t score = base::math_min_nan_b(100, colour_contrast(text, c) * 100 / text_min) +
                           base::math_min_nan_b(100, colour_contrast(c, surface) * 100 / surface_min);
    // The strict comparison keeps the lowest tone on a tie.
    if (t == 0 || score > best_score) {
      best = t;
      best_score = score;
    }
  }
  return best;
}

}  // namespace

// Restores the inputs; existing tones and tokens are left as they are until rebuilt.
void theme_colour_defaults() {
  for (uint64_t i = 0; i < NEUTRAL_STEPS; i++) state.neutral[i] = DEFAULT_NEUTRAL[i];
  for (uint64_t i = 0; i < PALETTE_COUNT; i++) state.base[i] = DEFAULT_BASE[i];
  state.scheme_dark = true;
  state.scheme_contrast = false;
}

void theme_set_neutral(uint64_t entry, uint64_t colour) {
  if (entry < NEUTRAL_STEPS) state.neutral[entry] = colour & 0xFFFFFF;
}
uint64_t theme_neutral(uint64_t entry) { return entry < NEUTRAL_STEPS ? state.neutral[entry] : 0; }
void theme_set_base(uint64_t kind, uint64_t colour) {
  if (kind < PALETTE_COUNT) state.base[kind] = colour & 0xFFFFFF;
}
uint64_t theme_base(uint64_t kind) { return kind < PALETTE_COUNT ? state.base[kind] : 0; }
void theme_set_scheme_dark(bool dark) { state.scheme_dark = dark; }
bool theme_scheme_dark() { return state.scheme_dark; }
void theme_set_scheme_contrast(bool high) { state.scheme_contrast = high; }
bool theme_scheme_contrast() { return state.scheme_contrast; }

// The base is passed in and state.base is not read, so the caller must hand over theme_base(p) for
// a stored base to take effect.
void palette_build(uint64_t p, uint64_t base) {
  if (p >= PALETTE_COUNT) return;
  for (uint64_t t = 0; t < PALETTE_TONES; t++) {
    const uint64_t target = t < 5 ? 0xFFFFFF : 0x000000;
    // Tone 5 is masked here because it skips colour_mix, which drops the high bits for the other
    // tones.
    state.tones[p][t] = t == 5 ? (base & 0xFFFFFF) : colour_mix(base, target, TONE_MIX[t]);
  }
}

uint64_t palette_tone(uint64_t p, uint64_t t) {
  return p < PALETTE_COUNT && t < PALETTE_TONES ? state.tones[p][t] : 0;
}

// Starts from N0 and replaces it on strictly higher contrast, so ties keep the earlier candidate.
// It reads the current neutral scale, so a scheme that changes N0, N900 or N1000 changes the text
// colours too.
uint64_t colour_best_text(uint64_t background) {
  uint64_t best = state.neutral[N0];
  uint64_t best_contrast = colour_contrast(best, background);
  for (uint64_t entry : TEXT_CANDIDATES) {
    const uint64_t c = colour_contrast(state.neutral[entry], background);
    if (c > best_contrast) {
      best = state.neutral[entry];
      best_contrast = c;
    }
  }
  return best;
}

uint64_t colour_text_on(uint64_t background) { return colour_best_text(background); }

tint_result colour_state_tints(uint64_t tone) {
  const uint64_t text = colour_best_text(tone);
  // Hover and pressed move away from the text's luminance: light text darkens the tone and dark
  // text lightens it, so the label does not lose contrast in those states.
  const uint64_t target = colour_luminance(text) > colour_luminance(tone) ? 0x000000 : 0xFFFFFF;
  state.last_tints = {colour_mix(tone, target, 12), colour_mix(tone, target, 26), text};
  return state.last_tints;
}

tint_result colour_last_tints() { return state.last_tints; }

void theme_set_neutral_tokens(bool dark) {
  // Builds the column index from two flags: dark adds 1 and high contrast adds 2, so dark high
  // contrast is column 3. The dark flag is the argument, while contrast comes from the state.
  const uint64_t column = (dark ? 1 : 0) + (state.scheme_contrast ? 2 : 0);
  for (const neutral_row& row : NEUTRAL_TABLE) state.tokens[row.token] = neutral_of(row.column[column]);
}

uint64_t palette_search_step(uint64_t start, bool light, uint64_t k, bool other) {
  if (other && k == 0) return TONE_NONE;
  // True for light on the preferred side and for dark on the other side.
  const bool darker = light != other;  // light prefers darker tones, dark prefers lighter ones
  if (darker) return start + k < PALETTE_TONES ? start + k : TONE_NONE;
  // k <= start is tested first because start - k would wrap around in unsigned arithmetic.
  return k <= start && start - k < PALETTE_TONES ? start - k : TONE_NONE;
}

// Returns the first tone in search order that meets the threshold, which is the nearest fit and
// not the strongest. Contrast is measured against the current TOKEN_SURFACE, so the neutral tokens
// must be up to date.
uint64_t palette_pick_tone(uint64_t p, uint64_t start, bool light, uint64_t threshold) {
  if (p >= PALETTE_COUNT) return 0;
  const uint64_t surface = state.tokens[TOKEN_SURFACE];
  for (uint64_t n = 0; n < SEARCH_ORDER_LENGTH; n++) {
    const uint64_t t = search_order(start, light, n);
    if (t != TONE_NONE && colour_contrast(state.tones[p][t], surface) >= threshold) return t;
  }
  return best_contrast_tone(p, surface);
}

void theme_set_accent_tokens(bool dark) {
  const bool light = !dark;
  const uint64_t surface = state.tokens[TOKEN_SURFACE];
  const uint64_t a = accent_tone(light, surface);
  const uint64_t accent = state.tones[PALETTE_ACCENT][a];
  const tint_result tints = colour_state_tints(accent);
  uint64_t* tok = state.tokens;
  tok[TOKEN_ACCENT] = accent;
  tok[TOKEN_ACCENT_HOVER] = tints.hover;
  tok[TOKEN_ACCENT_PRESSED] = tints.pressed;
  tok[TOKEN_ACCENT_DISABLED] = colour_mix(accent, surface, 65);
  tok[TOKEN_ON_ACCENT] = tints.text;
  // The focus border takes the tone that contrasts most with the surface, which may differ from
  // the accent itself.
  tok[TOKEN_BORDER_FOCUS] = state.tones[PALETTE_ACCENT][best_contrast_tone(PALETTE_ACCENT, surface)];
  // High contrast uses the solid accent with its own text. Otherwise the selection is the raised
  // surface moved 22 percent toward the accent, and the primary text colour is kept on it.
  if (state.scheme_contrast) {
    tok[TOKEN_SELECTION] = accent;
    tok[TOKEN_ON_SELECTION] = tints.text;
  } else {
    tok[TOKEN_SELECTION] = colour_mix(tok[TOKEN_SURFACE_RAISED], accent, 22);
    tok[TOKEN_ON_SELECTION] = tok[TOKEN_TEXT_PRIMARY];
  }
  tok[TOKEN_OVERLAY] = tok[TOKEN_SURFACE_RAISED];
  const uint64_t start = light ? LIGHT_START : DARK_START;
  const uint64_t threshold = state.scheme_contrast ? TEXT_THRESHOLD_HC : TEXT_THRESHOLD;
  const uint64_t status[3][2] = {{PALETTE_DANGER, TOKEN_DANGER},
                                 {PALETTE_WARNING, TOKEN_WARNING},
                                 {PALETTE_SUCCESS, TOKEN_SUCCESS}};
  // The status colours are held to the text limit against the surface, starting from the same tone
  // as the accent search.
  for (const auto& s : status) tok[s[1]] = state.tones[s[0]][palette_pick_tone(s[0], start, light, threshold)];
}

uint64_t theme_get_token(uint64_t i) { return i < TOKEN_COUNT ? state.tokens[i] : 0; }

}  // namespace theme

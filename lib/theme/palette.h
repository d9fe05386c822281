// The first layer of the theme: a 13-step neutral scale and four base colours give four 9-tone
// palettes and the 27 semantic colour tokens. Neutral tokens come from fixed index tables (light
// or dark, normal or high contrast); accent tokens from a contrast search over the accent palette.
// All of it is recomputed from the scale, the bases and two scheme flags at every rebuild.
#pragma once

#include <cstdint>

namespace theme {

constexpr uint64_t NEUTRAL_STEPS = 13;
constexpr uint64_t PALETTE_COUNT = 4;
constexpr uint64_t PALETTE_TONES = 9;
constexpr uint64_t TOKEN_COUNT = 27;
constexpr uint64_t TONE_NONE = 9;

enum palette_kind : uint64_t { PALETTE_ACCENT = 0, PALETTE_DANGER, PALETTE_WARNING, PALETTE_SUCCESS };

enum colour_token : uint64_t {
  TOKEN_SURFACE = 0, TOKEN_SURFACE_RAISED, TOKEN_SURFACE_SUNKEN, TOKEN_SURFACE_HOVER,
  TOKEN_SURFACE_PRESSED, TOKEN_TEXT_PRIMARY, TOKEN_TEXT_SECONDARY, TOKEN_TEXT_DISABLED,
  TOKEN_BORDER, TOKEN_BORDER_STRONG, TOKEN_BORDER_FOCUS, TOKEN_ACCENT, TOKEN_ACCENT_HOVER,
  TOKEN_ACCENT_PRESSED, TOKEN_ACCENT_DISABLED, TOKEN_ON_ACCENT, TOKEN_SELECTION,
  TOKEN_ON_SELECTION, TOKEN_OVERLAY, TOKEN_DANGER, TOKEN_WARNING, TOKEN_SUCCESS, TOKEN_SHADOW,
  TOKEN_CONTROL, TOKEN_CONTROL_HOVER, TOKEN_CONTROL_PRESSED, TOKEN_FIELD,
};

// The result of colour_state_tints.
struct tint_result {
  uint64_t hover;
  uint64_t pressed;
  uint64_t text;
};

// Neutral scale and bases to their defaults; scheme dark flag 1, high-contrast flag 0.
void theme_colour_defaults();

// Scheme inputs (the scheme file writes them). Out-of-range indices are ignored / answer 0.
void theme_set_neutral(uint64_t entry, uint64_t colour);
uint64_t theme_neutral(uint64_t entry);
void theme_set_base(uint64_t kind, uint64_t colour);
uint64_t theme_base(uint64_t kind);
void theme_set_scheme_dark(bool dark);
bool theme_scheme_dark();
void theme_set_scheme_contrast(bool high);
bool theme_scheme_contrast();

void palette_build(uint64_t p, uint64_t base);
// Tone t of palette p; 0 out of range.
uint64_t palette_tone(uint64_t p, uint64_t t);

uint64_t colour_best_text(uint64_t background);
uint64_t colour_text_on(uint64_t background);
// Fills the last tint result and returns it.
tint_result colour_state_tints(uint64_t tone);
tint_result colour_last_tints();

void theme_set_neutral_tokens(bool dark);
uint64_t palette_search_step(uint64_t start, bool light, uint64_t k, bool other);
uint64_t palette_pick_tone(uint64_t p, uint64_t start, bool light, uint64_t threshold);
void theme_set_accent_tokens(bool dark);
// Token i; 0 for i > 26.
uint64_t theme_get_token(uint64_t i);

}  // namespace theme

// Integer colour arithmetic behind every contrast decision of the theme: a 24-bit fixed-point
// type, the sRGB transfer curve, relative luminance, the contrast ratio in hundredths and the
// percentage mix. No floating point: each step truncates exactly as written, because the tone
// choices near the 450 / 300 / 700 thresholds depend on these precise integer results.
#pragma once

#include <cstdint>

namespace theme {

// 1.0 in the fixed-point type.
constexpr uint64_t FX_ONE = 1ull << 24;

// (a x b) >> 24.
uint64_t colour_fx_mul(uint64_t a, uint64_t b);
// Fifth root by Newton's iteration from 1.0 (at most 60 steps); 0 for 0.
uint64_t colour_fx_root5(uint64_t a);
// Channel 0..255 to linear light (fixed point).
uint64_t colour_srgb_to_linear(uint64_t c);
// Relative luminance of 0xRRGGBB (fixed point); bits above 23 are ignored.
uint64_t colour_luminance(uint64_t colour);
// Contrast ratio x 100, truncated: 100 (equal) .. 2100 (white on black). Symmetric.
uint64_t colour_contrast(uint64_t a, uint64_t b);
// a moved p percent toward b, channel by channel, truncated; nothing above bit 23.
uint64_t colour_mix(uint64_t a, uint64_t b, uint64_t p);

}  // namespace theme

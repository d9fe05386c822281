// Fixed-point colour maths. The constants are the WCAG 2 ones in 24-bit fixed point, truncated.
#include "theme/colour.h"

namespace theme {
namespace {

// Turns packed colours into luminance and contrast using integers alone. Each channel goes through
// colour_srgb_to_linear, where colour_fx_root5 supplies the fractional part of the power, then
// colour_luminance weights the three results and colour_contrast compares two such sums.
// colour_mix stands apart and blends the encoded channels directly. The functions share no state.
constexpr uint64_t ROOT5_MAX_STEPS = 60;
constexpr uint64_t LINEAR_KNEE = 10;           // channels up to here use the straight segment
constexpr uint64_t FX_0_055 = 922746;          // 0.055
constexpr uint64_t FX_0_05 = 838860;           // 0.05

constexpr unsigned CHANNEL_SHIFTS[] = {16, 8, 0};

uint64_t channel(uint64_t colour, unsigned shift) { return (colour >> shift) & 0xFF; }

}  // namespace

// The product is taken before the shift, so a * b must fit in 64 bits.
uint64_t colour_fx_mul(uint64_t a, uint64_t b) { return (a * b) >> 24; }

uint64_t colour_fx_root5(uint64_t a) {
  if (a == 0) return 0;
  uint64_t x = FX_ONE;
  for (uint64_t step = 0; step < ROOT5_MAX_STEPS; step++) {
    const uint64_t x2 = colour_fx_mul(x, x);
    const uint64_t x4 = colour_fx_mul(x2, x2);
    // x4 is the divisor below and can truncate to 0 for a small x, so the current estimate stands.
    if (x4 == 0) break;
    const uint64_t next = ((a << 24) / x4 + 4 * x) / 5;
    if (next == x) break;
    x = next;
  }
  return x;
}

uint64_t colour_srgb_to_linear(uint64_t c) {
  const uint64_t s = (c << 24) / 255;
  if (c <= LINEAR_KNEE) return s * 10000 / 129200;
  const uint64_t y = (s + FX_0_055) * 1000 / 1055;
  const uint64_t y2 = colour_fx_mul(y, y);
  return colour_fx_mul(y2, colour_fx_root5(y2));  // y^2 x y^0.4 = y^2.4
}

uint64_t colour_luminance(uint64_t colour) {
  const uint64_t r = colour_srgb_to_linear(channel(colour, 16));
  const uint64_t g = colour_srgb_to_linear(channel(colour, 8));
  const uint64_t b = colour_srgb_to_linear(channel(colour, 0));
  return (2126 * r + 7152 * g + 722 * b) / 10000;
}

uint64_t colour_contrast(uint64_t a, uint64_t b) {
  const uint64_t la = colour_luminance(a);
  const uint64_t lb = colour_luminance(b);
  const uint64_t hi = la > lb ? la : lb;
  const uint64_t lo = la > lb ? lb : la;
  // The added 0.05 keeps the divisor above zero for black.
  return (hi + FX_0_05) * 100 / (lo + FX_0_05);
}

// p must be 0..100 because 100 - p is unsigned. Channel 37 moved 88 percent toward 255 gives (444
// + 22440) / 100 = 228.
uint64_t colour_mix(uint64_t a, uint64_t b, uint64_t p) {
  uint64_t out = 0;
  for (unsigned shift : CHANNEL_SHIFTS) {
    const uint64_t v = (channel(a, shift) * (100 - p) + channel(b, shift) * p) / 100;
    out |= (v & 0xFF) << shift;
  }
  return out;
}

}  // namespace theme

// The Unicode bidirectional algorithm (with isolates and paired brackets): embedding levels of a run
// of code points, the levels of one line and its visual order. Applies P1-P3, X1-X10 (depth limit
// 125), W1-W7, N0 (at most BIDI_MAX_OPENERS open brackets), N1, N2, I1, I2, L1 and L2. Combining
// marks are not reordered (L3) and mirroring is left to shaping (L4).
//
// All work happens in arrays the caller provides: one entry per code point in each of the context's
// arrays, and bidi_scratch_size(count) bytes of scratch, which must be 4-byte aligned. Characters
// removed by X9 still get a level (that of the nearest preceding kept character, or the paragraph
// level) so that every character has one.
#pragma once

#include <cstdint>

#include "tarn/text/ucd.h"

namespace tarn {

constexpr uint8_t BIDI_MAX_DEPTH = 125;
constexpr uint64_t BIDI_STACK_ENTRIES = 128;  // BIDI_MAX_DEPTH + 2 rounded up: every level can be pushed
constexpr uint64_t BIDI_MAX_OPENERS = 63;

// Modes of bidi_resolve and bidi_needed.
constexpr uint8_t BIDI_MODE_AUTO = 0, BIDI_MODE_LTR = 1, BIDI_MODE_RTL = 2;

struct bidi_context {
  const ucd_block* block;
  const uint32_t* code_points;
  uint64_t count;
  uint8_t* classes;           // initial classes, never changed after bidi_resolve fills them
  uint8_t* working_classes;   // as the rules leave them; BN marks a character removed by X9
  uint8_t* levels;
  uint8_t* paragraph_levels;  // 0 or 1 per character
  void* scratch;
};

uint64_t bidi_scratch_size(uint64_t n);

void bidi_init(bidi_context* ctx, const ucd_block* block, const uint32_t* code_points, uint64_t count,
               uint8_t* classes, uint8_t* working_classes, uint8_t* levels, uint8_t* paragraph_levels,
               void* scratch);

// True when the run needs the algorithm: mode RTL, or any code point of class R, AL, AN, RLE, RLO
// or RLI.
bool bidi_needed(const ucd_block* block, const uint32_t* code_points, uint64_t count, uint8_t mode);

// Resolves every paragraph; returns the direction of the first one (0 left to right, 1 right to left).
uint8_t bidi_resolve(bidi_context* ctx, uint8_t mode);

// Levels of the line [start, end) after rule L1, into out[0 .. end - start).
void bidi_line_levels(const bidi_context* ctx, uint64_t start, uint64_t end, uint8_t* out);

// Rule L2: out[visual position] = logical index.
void bidi_visual_order(const uint8_t* levels, uint64_t count, uint32_t* out);

bool bidi_is_isolate_initiator(uint8_t c);
bool bidi_is_removed(uint8_t c);
bool bidi_is_neutral(uint8_t c);
// L 0; R, AL, EN, AN 1; anything else 255.
uint8_t bidi_strong_direction(uint8_t c);
inline uint8_t bidi_next_odd_level(uint8_t level) { return static_cast<uint8_t>((level + 1) | 1); }
inline uint8_t bidi_next_even_level(uint8_t level) { return static_cast<uint8_t>((level + 2) & 0xFE); }

}  // namespace tarn

// Glyphs without a font file for the fuzz targets that measure or draw text: each code point a
// box of the advance the target chooses (in 26.6 pixels), no kerning, so that fitting, ellipsis
// and caret positions meet widths of every size.
#pragma once

#include <cstdint>
#include <cstring>

#include "tarn/text/glyph_cache.h"

namespace fuzz {

using box_advance = uint64_t (*)(uint64_t size, uint64_t code_point);

// Makes the glyph cache draw boxes of ADVANCE; call after glyph_forget_for_tests.
template <box_advance ADVANCE>
void use_box_glyphs() {
  static tarn::glyph_render_hook render{[](uint64_t, uint64_t size, uint64_t cp, uint8_t* buffer,
                                           uint64_t capacity, tarn::glyph_render_hook*) -> int64_t {
    const uint64_t words[6] = {0, 0, 0, size, ADVANCE(size, cp), 0};
    if (capacity < sizeof words) return -1;
    std::memcpy(buffer, words, sizeof words);
    return sizeof words;
  }};
  static tarn::glyph_kerning_hook kerning{
      [](uint64_t, uint64_t, uint64_t, uint64_t, tarn::glyph_kerning_hook*) -> int64_t { return 0; }};
  tarn::glyph_set_provider(&render, &kerning);
}

}  // namespace fuzz

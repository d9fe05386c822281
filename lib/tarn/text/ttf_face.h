// A face: a font together with a loaded flag, and the metrics at a pixel size (the em height)
// that text measuring and drawing use. Every operation has a fixed answer when there is no
// loaded face (null, or the flag 0), so layout keeps working with invented metrics before or
// without fonts: ascent 0.8 and descent 0.2 of the size, every advance one size, no kerning.
#pragma once

#include <cstdint>

#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"

namespace tarn {

// The font's fields in their order, then the flag; the font set keeps faces in fixed slots.
struct ttf_face {
  ttf_font font;
  uint64_t loaded;
};

constexpr uint64_t TTF_FACE_SLOT_BYTES = 2080;
static_assert(sizeof(ttf_face) <= TTF_FACE_SLOT_BYTES, "ttf_face outgrew the font set's slot");

// floor(x + 0.5); 0 for NaN and for |x| above 9e15, where doubles stop holding every integer.
double ttf_round(double x);

ttf_face* ttf_face_init(ttf_face* face);
ttf_font* ttf_face_font(ttf_face* face);
const ttf_font* ttf_face_font(const ttf_face* face);
bool ttf_face_loaded(const ttf_face* face);
uint32_t ttf_face_units_per_em(const ttf_face* face);
double ttf_face_ascent_px(const ttf_face* face, double size);
double ttf_face_descent_px(const ttf_face* face, double size);
double ttf_face_advance_px(const ttf_face* face, uint32_t code_point, double size);
double ttf_face_kerning_px(const ttf_face* face, uint32_t left, uint32_t right, double size);
// The same two for glyph ids the caller has already looked up (ttf_glyph_index of the face's
// font), so that a run looks each code point up once; without a loaded face the ids are not read.
double ttf_face_glyph_advance_px(const ttf_face* face, uint32_t glyph, double size);
double ttf_face_glyph_kerning_px(const ttf_face* face, uint32_t left_glyph, uint32_t right_glyph,
                                 double size);
// ttf_face_glyph_kerning_px through a plan made of the face's font (ttf_kern_plan_make).
double ttf_face_plan_kerning_px(const ttf_face* face, const ttf_kern_plan& plan,
                                uint32_t left_glyph, uint32_t right_glyph, double size);

}  // namespace tarn

// Face metrics at a pixel size. Products are formed as font units x size, then divided by the
// face's units per em (also for glyphs of a fallback font: the font set only hands out fallback
// glyphs from fonts with the same units per em).
#include "tarn/text/ttf_face.h"

#include <cmath>

#include "tarn/text/ttf_kern.h"

namespace tarn {

namespace {

// Just under 2^53 = 9007199254740992.
constexpr double ROUND_LIMIT = 9e15;
constexpr uint32_t NO_FACE_UNITS_PER_EM = 1000;
constexpr double NO_FACE_ASCENT = 0.8;
constexpr double NO_FACE_DESCENT = 0.2;

// size is a double, so the product is formed in doubles and cannot overflow an integer. A kerning
// of -80 units at size 16 and 1000 units per em gives -1.28. ttf_init and ttf_parse never leave
// units_per_em at 0.
double kerning_px(const ttf_font* f, int32_t k, double size) { return k * size / f->units_per_em; }

}  // namespace

double ttf_round(double x) {
  if (std::isnan(x) || std::fabs(x) > ROUND_LIMIT) return 0;
  // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
  return std::floor(x + 0.5);
}

// Leaves the face unloaded; nothing here sets the flag, so whoever parses the font has to.
ttf_face* ttf_face_init(ttf_face* face) {
  ttf_init(&face->font);
  face->loaded = 0;
  return face;
}

ttf_font* ttf_face_font(ttf_face* face) { return &face->font; }
const ttf_font* ttf_face_font(const ttf_face* face) { return &face->font; }

bool ttf_face_loaded(const ttf_face* face) { return face != nullptr && face->loaded != 0; }

uint32_t ttf_face_units_per_em(const ttf_face* face) {
  return ttf_face_loaded(face) ? face->font.units_per_em : NO_FACE_UNITS_PER_EM;
}

double ttf_face_ascent_px(const ttf_face* face, double size) {
  if (!ttf_face_loaded(face)) return ttf_round(NO_FACE_ASCENT * size);
  return ttf_round(face->font.ascender * size / face->font.units_per_em);
}

// ttf_parse stores the descender negated, so it is normally positive here: 200 units at size 16
// and 1000 units per em give 3.2, rounded to 3.
double ttf_face_descent_px(const ttf_face* face, double size) {
  if (!ttf_face_loaded(face)) return ttf_round(NO_FACE_DESCENT * size);
  return ttf_round(face->font.descender * size / face->font.units_per_em);
}

double ttf_face_advance_px(const ttf_face* face, uint32_t code_point, double size) {
  if (!ttf_face_loaded(face)) return size;
  return ttf_face_glyph_advance_px(face, ttf_glyph_index(&face->font, code_point), size);
}

double ttf_face_kerning_px(const ttf_face* face, uint32_t left, uint32_t right, double size) {
  if (!ttf_face_loaded(face)) return 0;
  const ttf_font* f = &face->font;
  if (!ttf_has_kerning(f)) return 0;  // without looking the glyphs up
  return ttf_face_glyph_kerning_px(face, ttf_glyph_index(f, left), ttf_glyph_index(f, right), size);
}

// Not rounded, unlike ascent and descent: 500 units at size 13 and 1000 units per em stay 6.5, so
// a run's width does not gather rounding errors.
double ttf_face_glyph_advance_px(const ttf_face* face, uint32_t glyph, double size) {
  if (!ttf_face_loaded(face)) return size;
  const ttf_font* f = &face->font;
  return ttf_advance(f, glyph) * size / f->units_per_em;
}

double ttf_face_glyph_kerning_px(const ttf_face* face, uint32_t left_glyph, uint32_t right_glyph,
                                 double size) {
  if (!ttf_face_loaded(face)) return 0;
  const ttf_font* f = &face->font;
  if (!ttf_has_kerning(f)) return 0;
  return kerning_px(f, ttf_kerning(f, left_glyph, right_glyph), size);
}

// The kerning test asks the face's font, not the plan, so a plan from another font would go
// unnoticed. Without kerning the plan is not read.
double ttf_face_plan_kerning_px(const ttf_face* face, const ttf_kern_plan& plan,
                                uint32_t left_glyph, uint32_t right_glyph, double size) {
  if (!ttf_face_loaded(face)) return 0;
  const ttf_font* f = &face->font;
  if (!ttf_has_kerning(f)) return 0;
  return kerning_px(f, ttf_kern_plan_kerning(plan, left_glyph, right_glyph), size);
}

}  // namespace tarn

// Text gamma: corrects anti-aliased glyph coverage by the brightness of the text colour, so that
// light text on a dark ground and dark text on a light ground look equally heavy. A colour falls
// into one of 16 luminance classes; a 16 x 257 table maps coverage to corrected coverage per
// class, built on first use from the gamma and contrast settings. Gamma 0 switches it off (class
// 0 everywhere), which is how the system runs; the mechanism is whole all the same.
#pragma once

#include <cstdint>

namespace tarn {

struct cov_raster;

constexpr uint64_t TEXTGAMMA_CLASSES = 16;
constexpr uint64_t TEXTGAMMA_COLUMNS = 257;
constexpr double TEXTGAMMA_DEFAULT_GAMMA = 1.8;
constexpr double TEXTGAMMA_DEFAULT_CONTRAST = 0.5;

void textgamma_set(double gamma, double contrast);
// Bumped by every textgamma_set: whoever keeps corrected coverage compares it to know when to drop it.
uint64_t textgamma_generation();
// 0 while gamma <= 0, else 1 (black) .. 16 (white); the alpha byte is ignored.
uint64_t textgamma_class(uint32_t colour);
void textgamma_apply(cov_raster& raster, uint64_t cls);
double textgamma_lookup(uint64_t cls, double coverage);
double textgamma_adjust(double luminance, double coverage);
void textgamma_build();
// The table as built (null before the first build), for tests.
const double* textgamma_table();

}  // namespace tarn

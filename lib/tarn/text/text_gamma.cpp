// Text gamma; see text_gamma.h. ln and exp are the module's own series: the table must come out
// the same on every machine, and the inputs are tame (0 < x <= 1).
#include "tarn/text/text_gamma.h"

#include <algorithm>

#include "base/page_alloc.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {
namespace {

constexpr double LN2 = 0.6931471805599453;
constexpr double EXP_REDUCED = 0.34657359;  // ln 2 / 2: exp's argument is reduced into +-this
constexpr int LN_TERMS = 31;                 // highest odd power of the ln series
constexpr int EXP_TERMS = 13;
constexpr double NEUTRAL_BAND = 0.0001;       // mid grey on mid grey: no correction
constexpr double FULL_COVERAGE = 0.999999;
constexpr double LOOKUP_MAX = 255.9999;

double gamma = TEXTGAMMA_DEFAULT_GAMMA;
double contrast = TEXTGAMMA_DEFAULT_CONTRAST;
double* table = nullptr;
bool valid = false;
uint64_t settings_generation = 0;

double series_ln(double x) {
  double k = 0;
  while (x > 1.0) {
    x *= 0.5;
    k += 1;
  }
  while (x < 0.5) {
    x *= 2.0;
    k -= 1;
  }
  const double u = (x - 1) / (x + 1);
  const double u2 = u * u;
  double term = u, sum = 0;
  for (int n = 1; n <= LN_TERMS; n += 2) {
    sum += term / n;
    term *= u2;
  }
  return 2 * sum + k * LN2;
}

double series_exp(double y) {
  int k = 0;
  while (y > EXP_REDUCED) {
    y -= LN2;
    k++;
  }
  while (y < -EXP_REDUCED) {
    y += LN2;
    k--;
  }
  double term = 1, sum = 1;
  for (int n = 1; n <= EXP_TERMS; n++) {
    term *= y / n;
    sum += term;
  }
  for (; k > 0; k--) sum *= 2;
  for (; k < 0; k++) sum *= 0.5;
  return sum;
}

double power(double x, double y) { return x <= 0 ? 0 : series_exp(y * series_ln(x)); }

// The interpolation of textgamma_lookup in the row of one class, for x = coverage x 256 already
// inside 0..LOOKUP_MAX.
double interpolate(const double* row, double x) {
  const uint64_t i = static_cast<uint64_t>(x);
  return row[i] + (row[i + 1] - row[i]) * (x - static_cast<double>(i));
}

}  // namespace

void textgamma_set(double g, double k) {
  gamma = g;
  contrast = k;
  valid = false;
  settings_generation++;
}

uint64_t textgamma_generation() { return settings_generation; }

uint64_t textgamma_class(uint32_t colour) {
  if (gamma <= 0) return 0;
  const uint64_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  uint64_t q = (r * 299 + g * 587 + b * 114 + 8500) / 17000;
  if (q > TEXTGAMMA_CLASSES - 1) q = TEXTGAMMA_CLASSES - 1;
  return q + 1;
}

double textgamma_adjust(double l, double c) {
  const double span = 2 * l - 1;
  if (span > -NEUTRAL_BAND && span < NEUTRAL_BAND) return c;
  const double d = power(1 - l, gamma);
  const double f = power(l, gamma);
  const double boosted = c + contrast * c * (1 - c) * d;
  const double r = (power(boosted * f + (1 - boosted) * d, 1 / gamma) - (1 - l)) / span;
  return std::clamp(r, 0.0, 1.0);
}

void textgamma_build() {
  if (table == nullptr) {
    table = static_cast<double*>(base::page_alloc(TEXTGAMMA_CLASSES * TEXTGAMMA_COLUMNS * sizeof(double)));
    if (table == nullptr) return;
  }
  for (uint64_t i = 0; i < TEXTGAMMA_CLASSES; i++) {
    for (uint64_t j = 0; j < TEXTGAMMA_COLUMNS; j++) {
      table[i * TEXTGAMMA_COLUMNS + j] =
          textgamma_adjust(static_cast<double>(i) / 15.0, static_cast<double>(j) / 256.0);
    }
  }
  valid = true;
}

const double* textgamma_table() { return table; }

double textgamma_lookup(uint64_t cls, double v) {
  if (table == nullptr || cls == 0 || cls > TEXTGAMMA_CLASSES) return v;
  double x = v * 256;
  if (!(x >= 0)) x = 0;
  if (x > LOOKUP_MAX) x = LOOKUP_MAX;
  return interpolate(table + (cls - 1) * TEXTGAMMA_COLUMNS, x);
}

void textgamma_apply(cov_raster& raster, uint64_t cls) {
  if (cls == 0 || cls > TEXTGAMMA_CLASSES) return;
  if (!valid) textgamma_build();
  if (table == nullptr || !valid) return;
  const double* corrections = table + (cls - 1) * TEXTGAMMA_COLUMNS;
  const uint64_t x0 = cov_box_x0(raster), x1 = cov_box_x1(raster);
  const uint64_t y0 = cov_box_y0(raster), y1 = cov_box_y1(raster);
  for (uint64_t y = y0; y < y1; y++) {
    // Text coverage has no repeated rows, so each row's cells are its own.
    double* row = const_cast<double*>(cov_row(raster, y));
    for (uint64_t x = x0; x < x1; x++) {
      // textgamma_lookup without its clamp: 0 < v < FULL_COVERAGE keeps v x 256 inside it.
      const double v = row[x];
      if (v > 0 && v < FULL_COVERAGE) row[x] = interpolate(corrections, v * 256);
    }
  }
}

}  // namespace tarn

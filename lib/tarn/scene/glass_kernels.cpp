// Glass pixel kernels: work buffers, the box and Gaussian blurs, the two approximations.
#include "tarn/scene/glass_kernels.h"

#include "base/page_alloc.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

namespace {

inline int64_t clamp_index(int64_t i, int64_t n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// (r + 65536) / n with n = 2r + 1: 65536 / n rounded to nearest.
inline uint64_t box_reciprocal(int64_t radius) {
  const uint64_t n = 2 * static_cast<uint64_t>(radius) + 1;
  return (static_cast<uint64_t>(radius) + 65536) / n;
}

// One Gaussian pass over `count` lines of `len` pixels; pixel k of line j is at
// j x line_stride + k x step.
void gauss_pass(const uint32_t* src, uint32_t* dst, const glass_gauss_kernel& k, int64_t len,
                int64_t count, int64_t step, int64_t line_stride) {
  const int64_t r = k.radius;
  for (int64_t j = 0; j < count; ++j) {
    const uint32_t* line = src + j * line_stride;
    uint32_t* out = dst + j * line_stride;
    for (int64_t p = 0; p < len; ++p) {
      uint32_t total[4] = {0, 0, 0, 0};  // at most 255 x 65536 each
      for (int64_t i = -r; i <= r; ++i) {
        const uint32_t px = line[clamp_index(p + i, len) * step];
        const uint32_t w = k.weight[r + i];
        total[0] += (px & 0xFF) * w;
        total[1] += ((px >> 8) & 0xFF) * w;
        total[2] += ((px >> 16) & 0xFF) * w;
        total[3] += (px >> 24) * w;
      }
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= ((total[c] + 32768) >> 16) << (8 * c);
      out[p * step] = v;
    }
  }
}

}  // namespace

// ---- buffers ----

void glass_buffer_init(glass_buffer* buf) {
  buf->data = nullptr;
  buf->bytes = 0;
}

bool glass_buffer_reserve(glass_buffer* buf, uint64_t bytes) {
  if (buf->data != nullptr && buf->bytes >= bytes) return true;
  glass_buffer_free(buf);
  if (bytes == 0) return true;
  void* p = base::page_alloc(bytes);
  if (p == nullptr) return false;
  buf->data = p;
  buf->bytes = bytes;
  return true;
}

void glass_buffer_free(glass_buffer* buf) {
  if (buf->data != nullptr) base::page_free(buf->data, buf->bytes);
  buf->data = nullptr;
  buf->bytes = 0;
}

// ---- box blur ----

void glass_box_rows(const uint32_t* src, uint32_t* dst, int64_t width, int64_t height,
                    int64_t radius) {
  const uint64_t recip = box_reciprocal(radius);
  const int64_t last = width - 1;
  for (int64_t y = 0; y < height; ++y) {
    const uint32_t* row = src + y * width;
    uint32_t* out = dst + y * width;
    // The first pixel stands for everything left of the row.
    uint64_t sum = static_cast<uint64_t>(radius + 1) * lanes_spread(row[0]);
    for (int64_t i = 1; i <= radius; ++i) sum += lanes_spread(row[i < last ? i : last]);
    for (int64_t x = 0; x < width; ++x) {
      out[x] = lanes_div(sum, recip);
      const int64_t in = x + radius + 1, gone = x - radius;
      sum += lanes_spread(row[in < last ? in : last]);
      sum -= lanes_spread(row[gone > 0 ? gone : 0]);
    }
  }
}

void glass_box_columns(const uint32_t* src, uint32_t* dst, uint64_t* column_sums, int64_t width,
                       int64_t height, int64_t radius) {
  const uint64_t recip = box_reciprocal(radius);
  const int64_t last = height - 1;
  for (int64_t x = 0; x < width; ++x) {
    uint64_t sum = static_cast<uint64_t>(radius + 1) * lanes_spread(src[x]);
    for (int64_t i = 1; i <= radius; ++i) sum += lanes_spread(src[(i < last ? i : last) * width + x]);
    column_sums[x] = sum;
  }
  // Row by row, so that every pass reads and writes memory in order.
  for (int64_t y = 0; y < height; ++y) {
    const int64_t in = y + radius + 1, gone = y - radius;
    const uint32_t* add = src + (in < last ? in : last) * width;
    const uint32_t* sub = src + (gone > 0 ? gone : 0) * width;
    uint32_t* out = dst + y * width;
    for (int64_t x = 0; x < width; ++x) {
      const uint64_t sum = column_sums[x];
      out[x] = lanes_div(sum, recip);
      column_sums[x] = sum + lanes_spread(add[x]) - lanes_spread(sub[x]);
    }
  }
}

void glass_box_blur(uint32_t* image, uint32_t* scratch, uint64_t* column_sums, int64_t width,
                    int64_t height, int64_t radius) {
  if (radius <= 0 || width <= 0 || height <= 0) return;
  if (radius > GLASS_BOX_MAX_RADIUS) radius = GLASS_BOX_MAX_RADIUS;
  glass_box_rows(image, scratch, width, height, radius);
  glass_box_rows(scratch, image, width, height, radius);
  glass_box_rows(image, scratch, width, height, radius);
  glass_box_columns(scratch, image, column_sums, width, height, radius);
  glass_box_columns(image, scratch, column_sums, width, height, radius);
  glass_box_columns(scratch, image, column_sums, width, height, radius);
}

// ---- Gaussian blur ----

void glass_gauss_make(glass_gauss_kernel* k, double sigma) {
  // Clamped as a double first: a huge sigma must not reach an integer conversion.
  double rd = 3.0 * sigma + 0.999;
  if (!(rd >= 1.0)) rd = 1.0;
  if (rd > static_cast<double>(GLASS_GAUSS_MAX_RADIUS)) rd = GLASS_GAUSS_MAX_RADIUS;
  const int64_t r = f64_to_i64_sat(rd, 1, GLASS_GAUSS_MAX_RADIUS);
  k->radius = r;
  double w[GLASS_GAUSS_MAX_TAPS];
  double sum = 0.0;
  for (int64_t i = -r; i <= r; ++i) {
    w[r + i] = glass_exp_neg(static_cast<double>(i * i) / (2.0 * sigma * sigma));
    sum += w[r + i];
  }
  uint64_t total = 0;
  for (int64_t i = 0; i <= 2 * r; ++i) {
    k->weight[i] = static_cast<uint32_t>(f64_to_i64_sat(w[i] / sum * 65536.0 + 0.5, 0, 65536));
    total += k->weight[i];
  }
  // The centre weight is the largest, so it absorbs the rounding remainder either way.
  k->weight[r] = static_cast<uint32_t>(static_cast<int64_t>(k->weight[r]) +
                                       (static_cast<int64_t>(GLASS_GAUSS_ONE) -
                                        static_cast<int64_t>(total)));
  for (int64_t i = 2 * r + 1; i < static_cast<int64_t>(GLASS_GAUSS_MAX_TAPS); ++i) k->weight[i] = 0;
}

bool glass_gauss_blur(uint32_t* image, int64_t width, int64_t height, double sigma) {
  if (!(sigma > 0.0)) return true;
  if (width <= 0 || height <= 0) return true;
  glass_buffer tmp;
  glass_buffer_init(&tmp);
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count > UINT64_MAX / 4 || !glass_buffer_reserve(&tmp, count * 4)) return false;
  glass_gauss_kernel k;
  glass_gauss_make(&k, sigma);
  uint32_t* t = glass_buffer_as<uint32_t>(tmp);
  gauss_pass(image, t, k, width, height, 1, width);
  gauss_pass(t, image, k, height, width, width, 1);
  glass_buffer_free(&tmp);
  return true;
}

// ---- approximations ----

double glass_sqrt(double x) {
  if (!(x > 0.0)) return 0.0;
  // Infinity would never leave the quartering loop; it is its own root.
  if (x > 1.7976931348623157e308) return x;
  double c = x;
  if (x > 1.0) {
    double a = x, b = 1.0;
    while (a > 4.0) {
      a = a / 4.0;
      b = 2.0 * b;
    }
    c = b * (0.5 + 0.5 * a);
  }
  for (int i = 0; i < 3; ++i) c = (c + x / c) / 2.0;
  return c;
}

double glass_exp_neg(double x) {
  if (!(x > 0.0)) return x == x ? 1.0 : x;  // NaN goes through as NaN
  // Infinity would never stop halving; e^-inf is 0.
  if (x > 1.7976931348623157e308) return 0.0;
  int64_t k = 0;
  while (x > 0.5) {
    x = x / 2.0;
    ++k;
  }
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
  double p = 1.0 - x + x2 / 2.0 - x3 / 6.0 + x4 / 24.0 - x5 / 120.0;
  for (int64_t i = 0; i < k; ++i) p = p * p;
  return p;
}

}  // namespace tarn

// Integer pixel kernels under the glass panels: growable work buffers from the page allocator,
// arithmetic on the four channels of a pixel at once in 16-bit lanes of a 64-bit word, a
// three-pass box blur with running sums, a separable Gaussian blur, and small approximations of a
// square root and of e^-x that the glass code uses instead of the maths library.
//
// Pixels are 32-bit premultiplied words with bytes R, G, B, A in memory order, as in the canvas;
// every kernel treats the four bytes alike.
//
// Lanes: byte i of a pixel sits in bits 16i .. 16i + 7 of the lane word, leaving 8 bits of
// headroom, so up to 257 spread pixels add up without carrying into the next lane.
#pragma once

#include <cstdint>

namespace tarn {

constexpr int64_t GLASS_BOX_MAX_RADIUS = 60;    // a window of 121 pixels: lane sums stay exact
constexpr int64_t GLASS_GAUSS_MAX_RADIUS = 64;
constexpr uint64_t GLASS_GAUSS_MAX_TAPS = 2 * GLASS_GAUSS_MAX_RADIUS + 1;
constexpr uint32_t GLASS_GAUSS_ONE = 65536;     // the kernel's weights add up to exactly this

struct glass_buffer {
  void* data;      // null when none
  uint64_t bytes;  // capacity
};

void glass_buffer_init(glass_buffer* buf);
// True when the buffer holds at least `bytes`. A large enough buffer is left as it is, contents
// included; otherwise the old memory goes back and new memory of exactly that size is taken
// (zero-filled, old contents gone). False, with the buffer left empty, when that fails.
bool glass_buffer_reserve(glass_buffer* buf, uint64_t bytes);
void glass_buffer_free(glass_buffer* buf);

template <typename T>
inline T* glass_buffer_as(const glass_buffer& buf) { return static_cast<T*>(buf.data); }

constexpr uint64_t GLASS_LANE_LOW = 0x00FF00FF00FF00FFull;  // the low byte of every lane

inline uint64_t lanes_spread(uint32_t px) {
  const uint64_t p = px;
  return (p & 0xFF) | ((p & 0xFF00) << 8) | ((p & 0xFF0000) << 16) | ((p & 0xFF000000) << 24);
}

inline uint32_t lanes_pack(uint64_t lanes) {
  return static_cast<uint32_t>((lanes & 0xFF) | ((lanes >> 8) & 0xFF00) |
                               ((lanes >> 16) & 0xFF0000) | ((lanes >> 24) & 0xFF000000));
}

// Each lane x reciprocal (a 16.16 fraction) rounded, low 8 bits kept: a window sum back to a
// pixel. Even and odd lanes go in two multiplications with 32 bits a product, which holds every
// window sum (lane x reciprocal stays below 2^32 - 2^15: at most 121 x 255 x 21845 for a
// radius of 60, 255 x 65536 for the one-pixel window).
inline uint32_t lanes_div(uint64_t lanes, uint64_t reciprocal) {
  constexpr uint64_t FIELDS = 0x0000FFFF0000FFFFull, HALF = 0x0000800000008000ull;
  constexpr uint64_t BYTES = 0x000000FF000000FFull;
  const uint64_t even = (((lanes & FIELDS) * reciprocal + HALF) >> 16) & BYTES;
  const uint64_t odd = ((((lanes >> 16) & FIELDS) * reciprocal + HALF) >> 16) & BYTES;
  return static_cast<uint32_t>(even | (even >> 16) | (odd << 8) | (odd >> 8));
}

// Each lane x f / 255 rounded, f in 0..255. Lanes must hold bytes (0..255): then every
// intermediate of the rounding stays below 2^16 and all four lanes go in one multiplication.
inline uint64_t lanes_scale255(uint64_t lanes, uint64_t f) {
  uint64_t t = lanes * f + 0x0080008000800080ull;
  t = (t + ((t >> 8) & GLASS_LANE_LOW)) >> 8;
  return t & GLASS_LANE_LOW;
}

// Each lane (a x (256 - w) + b x w) >> 8, w in 0..256; lanes holding bytes, as above.
inline uint64_t lanes_lerp256(uint64_t a, uint64_t b, uint64_t w) {
  return ((a * (256 - w) + b * w) >> 8) & GLASS_LANE_LOW;
}

// Three box passes along the rows, then three along the columns, in place. scratch holds
// width x height pixels and column_sums width words; both are working space only. Nothing
// happens for a radius, width or height below 1; the radius is capped at 60.
void glass_box_blur(uint32_t* image, uint32_t* scratch, uint64_t* column_sums, int64_t width,
                    int64_t height, int64_t radius);

// One box pass along the rows (source to destination), and one along the columns keeping a
// running sum per column in column_sums. The radius must be 0..60.
void glass_box_rows(const uint32_t* src, uint32_t* dst, int64_t width, int64_t height,
                    int64_t radius);
void glass_box_columns(const uint32_t* src, uint32_t* dst, uint64_t* column_sums, int64_t width,
                       int64_t height, int64_t radius);

struct glass_gauss_kernel {
  int64_t radius;                          // 1..64
  uint32_t weight[GLASS_GAUSS_MAX_TAPS];   // weight[radius + i] for i = -radius .. radius
};

// The kernel for sigma > 0: radius trunc(3 sigma + 0.999) clamped to 1..64, 16.16 weights that
// add up to exactly 65536 (the rounding remainder goes to the centre).
void glass_gauss_make(glass_gauss_kernel* k, double sigma);

// Separable Gaussian blur in place. A sigma of 0 or less (or NaN) changes nothing; false, with the
// image unchanged, when the temporary image cannot be had.
bool glass_gauss_blur(uint32_t* image, int64_t width, int64_t height, double sigma);

// Square root: a power-of-four start value and three Newton steps (coarse for small x).
double glass_sqrt(double x);
// e^-x: halvings to at most 0.5, a fifth-order series, squared back.
double glass_exp_neg(double x);

}  // namespace tarn

// Fuzzes text drawn under a transform. Input: one mode byte, then the transform (mode bit 0 set:
// six raw doubles, so NaN, infinities and huge values come through; clear: six signed 16-bit
// values in 1/256 steps), then the text. The lenient decoder must step through the text by 1 to 4
// bytes, never past its end, giving the code point its bit rule gives; the text, a rounded
// rectangle and a picture are then drawn under the transform onto a small canvas, where the
// sanitizers watch the coverage buffer and the canvas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/xform.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/xdraw.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/text/ttf_face.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// The decoder's rule, written out from the lead byte and how many bytes are left.
uint32_t expected(const uint8_t* t, size_t len, size_t i, uint64_t& n) {
  const uint32_t b = t[i];
  if (b >= 0xF0 && i + 3 < len) {
    n = 4;
    return (b & 7) << 18 | (t[i + 1] & 63u) << 12 | (t[i + 2] & 63u) << 6 | (t[i + 3] & 63u);
  }
  if (b >= 0xE0 && i + 2 < len) {
    n = 3;
    return (b & 15) << 12 | (t[i + 1] & 63u) << 6 | (t[i + 2] & 63u);
  }
  if (b >= 0xC0 && i + 1 < len) {
    n = 2;
    return (b & 31) << 6 | (t[i + 1] & 63u);
  }
  n = 1;
  return b;
}

struct workspace {
  tarn::canvas c;
  tarn::painter p;
  tarn::ttf_face face;
  std::string font;
  workspace() {
    host::install();
    tarn::canvas_clear(c);
    check(tarn::canvas_init(c, 64, 48));
    tarn::painter_init(p);
    check(tarn::painter_bind(p, &c, 66, 51));
    tarn::ttf_face_init(&face);
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!font.empty() && tarn::ttf_parse(&face.font, font.data(), font.size())) face.loaded = 1;
    tarn::painter_set_font(p, &face);
  }
};

size_t read_transform(const uint8_t* data, size_t size, bool raw, double (&m)[6]) {
  const size_t each = raw ? 8 : 2;
  for (size_t k = 0; k < 6; ++k) {
    m[k] = k == 0 || k == 3 ? 1.0 : 0.0;
    if ((k + 1) * each > size) continue;
    if (raw) {
      std::memcpy(&m[k], data + k * each, 8);
    } else {
      int16_t v;
      std::memcpy(&v, data + k * each, 2);
      m[k] = v / 256.0;
    }
  }
  return 6 * each < size ? 6 * each : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static workspace w;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  double m[6];
  const size_t used = 1 + read_transform(data + 1, size - 1, mode & 1, m);
  const uint8_t* text = data + used;
  const size_t len = size - used;
  const char* chars = reinterpret_cast<const char*>(text);

  for (size_t i = 0; i < len;) {
    uint64_t n = 0, want_n = 0;
    const uint32_t cp = tarn::xdraw_utf8_next(chars, len, i, n);
    check(cp == expected(text, len, i, want_n) && n == want_n);
    check(n >= 1 && n <= 4 && n <= len - i && cp <= 0x1FFFFF);
    i += n;
  }
  uint64_t n = 7;
  check(tarn::xdraw_utf8_next(chars, len, len, n) == 0 && n == 0);

  tarn::xform_stack s;
  tarn::xdraw_stack_init(&s);
  const base::xform t{m[0], m[1], m[2], m[3], m[4], m[5]};
  tarn::xdraw_concat(&s, &t);
  std::memset(w.c.pixels, 0, w.c.byte_size);
  tarn::xdraw_text(w.p, &s, 0xFFFFFFFF, chars, len, (mode >> 1) & 3, 2, 30, 60, 4 + (mode >> 3));
  tarn::xdraw_fill_rrect(w.p, &s, 0xFF00FF00, 3, 4, 40, 20, (mode >> 4) * 2.0);
  const uint8_t texels[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 90}},
                                   {{0, 0, 255, 0}, {9, 9, 9, 200}}};
  tarn::image_view v;
  tarn::image_view_init(v, &texels[0][0][0], 2, 2, 0);
  tarn::xdraw_image_tinted(w.p, &s, v, mode & 0x40 ? 0x00FF0000u : 0u, 5, 5, 30, 20, 0.75);
  volatile bool hit = tarn::xdraw_point_in_rect(&s, 0, 0, 10, 10, 5, 5);
  (void)hit;
  return 0;
}

// Fuzzes line breaking and wrapping of arbitrary bytes: the break map must have its fixed shape
// (0 at byte 0 and on continuation bytes of well-formed characters, 2 at the end, values 0..2),
// and wrapping must always make progress, never cut inside the remaining text's bounds, count at
// most the lines it was allowed, and cut where a wrapper over each remainder's whole map cuts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/text/linebreak.h"
#include "tarn/tests/wrap_reference.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text_style.h"
#include "tarn/text_wrap.h"

namespace {

const tarn::linebreak_table* table() {
  static const tarn::linebreak_table* t = [] {
    host::install();
    return tarn::linebreak_load();
  }();
  return t;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tarn::linebreak_table* t = table();
  std::vector<uint8_t> map(size + 1, 0xEE);
  tarn::linebreak_map(t, data, size, map.data());
  check(map[0] == 0 && map[size] == (size == 0 ? 0 : 2));
  for (size_t i = 0; i < size;) {
    uint64_t n;
    tarn::linebreak_decode_utf8(data, size, i, &n);
    check(n >= 1 && n <= 4 && i + n <= size);
    for (size_t k = 1; k < n; k++) check(map[i + k] == 0);
    check(map[i] <= 2);
    i += n;
  }

  // Wrapping with DejaVu Sans (real advances and kerning), as the system draws labels.
  static tarn::canvas c;
  static tarn::painter p;
  static tarn::ttf_face face;
  static bool bound = false;
  if (!bound) {
    tarn::canvas_init(c, 16, 16);
    tarn::painter_init(p);
    tarn::painter_bind(p, &c, 18, 19);
    tarn::ttf_face_init(&face);
    static std::string font;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    check(tarn::ttf_parse(&face.font, font.data(), font.size()));
    face.loaded = 1;
    tarn::painter_set_font(p, &face);
    bound = true;
  }
  tarn::text_style style;
  tarn::text_style_init(style, 10);
  const char* text = reinterpret_cast<const char*>(data);
  const double width = size > 0 ? double(data[0] % 64) : 10;  // 0 too: one character a line
  uint64_t pos = 0, lines = 0;
  while (pos < size && lines < 100000) {
    uint64_t next = 0;
    const uint64_t l = tarn::text_break_line(p, style, text + pos, size - pos, next, width);
    check(l <= size - pos && next >= 1 && next <= size - pos);
    pos += next;
    lines++;
  }
  check(tarn::text_count_lines(p, style, text, size, 5, width + 1) <= 5);

  // The simple path line by line against a wrapper that maps each remainder whole first.
  const tarn::ucd_block* unicode = p.unicode;
  p.unicode = nullptr;
  const std::string s(text, size);
  pos = 0;
  for (const tarn::wrap_reference::line& want : tarn::wrap_reference::greedy(p, style, s, width)) {
    uint64_t next = 0;
    check(tarn::text_break_line(p, style, text + pos, size - pos, next, width) == want.len);
    check(next == want.next);
    pos += next;
  }
  p.unicode = unicode;
  return 0;
}

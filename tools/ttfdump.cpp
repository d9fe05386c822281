// ttfdump FONT: prints what the TrueType reader sees in a font, for the tests and for checking by
// hand. First one line per mapped code point in code point order, "U+XXXX id=N adv=N" (advance
// in font units), then one line per glyph id, "outline id=N contours=N points=N xmin=N ymin=N
// xmax=N ymax=N": contours and points as stored in the glyph data, summed over the components of
// a compound, and the box of all points (on- and off-curve) after the component transforms, in
// font units; an empty glyph prints zeros. Exits 1 with one line on stderr when the file cannot
// be read or is not a font the reader takes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_outline.h"

namespace {

// Enough for the largest simple glyph the format can hold, so no glyph fails for lack of room.
constexpr uint64_t SCRATCH_BYTES = tarn::ttf_scratch_bytes(65536, 32768);

struct outline_stats {
  tarn::ttf_outline_sink cell;
  uint64_t contours = 0;
  uint64_t points = 0;
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void ignore_line(double, double, double, double, tarn::ttf_outline_sink*) {}
void ignore_quad(double, double, double, double, double, double, tarn::ttf_outline_sink*) {}

void take_simple(const tarn::ttf_simple_glyph& g, const tarn::ttf_transform& t,
                 tarn::ttf_outline_sink* cell) {
  auto* st = reinterpret_cast<outline_stats*>(cell);
  st->contours += g.contours;
  st->points += g.points;
  for (uint32_t i = 0; i < g.points; ++i) {
    const double x = static_cast<int32_t>(g.points_xyf[3 * i]);
    const double y = static_cast<int32_t>(g.points_xyf[3 * i + 1]);
    const double fx = t.a * x + t.c * y + t.e;
    const double fy = t.b * x + t.d * y + t.f;
    if (!st->any) {
      st->x0 = st->x1 = fx;
      st->y0 = st->y1 = fy;
      st->any = true;
    }
    st->x0 = std::fmin(st->x0, fx);
    st->x1 = std::fmax(st->x1, fx);
    st->y0 = std::fmin(st->y0, fy);
    st->y1 = std::fmax(st->y1, fy);
  }
}

long whole(double v) { return std::lround(v); }

bool read_whole(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ttfdump FONT\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!read_whole(argv[1], bytes)) {
    std::fprintf(stderr, "ttfdump: cannot read %s\n", argv[1]);
    return 1;
  }
  tarn::ttf_font font;
  tarn::ttf_init(&font);
  if (!tarn::ttf_parse(&font, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "ttfdump: cannot read %s as a TrueType font\n", argv[1]);
    return 1;
  }

  for (uint32_t cp = 0; cp <= tarn::TTF_MAX_CODE_POINT; ++cp) {
    const uint32_t id = tarn::ttf_glyph_index(&font, cp);
    if (id != 0) std::printf("U+%04X id=%u adv=%u\n", cp, id, tarn::ttf_advance(&font, id));
  }

  std::vector<uint32_t> scratch(SCRATCH_BYTES / 4);
  const tarn::ttf_transform identity{0, 0, 1, 1, 0, 0, 1, 0, 0};
  for (uint32_t id = 0; id < font.glyph_count; ++id) {
    outline_stats st;
    st.cell = {ignore_line, ignore_quad, take_simple};
    tarn::ttf_outline_to(&font, id, &st.cell, scratch.data(), SCRATCH_BYTES, 0, identity);
    std::printf("outline id=%u contours=%llu points=%llu xmin=%ld ymin=%ld xmax=%ld ymax=%ld\n", id,
                static_cast<unsigned long long>(st.contours),
                static_cast<unsigned long long>(st.points), whole(st.x0), whole(st.y0),
                whole(st.x1), whole(st.y1));
  }
  return 0;
}

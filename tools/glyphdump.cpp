// glyphdump FONT PX U+XXXX...: renders each code point through the outline, rasterizer and
// coverage path the font set uses (no cache, no gamma) and prints "U+XXXX w=W h=H left=L top=T
// adv=A" (the advance in 26.6) followed by H lines of W two-digit hex coverage bytes, top row
// first. A code point the font lacks is drawn as its glyph 0, as the font set draws it. Exits 1
// with one line on stderr for a font it cannot read or take, a bad size or code point, or a glyph
// too large to render (a side above 256 pixels).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_outline.h"

namespace {

constexpr uint64_t MAX_PX = 1000;
constexpr uint64_t SCRATCH_BYTES = tarn::ttf_scratch_bytes(65536, 32768);
constexpr uint64_t MAX_PIXELS = tarn::GLYPH_MAX_SIDE * tarn::GLYPH_MAX_SIDE;

bool read_whole(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool parse_code_point(const char* text, uint32_t* cp) {
  if (std::strncmp(text, "U+", 2) != 0 && std::strncmp(text, "u+", 2) != 0) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text + 2, &end, 16);
  if (end == text + 2 || *end != '\0' || v > tarn::TTF_MAX_CODE_POINT) return false;
  *cp = static_cast<uint32_t>(v);
  return true;
}

int64_t header(const uint8_t* buffer, uint64_t i) {
  int64_t v;
  std::memcpy(&v, buffer + 8 * i, 8);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: glyphdump FONT PX U+XXXX...\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!read_whole(argv[1], bytes)) {
    std::fprintf(stderr, "glyphdump: cannot read %s\n", argv[1]);
    return 1;
  }
  static tarn::ttf_font font;
  tarn::ttf_init(&font);
  if (!tarn::ttf_parse(&font, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "glyphdump: %s is not a TrueType font this reader takes\n", argv[1]);
    return 1;
  }
  char* end = nullptr;
  const unsigned long px = std::strtoul(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || px < 1 || px > MAX_PX) {
    std::fprintf(stderr, "glyphdump: bad pixel size %s (1..%llu)\n", argv[2], static_cast<unsigned long long>(MAX_PX));
    return 1;
  }
  std::vector<double> cells(tarn::cov_buffer_bytes(tarn::GLYPH_MAX_SIDE, tarn::GLYPH_MAX_SIDE) / sizeof(double));
  std::vector<uint32_t> scratch(SCRATCH_BYTES / 4);
  std::vector<uint8_t> buffer(tarn::GLYPH_BITMAP_HEADER_BYTES + MAX_PIXELS);
  tarn::cov_raster raster;
  tarn::cov_init(raster);
  tarn::cov_attach(raster, cells.data(), cells.size() * sizeof(double));
  for (int i = 3; i < argc; i++) {
    uint32_t cp = 0;
    if (!parse_code_point(argv[i], &cp)) {
      std::fprintf(stderr, "glyphdump: bad code point %s (U+XXXX)\n", argv[i]);
      return 1;
    }
    const uint32_t glyph = tarn::ttf_cmap_lookup(&font, cp);
    const int64_t n = tarn::font_render_outline(&font, glyph, px, buffer.data(), buffer.size(), raster,
                                                scratch.data(), SCRATCH_BYTES);
    if (n < static_cast<int64_t>(tarn::GLYPH_BITMAP_HEADER_BYTES)) {
      std::fprintf(stderr, "glyphdump: U+%04X cannot be rendered at %lu px\n", cp, px);
      return 1;
    }
    const int64_t w = header(buffer.data(), tarn::GLYPH_WIDTH), h = header(buffer.data(), tarn::GLYPH_HEIGHT);
    std::printf("U+%04X w=%lld h=%lld left=%lld top=%lld adv=%lld\n", cp, static_cast<long long>(w),
                static_cast<long long>(h), static_cast<long long>(header(buffer.data(), tarn::GLYPH_LEFT)),
                static_cast<long long>(header(buffer.data(), tarn::GLYPH_TOP)),
                static_cast<long long>(header(buffer.data(), tarn::GLYPH_ADVANCE)));
    const uint8_t* pixels = buffer.data() + tarn::GLYPH_BITMAP_HEADER_BYTES;
    for (int64_t y = 0; y < h; y++) {
      for (int64_t x = 0; x < w; x++) std::printf("%02x", pixels[y * w + x]);
      std::printf("\n");
    }
  }
  return 0;
}

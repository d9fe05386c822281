// The list painter's ellipsis cutter over any bytes, widths, sizes and UI scales, on glyphs that
// are boxes of their code point's own advance: the answer is the text itself, or a copy of a
// prefix that ends before a character's first byte, followed by "..." and a NUL within the
// cutter's buffer, no wider than asked; texts of 256 bytes or more and columns narrower than
// 24 units are never cut.
//
// Input: bytes 0-1 the width in pixels (little-endian), byte 2 the pixel size, byte 3 the UI
// scale; the rest is the text, up to its first NUL.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_box_glyphs.h"
#include "fuzz_input.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list_paint.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

#define FUZZ_TARGET_NAME "list_fit_text"

namespace {

constexpr size_t PREFIX = 4;
constexpr char ELLIPSIS[] = "...";
constexpr uint64_t ELLIPSIS_BYTES = sizeof ELLIPSIS - 1;
constexpr uint64_t NARROWEST = 24;

uint64_t advance_of(uint64_t size, uint64_t cp) { return (cp % 7 + 2) * size * 8; }

int64_t width_of(const char* text, uint64_t n, uint64_t size) {
  return tarn::glyph_text_width(tarn::FAMILY_SANS, size, text, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PREFIX) return 0;
  tarn::glyph_forget_for_tests();
  fuzz::use_box_glyphs<advance_of>();
  const uint64_t width = data[0] | uint64_t{data[1]} << 8;
  const uint64_t px = data[2] % 64 + 1;
  const uint64_t scale = data[3] % 3 + 1;
  tarn::form_ctx().ui_scale = scale;
  const std::string text(reinterpret_cast<const char*>(data + PREFIX),
                         strnlen(reinterpret_cast<const char*>(data + PREFIX), size - PREFIX));

  const char* got = tarn::list_fit_text(text.c_str(), width, px);
  const uint64_t n = text.size();

  // The plain reading: the longest prefix that ends before a character's first byte and fits
  // with the "..." beside it; none, or nothing to cut, keeps the text whole.
  std::string want = text;
  const bool may_cut = n > 0 && n < tarn::LIST_FIT_MAX_TEXT && width >= NARROWEST * scale;
  if (may_cut && width_of(text.c_str(), n, px) > static_cast<int64_t>(width)) {
    const int64_t e = width_of(ELLIPSIS, ELLIPSIS_BYTES, px);
    for (uint64_t keep = n; keep-- > 0;) {
      if ((static_cast<uint8_t>(text[keep]) & 0xC0) == 0x80) continue;
      if (e + width_of(text.c_str(), keep, px) > static_cast<int64_t>(width)) continue;
      want = text.substr(0, keep) + ELLIPSIS;
      break;
    }
  }
  if (want == text) {
    check(got == text.c_str());
  } else {
    check(strnlen(got, tarn::LIST_FIT_BYTES) < tarn::LIST_FIT_BYTES);
    check(want == got);
  }
  return 0;
}

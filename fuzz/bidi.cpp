// Fuzzes the bidirectional algorithm. The first byte picks the mode; every further byte picks a
// character from a palette that holds each bidi class, brackets (with canonical pairs) and marks,
// so that short inputs reach deep embeddings, isolates and bracket pairs; byte 0xFF takes the next
// three bytes as a raw code point. Checks: levels stay within the depth limit and never below the
// paragraph level, every paragraph level is 0 or 1, and each line's visual order is a permutation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/gate.h"
#include "tarn/text/bidi.h"

namespace {

constexpr uint32_t kPalette[] = {
    'a',    0x05D0, 0x0627, '1',    '+',    '$',    0x0660, ',',    0x0300, 0x00AD, 0x2029,
    0x09,   ' ',    '!',    0x202A, 0x202D, 0x202B, 0x202E, 0x202C, 0x2066, 0x2067, 0x2068,
    0x2069, '(',    ')',    '[',    ']',    0x2329, 0x232A, 0x3008, 0x3009, 0x0A,   0x200D,
    0x0628, 0x064E,
};
constexpr uint64_t kMaxCodePoints = 4096;

void check(bool ok) {
  if (!ok) abort();
}

const tarn::ucd_block* block() {
  static const tarn::ucd_block* b = [] {
    host::install();
    return tarn::ucd_load();
  }();
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t mode = data[0] % 3;
  std::vector<uint32_t> text;
  for (size_t i = 1; i < size && text.size() < kMaxCodePoints; i++) {
    if (data[i] == 0xFF && i + 3 < size) {
      text.push_back((uint32_t{data[i + 1]} << 16 | uint32_t{data[i + 2]} << 8 | data[i + 3]) % 0x110000);
      i += 3;
    } else {
      text.push_back(kPalette[data[i] % (sizeof kPalette / sizeof kPalette[0])]);
    }
  }
  uint64_t n = text.size();
  std::vector<uint8_t> classes(n), working(n), levels(n), para(n), line(n);
  std::vector<uint32_t> order(n);
  std::vector<uint64_t> scratch(tarn::bidi_scratch_size(n) / 8 + 1);
  tarn::bidi_context ctx;
  tarn::bidi_init(&ctx, block(), text.data(), n, classes.data(), working.data(), levels.data(), para.data(),
                  scratch.data());
  uint8_t dir = tarn::bidi_resolve(&ctx, mode);
  check(n == 0 || dir == para[0]);
  for (uint64_t i = 0; i < n; i++) {
    check(para[i] <= 1);
    check(levels[i] <= tarn::BIDI_MAX_DEPTH + 1);
    check(levels[i] >= para[i]);
  }
  // Two lines, split where the input's last byte says.
  uint64_t split = n ? data[size - 1] % (n + 1) : 0;
  const uint64_t bounds[3] = {0, split, n};
  for (int l = 0; l < 2; l++) {
    uint64_t s = bounds[l], e = bounds[l + 1];
    tarn::bidi_line_levels(&ctx, s, e, line.data());
    tarn::bidi_visual_order(line.data(), e - s, order.data());
    std::vector<uint8_t> seen(e - s);
    for (uint64_t v = 0; v < e - s; v++) {
      check(order[v] < e - s && !seen[order[v]]);
      seen[order[v]] = 1;
    }
  }
  return 0;
}

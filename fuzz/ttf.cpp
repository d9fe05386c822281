// Fuzz target for the TrueType reader: font bytes in; parse, cmap walk, outlines drawn into the
// coverage rasterizer, kerning pairs. Seeds: fuzz/corpus/ttf/ (small broken fonts), plus the
// DejaVu fonts given as a second corpus folder when running.
#include <cstddef>
#include <cstdint>

#include "ttf_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ttf_fuzz::workspace w;
  volatile uint64_t sink = ttf_fuzz::exercise(data, size, w);
  (void)sink;
  return 0;
}

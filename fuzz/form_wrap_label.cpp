// Any bytes as a switch row's label through the label wrapper, at any pixel width and UI scale.
// At most three lines come back, each NUL-ended within its 80 bytes; the lines are pieces of the
// label's first 190 bytes in their order, and a label of whole characters gives lines of whole
// characters (no cut breaks one).
//
// Input: the width (first byte, times 4 pixels), the UI scale (second byte, 1..4), then the label
// up to its first NUL.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/utf8.h"
#include "fuzz_form_window.h"
#include "fuzz_input.h"
#include "host/test_root.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_values.h"

#define FUZZ_TARGET_NAME "form wrap label"

using namespace tarn;

namespace {

constexpr uint64_t PREFIX = 2, WIDTH_STEP = 4, SCALES = 4;

const form_build_hook NO_BUILD{[](const form_build_hook*) {}};

// A window open, so that the font set is loaded from a root that holds the sans font.
struct app {
  host::test_root root;
  app() { check(fuzz::open_form_window(root, 320, 200, &NO_BUILD)); }
};

// Every lead byte followed by as many continuation bytes as it announces, and no stray ones.
bool whole_characters(const char* text, uint64_t n) {
  for (uint64_t i = 0; i < n;) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const uint64_t len = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    if (len == 0 || i + len > n) return false;
    for (uint64_t k = 1; k < len; k++)
      if (!base::utf8_is_cont(static_cast<uint8_t>(text[i + k]))) return false;
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PREFIX) return 0;
  static app a;
  (void)a;
  form_set_ui_scale(1 + data[1] % SCALES);
  const std::string label(reinterpret_cast<const char*>(data + PREFIX), size - PREFIX);
  const char* text = label.c_str();  // up to its first NUL
  char out[FORM_WRAP_LINES][FORM_WRAP_LINE_BYTES];
  std::memset(out, 0x5A, sizeof out);
  const uint64_t n = form_wrap_label(text, data[0] * WIDTH_STEP, out);
  check(n <= FORM_WRAP_LINES);
  const uint64_t length = std::min<uint64_t>(std::strlen(text), FORM_WRAP_TEXT_BYTES);
  const std::string head(text, length);
  const bool whole = whole_characters(text, std::strlen(text));
  uint64_t from = 0;
  for (uint64_t i = 0; i < n; i++) {
    const void* end = std::memchr(out[i], 0, FORM_WRAP_LINE_BYTES);
    check(end != nullptr);
    const uint64_t len = static_cast<uint64_t>(static_cast<const char*>(end) - out[i]);
    if (len == 0) continue;
    const uint64_t at = head.find(out[i], from);
    check(at != std::string::npos);
    const uint64_t after = at + len;
    if (whole) check(whole_characters(out[i], len));
    from = after;
  }
  return 0;
}

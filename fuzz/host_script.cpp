// The host's readers of its own input: the headless script, and the screen and head option texts.
// A script that loads is written back and loaded again: it must load, to the same commands (the
// same text once more).
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/display.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (host::script_load_text(text.c_str())) {
    const std::string back = host::script_text();
    if (!host::script_load_text(back.c_str()) || host::script_text() != back) __builtin_trap();
  }
  host::script_reset();
  host::head_geometry heads[host::MAX_HEADS];
  uint64_t n = 0;
  if (host::display_parse_heads(text.c_str(), heads, &n) && (n == 0 || n > host::MAX_HEADS)) {
    __builtin_trap();
  }
  uint64_t w = 0, h = 0;
  if (host::display_parse_size(text.c_str(), &w, &h) &&
      (w == 0 || h == 0 || w > host::MAX_SCREEN_SIDE || h > host::MAX_SCREEN_SIDE)) {
    __builtin_trap();
  }
  return 0;
}

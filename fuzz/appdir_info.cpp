// INFO bytes parsed into three records in a row without emptying the pool, so that its bound is
// reached. Checks what the scan relies on: every stored text is one line's value (no LF, found in
// the input), the number words stay in range, and an app is kept exactly when a line begins with
// "name=" (no hideif path can exist here: no host is installed, so none opens).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "launcher/appdir.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

bool has_name_line(std::string_view text) {
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (text.substr(at, end - at).starts_with("name=")) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > launcher::APPDIR_INFO_BYTES) return 0;
  std::vector<char> bytes(data, data + size);  // exactly sized, so reads past it are seen
  const std::string_view text(bytes.data(), size);
  launcher::appdir_clear(false);
  for (uint64_t k = 0; k < 3; ++k) {
    const bool kept = launcher::appdir_parse_info(bytes.data(), size, k);
    check(kept == has_name_line(text));
    for (uint64_t word : {launcher::APPDIR_NAME, launcher::APPDIR_INFO, launcher::APPDIR_KEYS,
                          launcher::APPDIR_FASSUNG}) {
      const char* stored = launcher::appdir_text(launcher::appdir_record_word(k, word));
      const std::string_view value(stored);
      check(value.find('\n') == std::string_view::npos);
      check(text.find(value) != std::string_view::npos);
    }
    check(launcher::appdir_record_word(k, launcher::APPDIR_ICON_COLOUR) <= 0xFFFFFF);
    check(launcher::appdir_record_word(k, launcher::APPDIR_NET_MODE) <= 4);
    check(launcher::appdir_record_word(k, launcher::APPDIR_HIDDEN) <= 1);
  }
  return 0;
}

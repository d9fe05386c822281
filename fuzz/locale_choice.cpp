// The language codes from the per-user file and from "/etc/locale.conf" on any bytes: a code is
// 1..7 lower-case letters, and a failed choice leaves the caller's buffer alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "launcher/locale.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

void check_code(bool found, const char* out) {
  if (!found) {
    check(strcmp(out, "-") == 0);
    return;
  }
  const size_t n = strnlen(out, launcher::LOCALE_CODE_BYTES);
  check(n >= 1 && n < launcher::LOCALE_CODE_BYTES);
  for (size_t i = 0; i < n; ++i) check(out[i] >= 'a' && out[i] <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  char user[launcher::LOCALE_CODE_BYTES] = "-";
  check_code(launcher::locale_user_code(text, size, user), user);
  char system[launcher::LOCALE_CODE_BYTES] = "-";
  check_code(launcher::locale_system_code(text, size, system), system);
  return 0;
}

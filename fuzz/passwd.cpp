// Both readers of "/etc/passwd" on any bytes: the user lookup over its cache and the catalogue's
// own reader of the first 1,023 bytes. Names stay within their buffers, and the lookup's line and
// field readers never report more than they were given room for.
//
// Input: bytes 0 and 1 are the uid asked for (little-endian); the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "launcher/locale.h"
#include "launcher/users.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint64_t uid = data[0] | static_cast<uint64_t>(data[1]) << 8;
  const char* file = reinterpret_cast<const char*>(data + 2);
  const size_t n = size - 2;

  char cache[launcher::USERS_PASSWD_BYTES];
  const size_t kept = n < sizeof cache - 1 ? n : sizeof cache - 1;
  memcpy(cache, file, kept);
  cache[kept] = '\0';
  for (uint64_t room : {1u, 8u, 64u}) {
    char out[64];
    memset(out, '#', sizeof out);
    if (launcher::users_find_name(cache, uid, out, room)) check(strnlen(out, room) < room);
  }
  const uint64_t lines = launcher::users_line_count(cache);
  for (uint64_t i = 0; i < lines && i < 64; ++i) {
    char line[launcher::USERS_LINE_BYTES];
    const int64_t len = launcher::users_line(cache, i, line, sizeof line);
    check(len >= 0 && static_cast<size_t>(len) == strlen(line) && len < 256);
    char field[8];
    for (uint64_t f = 0; f < 4; ++f) launcher::users_field(line, f, field, sizeof field);
  }
  check(launcher::users_line(cache, lines, cache, 1) == -1 || lines == 0);

  // A name of NUL bytes is a name of bytes to the reader, but reads as "" afterwards.
  char name[launcher::LOCALE_NAME_BYTES];
  if (launcher::locale_passwd_name(file, n, uid, name)) {
    const size_t name_n = strnlen(name, sizeof name);
    check(name_n < sizeof name && (name_n >= 1 || memchr(file, 0, n) != nullptr));
  }
  return 0;
}

// User lookup: the host's user id and the passwd cache with its line and field readers.
#include "launcher/users.h"

#include "base/file.h"
#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/str.h"
#include "base/syscall.h"

namespace launcher {
namespace {

// Asks the host for the current user id and finds the name for an id in the text of /etc/passwd,
// kept in one static buffer. users_name_of loads that text on first need, and users_find_name then
// walks it line by line, copying lines and fields into small stack buffers that cut what is too
// long. The readers rely on a NUL at the end of the text, which users_read_file writes.
struct passwd_cache {
  char text[USERS_PASSWD_BYTES];
  uint64_t length;  // 0: not loaded, also after a failed load or for an empty file
};

passwd_cache g_passwd;

// Copies [first, end) into out as at most n - 1 bytes and a NUL; the length copied. Room for
// nothing (n = 0) writes nothing.
uint64_t copy_cut(const char* first, const char* end, char* out, uint64_t n) {
  if (n == 0) return 0;
  uint64_t len = static_cast<uint64_t>(end - first);
  if (len > n - 1) len = n - 1;
  base::mem_copy(out, first, len);
  out[len] = '\0';
  return len;
}

}  // namespace

uint64_t users_current_uid() {
  int64_t r = base::sys_call(base::CALL_SESSION, base::SESSION_SUB_UID, 0, 0);
  if (r <= 0) r = base::sys_call(base::NR_GETEUID, 0, 0, 0);
  return static_cast<uint64_t>(r);
}

int64_t users_read_file(const char* path, char* buffer, uint64_t n) {
  int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return -1;
  // With no room at all even the closing NUL would land outside the buffer, so this returns before
  // it is written.
  if (n == 0) {
    base::file_close(fd);
    return 0;
  }
  uint64_t got = 0;
  // A read may return fewer bytes than asked for, so it is repeated until the buffer is full but
  // for the NUL. An error midway ends the loop like the end of the file, and the bytes so far are
  // returned.
  while (got + 1 < n) {
    int64_t r = base::file_read(fd, buffer + got, n - 1 - got);
    if (r <= 0) break;
    got += static_cast<uint64_t>(r);
  }
  base::file_close(fd);
  buffer[got] = '\0';
  return static_cast<int64_t>(got);
}

int64_t users_load_passwd() {
  int64_t n = users_read_file("/etc/passwd", g_passwd.text, USERS_PASSWD_BYTES);
  g_passwd.length = n > 0 ? static_cast<uint64_t>(n) : 0;
  // A failed open does not touch the buffer, so older text has to be cleared here.
  if (n < 0) g_passwd.text[0] = '\0';
  return n;
}

uint64_t users_line_count(const char* text) {
  uint64_t lines = 0;
  const char* p = text;
  for (; *p != '\0'; ++p) {
    if (*p == '\n') ++lines;
  }
  // Counts a last line that has no line feed; the first test keeps p[-1] inside the text when it
  // is empty.
  if (p != text && p[-1] != '\n') ++lines;
  return lines;
}

int64_t users_line(const char* text, uint64_t i, char* out, uint64_t n) {
  const char* p = text;
  for (uint64_t k = 0; k < i; ++k) {
    while (*p != '\0' && *p != '\n') ++p;
    if (*p == '\0') return -1;
    ++p;
  }
  if (*p == '\0') return -1;
  const char* end = p;
  while (*end != '\0' && *end != '\n') ++end;
  return static_cast<int64_t>(copy_cut(p, end, out, n));
}

bool users_field(const char* line, uint64_t i, char* out, uint64_t n) {
  const char* p = line;
  for (uint64_t k = 0; k < i; ++k) {
    while (*p != '\0' && *p != ':') ++p;
    if (*p == '\0') {
      copy_cut(p, p, out, n);
      return false;
    }
    ++p;
  }
  const char* end = p;
  while (*end != '\0' && *end != ':') ++end;
  copy_cut(p, end, out, n);
  return true;
}

bool users_find_name(const char* text, uint64_t uid, char* out, uint64_t size) {
  uint64_t lines = users_line_count(text);
  for (uint64_t i = 0; i < lines; ++i) {
    char line[USERS_LINE_BYTES];
    char field[USERS_FIELD_BYTES];
    users_line(text, i, line, sizeof line);
    if (!users_field(line, 2, field, sizeof field)) continue;
    if (field[0] < '0' || field[0] > '9' || base::str_parse_uint(field) != uid) continue;
    // The name overwrites the uid in the same buffer, so the comparison has to come first.
    users_field(line, 0, field, sizeof field);
    base::str_copy_bounded(out, field, size);
    return true;
  }
  return false;
}

bool users_name_of(uint64_t uid, char* out, uint64_t size) {
  // A length of 0 also follows a failed load or an empty file, so the next lookup reads the file
  // again.
  if (g_passwd.length == 0 && users_load_passwd() <= 0) return false;
  return users_find_name(g_passwd.text, uid, out, size);
}

}  // namespace launcher

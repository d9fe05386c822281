// Network view modes. The per-user file holds lines "<title> <mode>": only spaces separate the
// words (a tab or a CR is a word byte, so a CRLF file matches nothing), and a line with a wrong
// mode word passes the question on to the next line rather than ending it.
#include "launcher/netview.h"

#include "base/file.h"
#include "base/host_calls.h"
#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/appdir_info.h"

namespace launcher {
namespace {

constexpr const char* MODE_WORDS[NETVIEW_MODES] = {
    "real",      // 0
    "filtered",  // 1
    "faked",     // 2
    "none",      // 3
};

constexpr char USER_DIR[] = "/users/";
constexpr char USER_FILE[] = "/config/netview";
constexpr uint64_t PATH_BYTES = 128;
static_assert(sizeof USER_DIR - 1 + NETVIEW_USER_MAX + sizeof USER_FILE <= PATH_BYTES);

// The mode that one line gives title, or NETVIEW_NONE.
uint64_t line_mode(const char* line, uint64_t n, const char* title) {
  if (n == 0 || line[0] == '#') return NETVIEW_NONE;
  uint64_t space = 0;
  while (space < n && line[space] != ' ') ++space;
  if (space == n || !appdir_key_equals(line, space, title)) return NETVIEW_NONE;
  uint64_t start = space;
  while (start < n && line[start] == ' ') ++start;
  uint64_t end = start;
  while (end < n && line[end] != ' ') ++end;
  return appdir_netview_code(line + start, end - start);
}

}  // namespace

uint64_t appdir_netview_code(const char* bytes, uint64_t n) {
  for (uint64_t mode = 0; mode < NETVIEW_MODES; ++mode) {
    if (appdir_key_equals(bytes, n, MODE_WORDS[mode])) return mode;
  }
  return NETVIEW_NONE;
}

uint64_t appdir_netview_parse(const char* bytes, uint64_t n, const char* title) {
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start;
    while (end < n && bytes[end] != '\n') ++end;
    const uint64_t mode = line_mode(bytes + start, end - start, title);
    if (mode < NETVIEW_MODES) return mode;
    start = end + 1;
  }
  return NETVIEW_NONE;
}

const char* appdir_netview_word(uint64_t mode) { return MODE_WORDS[mode]; }

uint64_t appdir_user_netview(const char* user, const char* title) {
  if (!user || user[0] == '\0' || base::str_len(user) > NETVIEW_USER_MAX) return NETVIEW_NONE;
  char path[PATH_BYTES];
  base::str_copy(path, USER_DIR);
  base::str_append(path, user);
  base::str_append(path, USER_FILE);
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (base::sys_is_error(fd)) return NETVIEW_NONE;
  char buffer[NETVIEW_FILE_BYTES + 1] = {};
  const int64_t got = base::file_read(fd, buffer, NETVIEW_FILE_BYTES);
  base::file_close(fd);
  if (base::sys_is_error(got) || got == 0) return NETVIEW_NONE;
  return appdir_netview_parse(buffer, static_cast<uint64_t>(got), title ? title : "");
}

uint64_t appdir_info_netview(uint64_t position) {
  const uint64_t word = appdir_field(position, APPDIR_NET_MODE);
  return word >= 1 && word <= NETVIEW_MODES ? word - 1 : NETVIEW_NONE;
}

uint64_t appdir_system_netview() {
  const int64_t r = base::sys_call(base::CALL_NETVIEW, 0, base::NETVIEW_DEFAULT_KEY, 0);
  return r >= 0 && static_cast<uint64_t>(r) < NETVIEW_MODES ? static_cast<uint64_t>(r) : 0;
}

uint64_t appdir_netview_for(const char* user, uint64_t position, const char* title) {
  uint64_t mode = appdir_user_netview(user, title);
  if (mode < NETVIEW_MODES) return mode;
  mode = appdir_info_netview(position);
  if (mode < NETVIEW_MODES) return mode;
  return appdir_system_netview();
}

}  // namespace launcher

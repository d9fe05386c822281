// Process start. The elevated list lives in this module's fixed table: the host copies the
// arguments during the call, so one list serves every start.
#include "base/process.h"

#include "base/syscall.h"

namespace base {
namespace {

constexpr const char* ELEVATE_PATH = "/bin/elevate";
constexpr const char* ELEVATED_TOOLS[] = {"installer", "taskmgr", "store", "diskctl"};
constexpr uint64_t SHORT_NAME_MAX = SHORT_NAME_BYTES - 1;

const char* elevated_list[ELEVATED_LIST_MAX] = {};

// The host reports the missing call as -38, and negating that gives 38.
bool not_implemented(int64_t r) {
  return sys_is_error(r) && sys_negate(r) == SPAWN_NOT_IMPLEMENTED;
}

// first_count may carry the elevation flag, while the older call gets the plain argc: two elevated
// arguments go out as 0x10002 first and as 2 on the fallback. Any other error is returned at once,
// without a second start.
int64_t spawn_with_count(const char* path, const char* const* argv, uint64_t argc,
                         uint64_t first_count) {
  const int64_t r = sys_call(CALL_SPAWN, sys_word(path), sys_word(argv), first_count);
  if (!not_implemented(r)) return r;
  return sys_call(CALL_SPAWN_OLD, sys_word(path), sys_word(argv), argc);
}

// If s is shorter than the prefix, its NUL is a mismatch, so the loop does not read past the end
// of s.
bool has_prefix(const char* s, const char* prefix) {
  for (uint64_t i = 0; prefix[i] != 0; i++) {
    if (s[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

int64_t sys_spawn(const char* path, const char* const* argv, uint64_t argc) {
  return spawn_with_count(path, argv, argc, argc);
}

int64_t sys_spawn_elevated(const char* path, const char* const* argv, uint64_t argc) {
  return spawn_with_count(path, argv, argc, argc + SPAWN_ELEVATE_FLAG);
}

uint64_t sys_session_uid() {
  const int64_t r = sys_call(CALL_SESSION, SESSION_SUB_UID, 0, 0);
  return sys_is_error(r) ? 0 : static_cast<uint64_t>(r);
}

bool sys_app_short_name(const char* path, char* out) {
  uint64_t start;
  if (has_prefix(path, "/apps/")) {
    start = 6;
  } else if (has_prefix(path, "/bin/")) {
    start = 5;
  } else {
    return false;
  }
  uint64_t n = 0;
  // "/apps/store.app/x" starts at 6 and yields "store". The loop fills at most indexes 0 to 30,
  // which leaves index 31 for the NUL.
  for (; n < SHORT_NAME_MAX; n++) {
    const char c = path[start + n];
    if (c == 0 || c == '.' || c == '/') break;
    out[n] = c;
  }
  out[n] = 0;
  return n > 0;
}

bool sys_needs_elevation(const char* path) {
  char name[SHORT_NAME_BYTES];
  if (!sys_app_short_name(path, name)) return false;
  // The whole short name has to match: "/bin/taskmgr.bin" gives "taskmgr" and matches,
  // "/bin/taskmgr2" does not.
  for (const char* tool : ELEVATED_TOOLS) {
    if (str_equal(name, tool)) return true;
  }
  return false;
}

int64_t sys_start_app(const char* path, const char* const* argv, uint64_t argc) {
  // A session id of 0, which is also what a failed session call yields, takes the direct start.
  if (sys_session_uid() == 0 || !sys_needs_elevation(path)) return sys_spawn(path, argv, argc);
  uint64_t n = 0;
  // With argc 3 the list becomes the elevate path, path, argv[1] and argv[2], so n is 4. Slots 2
  // to 7 take six arguments and later ones are dropped.
  elevated_list[n++] = ELEVATE_PATH;
  elevated_list[n++] = path;
  // The caller's argument 0 is not copied: the path stands in its place.
  for (uint64_t k = 1; k < argc && n < ELEVATED_LIST_MAX; k++) elevated_list[n++] = argv[k];
  return sys_spawn_elevated(ELEVATE_PATH, elevated_list, n);
}

}  // namespace base

// The pin files are rewritten whole through a neighbour: a crash, a full disk or a short write
// must not leave a cut file behind while the grid shows the change.
#include "base/file.h"
#include "base/syscall.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"

namespace launcher {

namespace {

constexpr char NEIGHBOUR_SUFFIX[] = ".new";

bool write_synced(const char* path, const char* bytes, uint64_t n) {
  const int64_t fd = base::file_create(path);
  if (base::sys_is_error(fd)) return false;
  bool ok = base::file_write_all(fd, bytes, n) == static_cast<int64_t>(n);
  ok = ok && !base::sys_is_error(base::file_sync(fd));
  ok = !base::sys_is_error(base::file_close(fd)) && ok;
  return ok;
}

// The rename reaches the disk only once the folder holding both names is synced.
bool sync_folder(const char* path) {
  char folder[LAUNCHER_PATH_BYTES];
  uint64_t cut = 0;
  for (uint64_t k = 0; path[k] && k + 1 < LAUNCHER_PATH_BYTES; k++) {
    folder[k] = path[k];
    if (path[k] == '/') cut = k;
  }
  folder[cut == 0 ? 1 : cut] = 0;
  if (cut == 0) folder[0] = '/';
  const int64_t fd = base::file_open(folder, base::OPEN_DIRECTORY);
  if (base::sys_is_error(fd)) return false;
  const bool ok = !base::sys_is_error(base::file_sync(fd));
  base::file_close(fd);
  return ok;
}

void trace_failure(const char* path) {
  launcher_trace("launcher: pins FEHLER ");
  launcher_trace(path);
  launcher_trace_end();
}

}  // namespace

bool launcher_file_replace(const char* path, const char* bytes, uint64_t n) {
  char neighbour[LAUNCHER_PATH_BYTES];
  const uint64_t len = base::str_len(path);
  if (len + sizeof NEIGHBOUR_SUFFIX > LAUNCHER_PATH_BYTES) {
    trace_failure(path);
    return false;
  }
  for (uint64_t k = 0; k < len; k++) neighbour[k] = path[k];
  for (uint64_t k = 0; k < sizeof NEIGHBOUR_SUFFIX; k++) neighbour[len + k] = NEIGHBOUR_SUFFIX[k];
  if (!write_synced(neighbour, bytes, n) ||
      base::sys_is_error(base::file_rename(neighbour, path))) {
    base::file_unlink(neighbour);
    trace_failure(path);
    return false;
  }
  if (!sync_folder(path)) {
    trace_failure(path);
    return false;
  }
  return true;
}

}  // namespace launcher

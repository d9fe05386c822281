// Path resolution inside the system root.
#include "host/root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

int root_descriptor = -1;
char root_real_path[PATH_MAX] = {};

int64_t open_in_root(const char* path, uint64_t flags, uint64_t mode) {
  if (root_descriptor < 0) return -ENOENT;
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.mode = mode;
  how.resolve = RESOLVE_IN_ROOT;
  long fd = syscall(SYS_openat2, root_descriptor, path, &how, sizeof how);
  return fd < 0 ? -errno : fd;
}

}  // namespace

bool root_set(const char* dir) {
  int fd = open(dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (root_descriptor >= 0) close(root_descriptor);
  root_descriptor = fd;
  if (!realpath(dir, root_real_path)) snprintf(root_real_path, sizeof root_real_path, "%s", dir);
  return true;
}

int root_fd() { return root_descriptor; }
const char* root_path() { return root_real_path; }

int64_t root_open(const char* path, uint64_t flags, uint64_t mode) {
  if (!path) return -EFAULT;
  return open_in_root(path, flags, mode);
}

int64_t root_stat(const char* path, void* record) {
  if (!path || !record) return -EFAULT;
  int64_t fd = open_in_root(path, O_PATH, 0);
  if (fd < 0) return fd;
  long r = syscall(SYS_fstat, static_cast<int>(fd), record);
  int64_t result = r < 0 ? -errno : 0;
  close(static_cast<int>(fd));
  return result;
}

}  // namespace host

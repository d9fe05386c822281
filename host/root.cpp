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
#include <string>

namespace host {
namespace {

int root_descriptor = -1;
char root_real_path[PATH_MAX] = {};

// Returns a descriptor the caller must close, or a negated errno; before root_set has succeeded
// every path gives -ENOENT. openat2 refuses a nonzero mode unless flags create a file, so plain
// opens pass 0.
int64_t open_in_root(const char* path, uint64_t flags, uint64_t mode) {
  if (root_descriptor < 0) return -ENOENT;
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.mode = mode;
  // An absolute path starts at the root descriptor too: "/etc/x" opens etc/x below it.
  how.resolve = RESOLVE_IN_ROOT;
  long fd = syscall(SYS_openat2, root_descriptor, path, &how, sizeof how);
  return fd < 0 ? -errno : fd;
}

// The folder holding path's last name, opened inside the root, and that name. "." and ".." are
// no names to rename or remove.
struct parent_and_name {
  // A negated error number when the folder did not open; otherwise the caller closes it.
  int64_t fd;
  // Points into the caller's path, so it lives only as long as that string.
  const char* name;
};

parent_and_name open_parent(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (*name == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return {-EINVAL, name};
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".", while "a/" has already failed above with
  // its empty name.
  const std::string folder = !slash        ? std::string(".")
                             : slash == path ? std::string("/")
                                             : std::string(path, static_cast<size_t>(slash - path));
  return {open_in_root(folder.c_str(), O_PATH | O_DIRECTORY, 0), name};
}

}  // namespace

bool root_set(const char* dir) {
  int fd = open(dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The old root is dropped only once the new one is open, so a failed call leaves it in force.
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
  // O_PATH needs no read permission on the file itself, and a final link is followed.
  int64_t fd = open_in_root(path, O_PATH, 0);
  if (fd < 0) return fd;
  long r = syscall(SYS_fstat, static_cast<int>(fd), record);
  // errno is taken before close, which may overwrite it.
  int64_t result = r < 0 ? -errno : 0;
  close(static_cast<int>(fd));
  return result;
}

int64_t root_rename(const char* from, const char* to) {
  if (!from || !to) return -EFAULT;
  const parent_and_name a = open_parent(from);
  if (a.fd < 0) return a.fd;
  const parent_and_name b = open_parent(to);
  // If the second folder fails, its error is returned, but the first descriptor must still be
  // closed below.
  int64_t result = b.fd;
  if (b.fd >= 0) {
    const int r = renameat(static_cast<int>(a.fd), a.name, static_cast<int>(b.fd), b.name);
    result = r < 0 ? -errno : 0;
    close(static_cast<int>(b.fd));
  }
  close(static_cast<int>(a.fd));
  return result;
}

int64_t root_unlink(const char* path) {
  if (!path) return -EFAULT;
  const parent_and_name p = open_parent(path);
  if (p.fd < 0) return p.fd;
  // With flags 0 a folder is refused, not removed.
  const int64_t result = unlinkat(static_cast<int>(p.fd), p.name, 0) < 0 ? -errno : 0;
  close(static_cast<int>(p.fd));
  return result;
}

}  // namespace host

// Starting goes through /proc/self/fd/N of the descriptor that resolved the path inside the root.
// The descriptor is handed to the child without close-on-exec: a script's interpreter reopens
// the script through it.
#include "host/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/process.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/root.h"
#include "host/services.h"

extern char** environ;

namespace host {
namespace {

bool enabled = true;
// The error number for the next CALL_SPAWN, 0 when none is set.
uint64_t fail_next = 0;
std::vector<spawn_record> records;
uint64_t started = 0;  // every start, kept or not

int64_t start_file(int fd, const std::vector<std::string>& args) {
  char exec_path[64];
  snprintf(exec_path, sizeof exec_path, "/proc/self/fd/%d", fd);
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until posix_spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (fcntl(fd, F_SETFD, 0) != 0) return -errno;
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, so the result is negated
  // directly.
  const int r = posix_spawn(&pid, exec_path, nullptr, nullptr, argv.data(), environ);
  return r != 0 ? -r : pid;
}

// Copies the arguments, resolves the file, starts it or makes up an id, and records only a
// success: a refusal at any step leaves the records and the count as they were.
int64_t spawn(const call_args& c, bool may_elevate) {
  const auto* path = reinterpret_cast<const char*>(c.a[0]);
  const auto* argv = reinterpret_cast<const char* const*>(c.a[1]);
  uint64_t count = c.a[2];
  const bool elevated = may_elevate && (count & SPAWN_ELEVATE_FLAG) != 0;
  // For CALL_SPAWN a count of 0x10002 becomes 2 with elevated set; for CALL_SPAWN_OLD the bit
  // stays in, so the same count is over the limit and answers -E2BIG.
  if (may_elevate) count &= ~SPAWN_ELEVATE_FLAG;
  if (!path) return -EFAULT;
  if (count > SPAWN_MAX_ARGS) return -E2BIG;
  if (count > 0 && !argv) return -EFAULT;
  spawn_record rec;
  rec.path = path;
  rec.elevated = elevated;
  for (uint64_t i = 0; i < count; i++) {
    if (!argv[i]) return -EFAULT;
    rec.args.emplace_back(argv[i]);
  }
  if (rec.args.empty()) rec.args.push_back(rec.path);

  const int64_t fd = root_open(path, O_PATH, 0);
  if (fd < 0) {
    log("start %s refused: %lld", log_text(path).c_str(), static_cast<long long>(fd));
    return fd;
  }
  struct stat st{};
  int64_t pid;
  // An O_PATH open succeeds on folders and devices too, so they are turned away here, even with
  // spawning off.
  if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode)) {
    pid = -EACCES;
  } else if (!enabled) {
    // Numbered by the running count and not by the size of the records, which stops at 16: with
    // spawning off from the start the ids are 4000000, 4000001 and so on.
    pid = NO_SPAWN_PID_BASE + static_cast<int64_t>(started);
  } else {
    pid = start_file(static_cast<int>(fd), rec.args);
  }
  // Reached by refusals as well, so the descriptor is closed on every path; a started child has
  // its own copy.
  close(static_cast<int>(fd));
  if (pid < 0) {
    log("start %s refused: %lld", log_text(path).c_str(), static_cast<long long>(pid));
    return pid;
  }
  rec.pid = pid;
  // The arguments close the line, each in brackets, so that what a start passed can be read
  // from the log alone.
  std::string shown;
  for (const std::string& a : rec.args) shown += " [" + line_text(a, "]") + "]";
  log("start %s args=%zu elevated=%d pid=%lld%s%s", log_text(path).c_str(), rec.args.size(),
      elevated ? 1 : 0,
      static_cast<long long>(pid), enabled ? "" : " (not spawned)", shown.c_str());
  records.push_back(std::move(rec));
  // The 17th start pushes out the oldest record, while the count goes on rising.
  if (records.size() > SPAWN_RECORDS_KEPT) records.erase(records.begin());
  started++;
  return pid;
}

int64_t spawn_call(const call_args& c) {
  // Answers before any argument is checked and is used up by this one call: a value of 38 gives
  // -38 once.
  if (fail_next != 0) {
    const int64_t error = -static_cast<int64_t>(fail_next);
    fail_next = 0;
    log("start %s refused: %lld (as set)", log_text(reinterpret_cast<const char*>(c.a[0])).c_str(),
        static_cast<long long>(error));
    return error;
  }
  return spawn(c, true);
}
int64_t spawn_old_call(const call_args& c) { return spawn(c, false); }

}  // namespace

void spawn_set_enabled(bool on) { enabled = on; }
void spawn_fail_next(uint64_t error) { fail_next = error; }
const std::vector<spawn_record>& spawn_records() { return records; }
uint64_t spawn_count() { return started; }

void spawn_reset() {
  records.clear();
  started = 0;
  enabled = true;
  fail_next = 0;
}

void install_spawn_service() {
  register_call(base::CALL_SPAWN, spawn_call);
  register_call(base::CALL_SPAWN_OLD, spawn_old_call);
}

}  // namespace host

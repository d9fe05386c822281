// The host gate. Only the Linux calls the system is written against are served; any other Linux
// number answers -38 like an unknown host number, so that nothing can reach the real file system
// around the root (openat, for one, is not on the list).
#include "host/gate.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/linux_calls.h"
#include "base/syscall.h"
#include "host/clock.h"
#include "host/log.h"
#include "host/mapped_read.h"
#include "host/power.h"
#include "host/root.h"
#include "host/services.h"
#include "host/session.h"

namespace host {
namespace {

using enum base::linux_call;

constexpr uint64_t CREATE_MODE = 0644;
using base::REBOOT_CMD_POWER_OFF;
using base::REBOOT_CMD_RESTART;
using base::REBOOT_MAGIC1;

call_fn host_calls[LAST_HOST_CALL - FIRST_HOST_CALL + 1] = {};

void default_power(power_action) {
  fflush(stdout);
  fflush(stderr);
  _exit(0);
}

power_fn power_handler = default_power;

// The program's mappings made and dropped through the gate: a steady program stops making them.
gate_map_counts map_counts;

int64_t pass(long nr, const call_args& c) {
  long r = syscall(nr, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
  return r < 0 ? -errno : r;
}

// Host time in milliseconds, the stamp of the log lines a test measures intervals by.
unsigned long long now_ms() { return clock_monotonic_ns() / 1000000ull; }

int64_t do_open(const call_args& c) {
  const auto* path = reinterpret_cast<const char*>(c.a[0]);
  const uint64_t flags = c.a[1];
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  const int64_t fd = root_open(path, flags, creates ? CREATE_MODE : 0);
  // Files the program creates (the service manager's command file, the pin files) are events a
  // test follows in the log.
  if (creates && fd >= 0) log("create %s t=%llu", log_text(path).c_str(), now_ms());
  return fd;
}

// The atomic rewrite of the pin files shows in the log as a create and a rename.
int64_t do_rename(const call_args& c) {
  const auto* from = reinterpret_cast<const char*>(c.a[0]);
  const auto* to = reinterpret_cast<const char*>(c.a[1]);
  const int64_t r = root_rename(from, to);
  if (r == 0) log("rename %s %s t=%llu", log_text(from).c_str(), log_text(to).c_str(), now_ms());
  return r;
}

int64_t do_unlink(const call_args& c) {
  const auto* path = reinterpret_cast<const char*>(c.a[0]);
  const int64_t r = root_unlink(path);
  if (r == 0) log("unlink %s t=%llu", log_text(path).c_str(), now_ms());
  return r;
}

int64_t do_nanosleep(const call_args& c) {
  const auto* interval = reinterpret_cast<const uint64_t*>(c.a[0]);
  if (!interval) return -EFAULT;
  const uint64_t seconds = interval[0];
  const uint64_t nanos = interval[1];
  if (static_cast<int64_t>(seconds) < 0 || nanos >= 1000000000ull) return -EINVAL;
  // A sleep of more than a century is a century: nothing in the system waits that long.
  constexpr uint64_t MAX_SECONDS = 100ull * 365 * 86400;
  clock_sleep_ns((seconds < MAX_SECONDS ? seconds : MAX_SECONDS) * 1000000000ull + nanos);
  return 0;
}

int64_t do_clock_gettime(const call_args& c) {
  auto* out = reinterpret_cast<uint64_t*>(c.a[1]);
  if (!out) return -EFAULT;
  const uint64_t now = c.a[0] == 0 ? clock_realtime_ns() : clock_monotonic_ns();
  out[0] = now / 1000000000ull;
  out[1] = now % 1000000000ull;
  return 0;
}

int64_t do_memfd_create(const call_args&) {
  // The system passes no name and a flag word of its host's own; Linux wants both to be its own.
  long fd = syscall(SYS_memfd_create, "startmenu-shm", MFD_CLOEXEC);
  return fd < 0 ? -errno : fd;
}

// Linux takes the command word third, behind two magic words; the launcher passes it alone, a
// form Linux refuses. The host takes both, so that the power action is not lost.
uint64_t reboot_command(const call_args& c) { return c.a[0] == REBOOT_MAGIC1 ? c.a[2] : c.a[0]; }

int64_t do_reboot(const call_args& c) {
  const uint64_t command = reboot_command(c);
  if (command != REBOOT_CMD_RESTART && command != REBOOT_CMD_POWER_OFF) return -EINVAL;
  const power_action action = command == REBOOT_CMD_RESTART ? POWER_RESTART : POWER_OFF;
  const char* what = action == POWER_RESTART ? "restart" : "off";
  if (power_refuses()) {
    log("power %s refused t=%llu", what, now_ms());
    return -EPERM;
  }
  log("power %s t=%llu", what, now_ms());
  power_handler(action);
  return 0;
}

// Nothing is cached on the host's side; the real sync would only slow the tests down.
int64_t do_sync() {
  log("sync t=%llu", now_ms());
  return 0;
}

int64_t do_read(const call_args& c) {
  const uint64_t fd = c.a[0], buf = c.a[1], n = c.a[2];
  return mapped_read(static_cast<int>(fd), reinterpret_cast<void*>(buf), n);
}

// The program's private regions are followed, so that a large read into one can be mapped.
int64_t do_mmap(const call_args& c) {
  const uint64_t addr = c.a[0], len = c.a[1], prot = c.a[2], flags = c.a[3];
  if ((flags & MAP_FIXED) != 0) mapped_read_before_remap(addr, len);
  const int64_t r = pass(NR_MMAP, c);
  mapped_read_after_map(len, prot, flags, r);
  return r;
}

int64_t do_munmap(const call_args& c) {
  const uint64_t addr = c.a[0], len = c.a[1];
  mapped_read_before_remap(addr, len);
  return pass(NR_MUNMAP, c);
}

// The host's lease-break signal stays the host's.
int64_t do_sigaction(const call_args& c) {
  const uint64_t signal = c.a[0];
  if (static_cast<int>(signal) == mapped_read_signal()) return -EINVAL;  // Linux reads an int too
  return pass(NR_RT_SIGACTION, c);
}

int64_t linux_call(uint64_t nr, const call_args& c) {
  switch (nr) {
    case NR_OPEN: return do_open(c);
    case NR_STAT: return root_stat(reinterpret_cast<const char*>(c.a[0]),
                                   reinterpret_cast<void*>(c.a[1]));
    case NR_NANOSLEEP: return do_nanosleep(c);
    case NR_CLOCK_GETTIME: return do_clock_gettime(c);
    case NR_SCHED_YIELD: clock_yield(); return 0;
    case NR_GETUID:
    case NR_GETEUID: return static_cast<int64_t>(session_uid());
    case NR_MEMFD_CREATE: return do_memfd_create(c);
    case NR_REBOOT: return do_reboot(c);
    case NR_SYNC: return do_sync();
    case NR_RENAME: return do_rename(c);
    case NR_UNLINK: return do_unlink(c);
    case NR_READ: return do_read(c);
    case NR_MMAP: map_counts.mmap++; return do_mmap(c);
    case NR_MUNMAP: map_counts.munmap++; return do_munmap(c);
    case NR_RT_SIGACTION: return do_sigaction(c);
    case NR_WRITE:
    case NR_CLOSE:
    case NR_GETPID:
    case NR_FTRUNCATE:
    case NR_FSYNC:
    case NR_GETDENTS64: return pass(static_cast<long>(nr), c);
    default: return base::ENOSYS_RESULT;
  }
}

}  // namespace

int64_t host_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                   uint64_t a5) {
  const call_args c{{a0, a1, a2, a3, a4, a5}};
  if (nr >= FIRST_HOST_CALL && nr <= LAST_HOST_CALL) {
    call_fn fn = host_calls[nr - FIRST_HOST_CALL];
    return fn ? fn(c) : base::ENOSYS_RESULT;
  }
  return linux_call(nr, c);
}

void register_call(uint64_t nr, call_fn fn) {
  if (nr >= FIRST_HOST_CALL && nr <= LAST_HOST_CALL) host_calls[nr - FIRST_HOST_CALL] = fn;
}

gate_map_counts gate_map_calls() { return map_counts; }

void set_power_handler(power_fn fn) { power_handler = fn ? fn : default_power; }

void install() {
  install_services();
  base::sys_install_host_entry(host_entry);
}

}  // namespace host

// The Linux call numbers the system makes, in one place: the base library makes them, the host
// gate serves exactly these.
#pragma once

#include <cstdint>

namespace base {

enum linux_call : uint64_t {
  NR_READ = 0,
  NR_WRITE = 1,
  NR_OPEN = 2,
  NR_CLOSE = 3,
  NR_STAT = 4,
  NR_MMAP = 9,
  NR_MUNMAP = 11,
  NR_RT_SIGACTION = 13,
  NR_SCHED_YIELD = 24,
  NR_NANOSLEEP = 35,
  NR_GETPID = 39,
  NR_FSYNC = 74,
  NR_FTRUNCATE = 77,
  NR_RENAME = 82,
  NR_UNLINK = 87,
  NR_GETUID = 102,
  NR_GETEUID = 107,
  NR_SYNC = 162,
  NR_REBOOT = 169,
  NR_GETDENTS64 = 217,
  NR_CLOCK_GETTIME = 228,
  NR_MEMFD_CREATE = 319,
};

// reboot's command words (RESTART and POWER_OFF); Linux wants them third, behind REBOOT_MAGIC1
// and a second magic word.
constexpr uint64_t REBOOT_CMD_RESTART = 0x01234567;
constexpr uint64_t REBOOT_CMD_POWER_OFF = 0x4321FEDC;
constexpr uint64_t REBOOT_MAGIC1 = 0xfee1dead;

}  // namespace base

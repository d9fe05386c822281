// File, directory, signal and sleep calls over the host entry.
#include "base/file.h"

#include "base/linux_calls.h"
#include "base/syscall.h"

namespace base {
namespace {

// Signal numbers and handler values are the Linux kernel's own.
constexpr uint64_t SIGCHLD = 17;
constexpr uint64_t SIG_IGNORE = 1;

}  // namespace

int64_t file_open(const char* path, uint64_t flags) {
  return sys_result_or_minus1(sys_trap2(NR_OPEN, sys_word(path), flags));
}

int64_t file_create(const char* path) {
  return sys_result_or_minus1(sys_trap2(NR_OPEN, sys_word(path), OPEN_CREATE_TRUNCATE_WRITE));
}

int64_t dir_open(const char* path) {
  return sys_result_or_minus1(sys_trap2(NR_OPEN, sys_word(path), OPEN_DIRECTORY));
}

int64_t file_close(int64_t fd) {
  return sys_result_or_minus1(sys_trap1(NR_CLOSE, static_cast<uint64_t>(fd)));
}

int64_t file_read(int64_t fd, void* buf, uint64_t n) {
  return sys_result_or_minus1(sys_trap3(NR_READ, static_cast<uint64_t>(fd), sys_word(buf), n));
}

int64_t file_write(int64_t fd, const void* buf, uint64_t n) {
  return sys_result_or_minus1(sys_trap3(NR_WRITE, static_cast<uint64_t>(fd), sys_word(buf), n));
}

// The record must have room for STAT_RECORD_BYTES.
int64_t file_stat(const char* path, void* record) {
  return sys_result_or_minus1(sys_trap2(NR_STAT, sys_word(path), sys_word(record)));
}

// One call can return several records packed one after another; dir_entry_size gives the step to
// the next, and a result of 0 means the end of the directory.
int64_t dir_read(int64_t fd, void* buf, uint64_t n) {
  return sys_result_or_minus1(
      sys_trap3(NR_GETDENTS64, static_cast<uint64_t>(fd), sys_word(buf), n));
}

int64_t file_rename(const char* from, const char* to) {
  return sys_result_or_minus1(sys_trap2(NR_RENAME, sys_word(from), sys_word(to)));
}

int64_t file_sync(int64_t fd) {
  return sys_result_or_minus1(sys_trap1(NR_FSYNC, static_cast<uint64_t>(fd)));
}

int64_t file_unlink(const char* path) {
  return sys_result_or_minus1(sys_trap1(NR_UNLINK, sys_word(path)));
}

// With n = 10 and a first write of 6 bytes, the second asks for the remaining 4 at offset 6. A
// failure answers -1 even when earlier bytes were already written.
int64_t file_write_all(int64_t fd, const void* data, uint64_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t done = 0;
  while (done < n) {
    int64_t r = file_write(fd, bytes + done, n - done);
    if (r == -1) return -1;
    if (r == 0) break;
    done += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(done);
}

int64_t file_read_full(int64_t fd, void* buf, uint64_t n) {
  auto* bytes = static_cast<unsigned char*>(buf);
  uint64_t done = 0;
  while (done < n) {
    int64_t r = file_read(fd, bytes + done, n - done);
    if (r == -1) return -1;
    // End of file: the count so far is returned, so a result below n is how a caller sees a short
    // file.
    if (r == 0) break;
    done += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(done);
}

int64_t file_write_str(int64_t fd, const char* text) { return file_write_all(fd, text, str_len(text)); }

int64_t file_size(const char* path) {
  alignas(8) unsigned char record[STAT_RECORD_BYTES] = {};
  if (file_stat(path, record) == -1) return -1;
  int64_t size = 0;
  // Little-endian, so the top byte goes in first: 300 is stored as 2C 01 and then zeros, and the
  // last two steps give 1, then 1 << 8 | 0x2C = 300.
  for (int i = 7; i >= 0; i--) size = (size << 8) | record[STAT_SIZE_OFFSET + i];
  return size;
}

// The name is not copied: the pointer leads into the caller's record and lasts only as long as
// that buffer's contents.
const char* dir_entry_name(const void* record) {
  return static_cast<const char*>(record) + DIRENT_NAME_OFFSET;
}

uint64_t dir_entry_size(const void* record) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  return static_cast<uint64_t>(bytes[DIRENT_LENGTH_OFFSET]) |
         static_cast<uint64_t>(bytes[DIRENT_LENGTH_OFFSET + 1]) << 8;
}

void sys_ignore_children() {
  const uint64_t action[4] = {SIG_IGNORE, 0, 0, 0};  // handler, flags, restorer, mask
  // The 0 asks for no copy of the old action; the 8 is the size of the signal mask in bytes, which
  // the kernel checks.
  sys_trap4(NR_RT_SIGACTION, SIGCHLD, sys_word(action), 0, 8);
}

int64_t sys_sleep_ms(uint64_t ms) {
  // Seconds and nanoseconds: 1500 ms becomes 1 and 500000000. The remainder keeps the second word
  // below one billion, as nanosleep requires.
  const uint64_t interval[2] = {ms / 1000, (ms % 1000) * 1000000};
  return sys_result_or_minus1(sys_trap2(NR_NANOSLEEP, sys_word(interval), 0));
}

}  // namespace base

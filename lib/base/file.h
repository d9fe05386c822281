// The file layer: thin wrappers over the host's file calls that answer -1 on failure (the error
// number kept by sys_result_or_minus1), whole-length loops, file sizes, directory records in the
// getdents64 layout, ignoring child exits and sleeping.
#pragma once

#include <cstdint>

namespace base {

// Open flags as the host takes them.
constexpr uint64_t OPEN_READ = 0;
constexpr uint64_t OPEN_CREATE_TRUNCATE_WRITE = 0x241;  // write-only 0x1 | create 0x40 | truncate 0x200
constexpr uint64_t OPEN_DIRECTORY = 0x10000;
// Added to a read open that must not wait, as one on a FIFO would for a writer.
constexpr uint64_t OPEN_NONBLOCK = 0x800;

// The host's stat record is 144 bytes; the program reads the 64-bit size at byte 48.
constexpr uint64_t STAT_RECORD_BYTES = 144;
constexpr uint64_t STAT_SIZE_OFFSET = 48;
// The 32-bit mode at byte 24: its type bits tell a regular file and a directory from the rest.
constexpr uint64_t STAT_MODE_OFFSET = 24;
constexpr uint32_t STAT_TYPE_MASK = 0xF000;
constexpr uint32_t STAT_TYPE_DIRECTORY = 0x4000;
constexpr uint32_t STAT_TYPE_REGULAR = 0x8000;

// getdents64 records: inode at 0, offset at 8, 16-bit length at 16, type at 18, name from 19.
constexpr uint64_t DIRENT_LENGTH_OFFSET = 16;
constexpr uint64_t DIRENT_NAME_OFFSET = 19;

int64_t file_open(const char* path, uint64_t flags);
int64_t file_create(const char* path);
int64_t dir_open(const char* path);
int64_t file_close(int64_t fd);
int64_t file_read(int64_t fd, void* buf, uint64_t n);
int64_t file_write(int64_t fd, const void* buf, uint64_t n);
int64_t file_stat(const char* path, void* record);
int64_t dir_read(int64_t fd, void* buf, uint64_t n);
// A file is replaced whole by writing a neighbour, syncing it and renaming it over the file.
int64_t file_rename(const char* from, const char* to);
int64_t file_sync(int64_t fd);
int64_t file_unlink(const char* path);

// Loops over short transfers: the count moved, or -1 at the first failing call.
int64_t file_write_all(int64_t fd, const void* data, uint64_t n);
int64_t file_read_full(int64_t fd, void* buf, uint64_t n);
int64_t file_write_str(int64_t fd, const char* text);

// The size of the file at path, or -1 when it cannot be stat'ed.
int64_t file_size(const char* path);

const char* dir_entry_name(const void* record);
uint64_t dir_entry_size(const void* record);

// Child exits are reaped by the system from here on (the result is dropped).
void sys_ignore_children();
int64_t sys_sleep_ms(uint64_t ms);

}  // namespace base

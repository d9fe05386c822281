// The logged-in user: its id, asked of the host first, and its login name from "/etc/passwd",
// which is read once (its first USERS_PASSWD_MAX_BYTES bytes) and kept for the program's life.
#pragma once

#include <cstdint>

namespace launcher {

// The passwd cache keeps the first 4,095 bytes and a NUL; users further down are not found.
constexpr uint64_t USERS_PASSWD_BYTES = 4096;
// A line is read into 256 bytes and a field into 128, so longer ones are cut there.
constexpr uint64_t USERS_LINE_BYTES = 256;
constexpr uint64_t USERS_FIELD_BYTES = 128;

// The host's logged-in user, or the effective user id when the host fails or answers 0.
uint64_t users_current_uid();

// The login name of uid into out (at most size - 1 bytes and a NUL) and true; false with out
// untouched when "/etc/passwd" is missing or has no line for the uid.
bool users_name_of(uint64_t uid, char* out, uint64_t size);

// The same lookup over a NUL-terminated passwd text, for tests and fuzzing.
bool users_find_name(const char* text, uint64_t uid, char* out, uint64_t size);

// Bytes loaded into the cache, or -1 when "/etc/passwd" cannot be opened (the cache stays empty).
int64_t users_load_passwd();
// Reads path until buffer holds n - 1 bytes or a read gives 0 or fails, then a NUL; -1 when it
// cannot be opened.
int64_t users_read_file(const char* path, char* buffer, uint64_t n);

// Lines are LF-separated; nothing after a final LF counts as a line.
uint64_t users_line_count(const char* text);
// Line i without its LF, at most n - 1 bytes, into out; its length, or -1 past the last line.
int64_t users_line(const char* text, uint64_t i, char* out, uint64_t n);
// Field i (":"-separated) of a line, at most n - 1 bytes, into out; false with "" past the last.
bool users_field(const char* line, uint64_t i, char* out, uint64_t n);

}  // namespace launcher

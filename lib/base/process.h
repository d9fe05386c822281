// Process start: the host's start call with the older call as fallback, the system tools that run
// through "/bin/elevate" for a user who is not root, and the session user's id.
//
// An argument list is an array of pointers with a separate count; the host goes by the count, so a
// list need not end in a null entry, and a null list with count 0 is allowed.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace base {

constexpr uint64_t CALL_SPAWN = 1005;
constexpr uint64_t CALL_SPAWN_OLD = 1001;
// Added to the count of call 1005 to ask for elevation.
constexpr uint64_t SPAWN_ELEVATE_FLAG = 0x10000;
// The error number that sends a start on to the older call.
constexpr int64_t SPAWN_NOT_IMPLEMENTED = 38;

constexpr uint64_t SHORT_NAME_BYTES = 32;    // a caller's buffer; 31 bytes and the NUL
constexpr uint64_t ELEVATED_LIST_MAX = 8;    // "/bin/elevate", the path, six arguments

// Call 1005, and call 1001 once when 1005 is not implemented; the raw result of the last call.
int64_t sys_spawn(const char* path, const char* const* argv, uint64_t argc);
// Like sys_spawn, asking 1005 for elevation; the fallback passes the plain count.
int64_t sys_spawn_elevated(const char* path, const char* const* argv, uint64_t argc);
// The logged-in user's id; 0 when the host call fails.
uint64_t sys_session_uid();

// The first component after "/apps/" or "/bin/", cut at ".", "/" or NUL and at 31 bytes, into
// out (SHORT_NAME_BYTES). False, with out untouched, for any other path; false too when empty.
bool sys_app_short_name(const char* path, char* out);
// True for the system tools that a user who is not root starts through "/bin/elevate".
bool sys_needs_elevation(const char* path);
// Starts path with its arguments, elevated when needed; process id or negated error number.
int64_t sys_start_app(const char* path, const char* const* argv, uint64_t argc);

}  // namespace base

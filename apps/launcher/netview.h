// The network view mode an app starts under: the user's own file, else the app's INFO, else the
// host's default. Modes are 0 real, 1 filtered, 2 faked, 3 none; NETVIEW_NONE means a source gave
// none and never leaves this module.
#pragma once

#include <cstdint>

namespace launcher {

constexpr uint64_t NETVIEW_MODES = 4;
constexpr uint64_t NETVIEW_NONE = 9;
// Only the first bytes of the per-user file count.
constexpr uint64_t NETVIEW_FILE_BYTES = 8191;
// The launcher's user names are at most this long, so "/users/<name>/config/netview" fits its
// buffer; a longer name has no file.
constexpr uint64_t NETVIEW_USER_MAX = 63;

// The mode for the app at position with its display title; always 0..3.
uint64_t appdir_netview_for(const char* user, uint64_t position, const char* title);
// The mode's word ("real", "filtered", "faked", "none"); mode must be 0..3.
const char* appdir_netview_word(uint64_t mode);
// Each source alone: 0..3, or NETVIEW_NONE.
uint64_t appdir_user_netview(const char* user, const char* title);
uint64_t appdir_info_netview(uint64_t position);
// The host's default, 0 (real) when it fails or answers something else.
uint64_t appdir_system_netview();

// 0..3 for exactly "real", "filtered", "faked" or "none"; NETVIEW_NONE for any other bytes.
uint64_t appdir_netview_code(const char* bytes, uint64_t n);
// The mode that the per-user file's bytes give title, or NETVIEW_NONE.
uint64_t appdir_netview_parse(const char* bytes, uint64_t n, const char* title);

}  // namespace launcher

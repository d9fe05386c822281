// The session: the logged-in user whose id getuid, geteuid and the session-user call answer.
#pragma once

#include <cstdint>

namespace host {

constexpr uint64_t DEFAULT_SESSION_UID = 1000;

void session_set_uid(uint64_t uid);
uint64_t session_uid();

}  // namespace host

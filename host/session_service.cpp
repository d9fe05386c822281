// Host call 1870: the session. Sub-function 8 answers the logged-in user's id, the same id that
// getuid and geteuid answer.
#include <cerrno>

#include "host/gate.h"
#include "host/services.h"
#include "host/session.h"

namespace host {
namespace {

constexpr uint64_t CALL_SESSION = 1870;
constexpr uint64_t SUB_UID = 8;

int64_t session_call(const call_args& c) {
  switch (c.a[0]) {
    case SUB_UID: return static_cast<int64_t>(session_uid());
    default: return -EINVAL;
  }
}

}  // namespace

void install_session_service() { register_call(CALL_SESSION, session_call); }

}  // namespace host

// Host call 1870: the session. Sub-function 8 answers the logged-in user's id, the same id that
// getuid and geteuid answer; 9 is the power menu's request for the host, which this host only
// logs; 11 and 12 are standby (host/standby.h).
#include <cerrno>

#include "base/host_calls.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"
#include "host/session.h"
#include "host/standby.h"

namespace host {
namespace {

int64_t session_call(const call_args& c) {
  const uint64_t sub = c.a[0];
  switch (sub) {
    case base::SESSION_SUB_UID: return static_cast<int64_t>(session_uid());
    case base::SESSION_SUB_REQUEST: log("session request 9"); return 0;
    case base::SESSION_SUB_STANDBY: return standby_start();
    case base::SESSION_SUB_STANDBY_RESULT: return standby_result();
    default: return -EINVAL;
  }
}

}  // namespace

void install_session_service() { register_call(base::CALL_SESSION, session_call); }

}  // namespace host

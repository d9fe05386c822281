/*
 * Routes the service call through a table indexed by sub-function; an index outside it or an empty
 * slot answers ENOSYS_RESULT.
 */
#include "host/service_call.h"

#include "base/host_calls.h"
#include "base/syscall.h"
#include "host/services.h"

namespace host {
namespace {

call_fn subs[MAX_SERVICE_SUBS] = {};

int64_t service_call(const call_args& c) {
  const uint64_t sub = c.a[0];
  if (sub >= MAX_SERVICE_SUBS || !subs[sub]) return base::ENOSYS_RESULT;
  return subs[sub](c);
}

}  // namespace

void register_service_sub(uint64_t sub, call_fn fn) {
  // A later registration of the same number replaces the earlier one.
  if (sub < MAX_SERVICE_SUBS) subs[sub] = fn;
}

void install_service_call() { register_call(base::CALL_SERVICE, service_call); }

}  // namespace host

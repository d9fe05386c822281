/*
 * Keeps a single network-view number: the setter stores it unchecked, and the registered call
 * hands it back when its three arguments are the expected ones, or answers -EINVAL.
 */
#include "host/netview.h"

#include <cerrno>

#include "base/host_calls.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

uint64_t mode = 0;

int64_t netview_call(const call_args& c) {
  const uint64_t zero = c.a[0];
  const uint64_t key = c.a[1];
  const uint64_t zero2 = c.a[2];
  if (zero != 0 || key != base::NETVIEW_DEFAULT_KEY || zero2 != 0) return -EINVAL;
  return static_cast<int64_t>(mode);
}

}  // namespace

void netview_set_default(uint64_t m) {
  mode = m;
  log("netview default %llu", static_cast<unsigned long long>(m));
}

void netview_reset() { mode = 0; }

void install_netview_service() { register_call(base::CALL_NETVIEW, netview_call); }

}  // namespace host

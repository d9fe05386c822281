/*
 * Keeps one flag for a drag in progress: the host sets it through drag_set_active, and the program
 * reads or clears it through two service calls.
 */
#include "host/drag.h"

#include "base/host_calls.h"
#include "host/log.h"
#include "host/service_call.h"
#include "host/services.h"

namespace host {
namespace {

bool active = false;

int64_t drag_done_call(const call_args&) {
  // Logged only when a drag was active; a repeated report still answers 0.
  if (active) log("drag done");
  active = false;
  return 0;
}

int64_t drag_active_call(const call_args&) { return active ? 1 : 0; }

}  // namespace

void drag_set_active(bool on) { active = on; }
bool drag_active() { return active; }

void install_drag_service() {
  register_service_sub(base::SERVICE_DRAG_DONE, drag_done_call);
  register_service_sub(base::SERVICE_DRAG_ACTIVE, drag_active_call);
}

}  // namespace host

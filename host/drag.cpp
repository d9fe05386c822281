#include "host/drag.h"

#include "host/log.h"
#include "host/service_call.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t SUB_DRAG_DONE = 17;
constexpr uint64_t SUB_DRAG_ACTIVE = 18;

bool active = false;

int64_t drag_done_call(const call_args&) {
  if (active) log("drag done");
  active = false;
  return 0;
}

int64_t drag_active_call(const call_args&) { return active ? 1 : 0; }

}  // namespace

void drag_set_active(bool on) { active = on; }
bool drag_active() { return active; }

void install_drag_service() {
  register_service_sub(SUB_DRAG_DONE, drag_done_call);
  register_service_sub(SUB_DRAG_ACTIVE, drag_active_call);
}

}  // namespace host

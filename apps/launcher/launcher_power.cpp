#include "launcher/launcher_power.h"

#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/users.h"

namespace launcher {

void launcher_power_menu_open(uint64_t, uint64_t) {}
void launcher_power_pick() {}
void launcher_power_answer() {}
void launcher_standby_poll() {}

void launcher_user_refresh() {
  launcher_state& s = state();
  const uint64_t uid = users_current_uid();
  if (uid == s.last_uid) return;
  s.last_uid = uid;
  if (!users_name_of(uid, s.user_name, LAUNCHER_TEXT_BYTES)) s.user_name[0] = 0;
  launcher_trace("launcher: uid=");
  launcher_trace_number(static_cast<int64_t>(uid));
  launcher_trace(" user=");
  launcher_trace(s.user_name);
  launcher_trace_end();
}

}  // namespace launcher

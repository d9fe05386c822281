#include "launcher/launcher_launch.h"

#include "base/process.h"
#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/launcher_place.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"

namespace launcher {

void launcher_open_row(uint64_t row) {
  const launcher_state& s = state();
  if (row >= s.row_count || row >= s.app_hit_count) return;
  launcher_start_app(s.app_hits[row]);
}

void launcher_start_app(uint64_t app) {
  char path[LAUNCHER_START_PATH_BYTES];
  base::str_copy_bounded(path, appdir_start_path(app), LAUNCHER_START_PATH_MAX + 1);
  const int64_t pid = base::sys_start_app(path, nullptr, 0);
  if (base::sys_is_error_proc(pid)) {
    launcher_trace("launcher: start refused pid=");
    launcher_trace_number(pid);
    launcher_trace_end();
    return;
  }
  launcher_trace("launcher: start ");
  launcher_trace(path);
  launcher_trace(" pid=");
  launcher_trace_number(pid);
  launcher_trace_end();
  launcher_hide();
}

}  // namespace launcher

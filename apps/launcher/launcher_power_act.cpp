// Powering off and restarting: the service manager is handed the command first so that it can
// stop the services; the launcher's own sync and reboot call follow in any case.
#include "base/file.h"
#include "base/linux_calls.h"
#include "base/syscall.h"
#include "launcher/launcher_power.h"
#include "launcher/launcher_trace.h"

namespace launcher {

namespace {

// Half a second for the service manager, in short sleeps.
constexpr uint64_t HANDOVER_WAITS = 10;
constexpr uint64_t HANDOVER_WAIT_MS = 50;

}  // namespace

bool launcher_svc_command(const char* text) {
  const int64_t fd = base::file_open(LAUNCHER_SVC_COMMAND_FILE, base::OPEN_CREATE_TRUNCATE_WRITE);
  if (base::sys_is_error(fd)) return false;
  // A short or failed write handed the service manager nothing: waiting for it would only delay
  // the direct action.
  const uint64_t n = base::str_len(text);
  const bool all = base::file_write_all(fd, text, n) == static_cast<int64_t>(n);
  base::file_close(fd);
  return all;
}

void launcher_power_execute(uint64_t kind) {
  const bool restart = kind == LAUNCHER_POWER_RESTART;
  const bool handed = launcher_svc_command(restart ? "reboot\n" : "shutdown\n");
  launcher_trace("launcher: energie tat ");
  launcher_trace_number(static_cast<int64_t>(kind));
  launcher_trace_end();
  if (handed) {
    for (uint64_t k = 0; k < HANDOVER_WAITS; k++) base::sys_sleep_ms(HANDOVER_WAIT_MS);
  } else {
    launcher_trace("launcher: energie FEHLER cmd");
    launcher_trace_end();
  }
  launcher_power_direct(restart);
}

void launcher_power_direct(bool restart) {
  launcher_trace("launcher: energie selbst aus");
  launcher_trace_end();
  base::sys_call(base::NR_SYNC, 0, 0, 0);
  // The host takes the command word alone; a refusal leaves the launcher running.
  base::sys_call(base::NR_REBOOT, restart ? base::REBOOT_CMD_RESTART : base::REBOOT_CMD_POWER_OFF,
                 0, 0);
}

}  // namespace launcher

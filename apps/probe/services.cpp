// The probe's services and power modes: the launcher's host calls made the way the launcher makes
// them, each answer printed, so that a test can drive the host with a script and read what the
// program saw.
#include "base/file.h"
#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/syscall.h"
#include "probe.h"

namespace probe {
namespace {

// What the launcher waits between writing the command file and powering off: 10 x 50 ms.
constexpr uint64_t POWER_WAIT_STEPS = 10;
constexpr uint64_t POWER_WAIT_STEP_MS = 50;
// A standby takes the host a second; the probe looks again after that.
constexpr uint64_t STANDBY_LOOK_AGAIN_MS = 1000;

int64_t session(uint64_t sub) { return base::sys_trap3(base::CALL_SESSION, sub, 0, 0); }

uint64_t read_u64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; i--) v = v << 8 | at[i];
  return v;
}

// "probe: index id=I parent=P kind=K size=S name=[NAME]", the name up to its NUL or 24 bytes.
void print_record(const uint8_t* r) {
  base::sys_print_str("probe: index id=");
  base::sys_print_unsigned(read_u64(r + base::INDEX_ID_OFFSET));
  base::sys_print_str(" parent=");
  base::sys_print_unsigned(read_u64(r + base::INDEX_PARENT_OFFSET));
  base::sys_print_str(" kind=");
  base::sys_print_unsigned(r[base::INDEX_KIND_OFFSET]);
  base::sys_print_str(" size=");
  base::sys_print_unsigned(read_u64(r + base::INDEX_SIZE_OFFSET));
  base::sys_print_str(" name=[");
  uint64_t n = 0;
  while (n < base::INDEX_NAME_BYTES && r[base::INDEX_NAME_OFFSET + n] != 0) n++;
  base::sys_print_bytes(r + base::INDEX_NAME_OFFSET, n);
  base::sys_print_str("]\n");
}

void fetch_index() {
  say("probe: index walk=", base::sys_trap3(base::CALL_INDEX_PREPARE, base::INDEX_SUB_WALK, 0, 0));
  say("probe: index ready=",
      base::sys_trap3(base::CALL_INDEX_PREPARE, base::INDEX_SUB_READY, 0, 0));
  uint64_t cursor = 0;
  static uint8_t batch[base::INDEX_BATCH_MAX * base::INDEX_RECORD_BYTES];
  for (;;) {
    const int64_t n = base::sys_trap3(base::CALL_INDEX_FETCH, base::sys_word(&cursor),
                                      base::sys_word(batch), base::INDEX_BATCH_MAX);
    say("probe: index batch=", n);
    if (n <= 0 || static_cast<uint64_t>(n) > base::INDEX_BATCH_MAX) return;
    for (int64_t i = 0; i < n; i++) print_record(batch + i * base::INDEX_RECORD_BYTES);
  }
}

}  // namespace

int64_t services(const char* open_path) {
  say("probe: power=", base::sys_trap1(base::CALL_POWER_KEY, base::POWER_KEY_ARG));
  say("probe: power=", base::sys_trap1(base::CALL_POWER_KEY, base::POWER_KEY_ARG));
  say("probe: uid=", session(base::SESSION_SUB_UID));
  say("probe: getuid=", base::sys_trap1(base::NR_GETUID, 0));
  say("probe: geteuid=", base::sys_trap1(base::NR_GETEUID, 0));
  say("probe: request=", session(base::SESSION_SUB_REQUEST));
  say("probe: standby result=", session(base::SESSION_SUB_STANDBY_RESULT));
  say("probe: standby=", session(base::SESSION_SUB_STANDBY));
  say("probe: standby result=", session(base::SESSION_SUB_STANDBY_RESULT));
  base::sys_sleep_ms(STANDBY_LOOK_AGAIN_MS);
  say("probe: standby result=", session(base::SESSION_SUB_STANDBY_RESULT));
  say("probe: standby result=", session(base::SESSION_SUB_STANDBY_RESULT));
  say("probe: netview=", base::sys_trap3(base::CALL_NETVIEW, 0, base::NETVIEW_DEFAULT_KEY, 0));
  const uint8_t record[base::OPEN_RECORD_BYTES] = {};
  say("probe: open=",
      base::sys_trap3(base::CALL_OPEN_FILE, base::sys_word(open_path), base::sys_word(record), 0));
  fetch_index();
  return 0;
}

int64_t power_off() {
  const int64_t fd = base::file_open("/run/svc.cmd", base::OPEN_CREATE_TRUNCATE_WRITE);
  say("probe: cmd=", fd < 0 ? fd : 0);
  if (fd >= 0) {
    base::file_write_str(fd, "shutdown\n");
    base::file_close(fd);
    for (uint64_t i = 0; i < POWER_WAIT_STEPS; i++) base::sys_sleep_ms(POWER_WAIT_STEP_MS);
  }
  base::sys_trap1(base::NR_SYNC, 0);
  // Reached only when the host refuses: the launcher carries on then, and so does the probe.
  say("probe: reboot=", base::sys_trap1(base::NR_REBOOT, base::REBOOT_CMD_POWER_OFF));
  return 0;
}

}  // namespace probe

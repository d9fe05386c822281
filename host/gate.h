// The host gate: the function installed in the base library's host entry cell. Linux-numbered
// calls go to Linux, changed where the host must stand between (paths inside the system root,
// the host clock, the session user, power); host-numbered calls go to the services registered
// here. A number the host does not know answers -38.
#pragma once

#include <cstdint>

namespace host {

struct call_args {
  uint64_t a[6];
};
using call_fn = int64_t (*)(const call_args& args);

constexpr uint64_t FIRST_HOST_CALL = 1001;
constexpr uint64_t LAST_HOST_CALL = 2141;

// Installs the gate as the host entry (and the host's built-in services); idempotent.
void install();
// The raw entry itself, for tests that wrap it with a recording fake.
int64_t host_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                   uint64_t a5);
// Serves host call nr by fn from now on (null unregisters it). Out-of-range numbers are ignored.
void register_call(uint64_t nr, call_fn fn);

// The program's mmap (9) and munmap (11) calls through the gate since the process started,
// answered or refused alike.
struct gate_map_counts {
  uint64_t mmap = 0, munmap = 0;
};
gate_map_counts gate_map_calls();

// What happens on reboot (169) with the command RESTART or POWER_OFF, after the gate logged it
// (unless power_refuses, host/power.h): the default ends the process with status 0, as a machine
// that powers off would; tests install their own.
enum power_action : uint64_t { POWER_RESTART = 1, POWER_OFF = 2 };
using power_fn = void (*)(power_action action);
void set_power_handler(power_fn fn);

}  // namespace host

// The host's power: the power key (call 1750) and whether the machine refuses to power itself off
// (the option --power-refuses). The power action itself, reboot (169), is served by the gate.
#pragma once

#include <cstdint>

namespace host {

// Presses waiting for the program; more than a script could ever make.
constexpr uint64_t POWER_MAX_PENDING_PRESSES = 1000000;

// One press of the power key (the script's `power`, a front end's key).
void power_press();
uint64_t power_pending_presses();

// While set, reboot answers -1 (not permitted) instead of ending the run.
void power_set_refuses(bool refuses);
bool power_refuses();

// No press pending; the machine powers off.
void power_reset();

}  // namespace host

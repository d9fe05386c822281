// Time stamps in the host log (--stamps): one line for each key event the program takes (2103)
// and each present (2141, 1800), so that a benchmark beside another program can tell when a key
// reached the program and when its frame left it, and what processor time it cost by then.
//   stamp key B us=T mono=M cpu=C        (B the key byte in hex)
//   stamp present N us=T mono=M cpu=C    (N the window's creation number)
// T is real time since the host's image started, M the machine's monotonic clock (to compare
// with the clock of the process that started this one), C the process's processor time, all in
// microseconds. Real time even in a headless run: the stamps measure the machine, not the script.
#pragma once

#include <cstdint>

namespace host {

void stamps_set_enabled(bool on);
void stamp_key(uint64_t byte);
void stamp_present(uint64_t window_number);

}  // namespace host

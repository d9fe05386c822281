// Process start (calls 1005 and 1001): the file the path names inside the system root is started
// through the descriptor it was resolved to, so that a link in the root cannot start a file outside
// it. No shell: the arguments go to the new process exactly as passed, as many as the count says;
// an empty list gets argument 0, the path. Call 1005's elevation flag (0x10000 on the count) is
// taken off and recorded. Every start is counted and the latest are kept; with spawning switched
// off (--no-spawn) the host only records and answers a made-up process id. A test can make the
// next start fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/host_calls.h"

namespace host {

using base::SPAWN_ELEVATE_FLAG;
constexpr uint64_t SPAWN_MAX_ARGS = 256;
// Process ids answered while spawning is off: above any a test machine hands out.
constexpr int64_t NO_SPAWN_PID_BASE = 4000000;
// Starts kept for tests: a long run keeps only its latest, so that the host's own memory stays
// flat while the program starts app after app.
constexpr uint64_t SPAWN_RECORDS_KEPT = 16;

struct spawn_record {
  std::string path;               // as the program passed it
  std::vector<std::string> args;  // as the new process gets them
  bool elevated = false;
  int64_t pid = 0;
};

void spawn_set_enabled(bool on);
// The next 1005 answers -error and starts nothing (the script's `fail-start N`); 1001 is not
// touched, so that 38 sends the program on to it. 0 clears it.
void spawn_fail_next(uint64_t error);
// The latest starts, oldest first (at most SPAWN_RECORDS_KEPT), and how many there were in all.
const std::vector<spawn_record>& spawn_records();
uint64_t spawn_count();
void spawn_reset();  // forgets the records and the count and a failure set up; spawning on

}  // namespace host

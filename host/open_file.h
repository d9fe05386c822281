// Opening a file with its app (call 1901): the host checks that the path names something in the
// system root, records the path and the 32-byte record the program passed (the latest opens are
// kept, all are counted), and answers a made-up process id. It starts nothing: which app opens a file is the host's business, and no
// test wants one started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/host_calls.h"

namespace host {

// Above the ids that spawning switched off hands out (host/spawn.h), so the two never meet.
constexpr int64_t OPEN_FILE_PID_BASE = 5000000;
// A path longer than Linux takes cannot name a file of the root.
constexpr uint64_t OPEN_FILE_MAX_PATH = 4096;
// Opens kept for tests: a long run keeps only its latest, so that the host's own memory stays
// flat while the program opens file after file.
constexpr uint64_t OPEN_FILE_RECORDS_KEPT = 16;

struct open_record {
  std::string path;
  uint8_t record[base::OPEN_RECORD_BYTES];
  int64_t pid;
};

// The latest opens, oldest first (at most OPEN_FILE_RECORDS_KEPT), and how many there were in all.
const std::vector<open_record>& open_file_records();
uint64_t open_file_count();
void open_file_reset();

}  // namespace host

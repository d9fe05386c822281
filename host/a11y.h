// The accessibility upload (call 1910): begin, chunks of records, end. A chunk of n carries n
// records of 96 bytes. Only a completed upload counts: it is kept whole, in place of the one
// before, until the next upload ends.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr uint64_t A11Y_RECORD_BYTES = 96;
constexpr uint64_t A11Y_CHUNK_MAX = 32;
// More than any program table holds (the widget library exports at most 224 records).
constexpr uint64_t A11Y_MAX_RECORDS = 4096;

struct a11y_upload {
  std::vector<uint8_t> bytes;  // records x 96 bytes
  uint64_t records = 0;
  uint64_t serial = 0;         // 0: nothing uploaded yet; counts completed uploads
};

const a11y_upload& a11y_last_upload();
void a11y_reset();

}  // namespace host

// The accessibility upload (call 1910): begin, chunks of records, end. A chunk of n carries n
// records of 96 bytes. Only a completed upload counts: it is kept whole, in place of the one
// before, until the next upload ends. An upload in which a chunk was refused is dropped at its
// end (which answers an error), so the last complete one stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/osapi.h"

namespace host {

constexpr uint64_t A11Y_RECORD_BYTES = base::A11Y_RECORD_BYTES;
constexpr uint64_t A11Y_CHUNK_MAX = base::A11Y_CHUNK_RECORDS;
// More than any program table holds (the widget library exports at most 224 records).
constexpr uint64_t A11Y_MAX_RECORDS = 4096;

struct a11y_upload {
  std::vector<uint8_t> bytes;  // records x 96 bytes
  uint64_t records = 0;
  uint64_t serial = 0;         // 0: nothing uploaded yet; counts completed uploads
};

const a11y_upload& a11y_last_upload();

// n records as a tree: each window record, then the records of that window indented by two
// blanks, a line each; records of no window last. Layout and line format in a11y_tree.cpp.
std::string a11y_tree_text(const uint8_t* records, uint64_t n);
// The last complete upload as a tree, or "none"; false when the file cannot be written.
bool a11y_dump(const char* path);
void a11y_reset();

}  // namespace host

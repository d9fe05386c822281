/*
 * Collects accessibility records that arrive in pieces and publishes them only once the upload
 * ends whole. One registered call serves every step: a data pointer means a chunk, and without one
 * the second argument begins (1) or ends (0) an upload. Chunks gather in a pending buffer, which
 * the end swaps into the record that readers get by reference.
 */
#include "host/a11y.h"

#include <cerrno>
#include <cstring>

#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t CALL_A11Y = 1910;

a11y_upload last;
std::vector<uint8_t> pending;
bool open = false;
// A chunk of the open upload was refused: it lacks records, and its end must not replace a whole
// description with a partial one.
bool spoiled = false;

int64_t begin() {
  // A begin while an upload is still open throws away what that one had gathered.
  pending.clear();
  open = true;
  spoiled = false;
  return 0;
}

int64_t refuse(int64_t error) {
  spoiled = open;
  return error;
}

int64_t chunk(const uint8_t* data, uint64_t n) {
  if (!open) return -EINVAL;
  if (n == 0 || n > A11Y_CHUNK_MAX) return refuse(-EINVAL);
  // With 4090 records pending, a chunk of 6 still fits and one of 7 is refused.
  if (pending.size() / A11Y_RECORD_BYTES + n > A11Y_MAX_RECORDS) return refuse(-ENOSPC);
  pending.insert(pending.end(), data, data + n * A11Y_RECORD_BYTES);
  return static_cast<int64_t>(n);
}

int64_t end() {
  if (!open) return -EINVAL;
  open = false;
  if (spoiled) {
    pending.clear();
    spoiled = false;
    log("accessibility upload dropped: a chunk was refused");
    return -EINVAL;
  }
  // The swap leaves the previous upload's bytes in pending, hence the clear after it.
  last.bytes.swap(pending);
  pending.clear();
  last.records = last.bytes.size() / A11Y_RECORD_BYTES;
  last.serial++;
  log("accessibility upload %llu records", static_cast<unsigned long long>(last.records));
  return static_cast<int64_t>(last.records);
}

int64_t a11y_call(const call_args& c) {
  const auto* data = reinterpret_cast<const uint8_t*>(c.a[0]);
  if (data) return chunk(data, c.a[1]);
  if (c.a[1] == 1) return begin();
  if (c.a[1] == 0) return end();
  return -EINVAL;
}

}  // namespace

const a11y_upload& a11y_last_upload() { return last; }

void a11y_reset() {
  last = a11y_upload{};
  pending.clear();
  open = false;
  spoiled = false;
}

void install_a11y_service() { register_call(CALL_A11Y, a11y_call); }

}  // namespace host

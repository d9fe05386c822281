// Host calls 1803 and 1804 (the long clipboard) and service sub-functions 10 and 11.
#include "host/clipboard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/gate.h"
#include "host/log.h"
#include "host/service_call.h"
#include "host/services.h"

namespace host {
namespace {

// Both kinds name the one text.
constexpr uint64_t MAX_KIND = base::CLIP_KIND_PUT;

char text[CLIP_LONG_BYTES];
uint64_t length = 0;
// The last clipboard call was a long put: the short put that follows it may belong to it.
bool long_put_last = false;

void store(const char* data, uint64_t n) {
  memcpy(text, data, n);
  length = n;
}

uint64_t copy_out(uint64_t buffer, uint64_t capacity, uint64_t limit) {
  const uint64_t n = std::min({length, capacity, limit});
  if (n > 0) memcpy(reinterpret_cast<void*>(buffer), text, n);
  return n;
}

int64_t long_put(const call_args& c) {
  long_put_last = false;
  const auto* data = reinterpret_cast<const char*>(c.a[0]);
  const uint64_t n = c.a[1];
  if (n > CLIP_LONG_BYTES) return -EINVAL;
  if (!data && n > 0) return -EFAULT;
  store(data, n);
  long_put_last = true;
  log("clipboard put %llu bytes", static_cast<unsigned long long>(n));
  return static_cast<int64_t>(n);
}

int64_t long_get(const call_args& c) {
  const uint64_t buffer = c.a[0], capacity = c.a[1];
  long_put_last = false;
  if (buffer == 0 && capacity > 0) return -EFAULT;
  return static_cast<int64_t>(copy_out(buffer, capacity, CLIP_LONG_BYTES));
}

int64_t short_put(const call_args& c) {
  const bool after_long = long_put_last;
  long_put_last = false;
  const uint64_t kind = c.a[1];
  const auto* data = reinterpret_cast<const char*>(c.a[2]);
  const uint64_t n = c.a[3];
  if (kind > MAX_KIND || n > CLIP_SHORT_BYTES) return -EINVAL;
  if (!data && n > 0) return -EFAULT;
  if (after_long && n == CLIP_SHORT_BYTES && length > CLIP_SHORT_BYTES &&
      memcmp(text, data, CLIP_SHORT_BYTES) == 0) {
    return static_cast<int64_t>(n);
  }
  store(data, n);
  log("clipboard put %llu bytes", static_cast<unsigned long long>(n));
  return static_cast<int64_t>(n);
}

int64_t short_get(const call_args& c) {
  const uint64_t kind = c.a[1], buffer = c.a[2], capacity = c.a[3];
  long_put_last = false;
  if (kind > MAX_KIND) return -EINVAL;
  if (buffer == 0 && capacity > 0) return -EFAULT;
  return static_cast<int64_t>(copy_out(buffer, capacity, CLIP_SHORT_BYTES));
}

}  // namespace

std::string clipboard_text() { return std::string(text, length); }

void clipboard_set_text(const std::string& t) {
  store(t.data(), std::min<uint64_t>(t.size(), CLIP_LONG_BYTES));
  long_put_last = false;
}

void clipboard_reset() {
  length = 0;
  long_put_last = false;
}

void install_clipboard_service() {
  register_call(base::CALL_CLIP_LONG_PUT, long_put);
  register_call(base::CALL_CLIP_LONG_GET, long_get);
  register_service_sub(base::SERVICE_CLIP_PUT, short_put);
  register_service_sub(base::SERVICE_CLIP_GET, short_get);
}

}  // namespace host

// Host calls 1803 and 1804 (the long clipboard) and service sub-functions 10 and 11.
#include "host/clipboard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/utf8.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/service_call.h"
#include "host/services.h"

namespace host {
namespace {

// Both kinds name the one text.
constexpr uint64_t MAX_KIND = base::CLIP_KIND_PUT;

// Not NUL-terminated, and it may hold NUL bytes: only the first length bytes count.
char text[CLIP_LONG_BYTES];
uint64_t length = 0;
// The last clipboard call was a long put: the short put that follows it may belong to it.
bool long_put_last = false;

// Borrowed, not owned: it must stay alive until another desktop or null is set.
clipboard_desktop* desktop = nullptr;
// The desktop's text as the host last handed it or took it.
std::string desktop_known;

// Does no bounds check: each caller must first hold n to CLIP_LONG_BYTES.
void store(const char* data, uint64_t n) {
  memcpy(text, data, n);
  length = n;
}

// Well-formed UTF-8 throughout: the decoder's U+FFFD is only ever the character itself.
bool desktop_can_hold(const char* data, uint64_t n) {
  constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";
  for (uint64_t i = 0; i < n;) {
    const uint64_t packed = base::utf8_decode(data, n, i);
    const uint64_t len = base::utf8_len_of(packed);
    if (data[i] == 0) return false;
    // A length of 3 does not settle it, since an ill-formed stretch can also cover three bytes;
    // only the bytes themselves tell a real U+FFFD from a decoding error.
    if (base::utf8_cp_of(packed) == base::UTF8_REPLACEMENT &&
        (len != 3 || memcmp(data + i, REPLACEMENT, 3) != 0)) {
      return false;
    }
    i += len;
  }
  return true;
}

void hand_to_desktop() {
  if (!desktop || !desktop_can_hold(text, length)) return;
  // Noted before the put, so that the next get finds the same text on the desktop and leaves ours
  // alone. When the text can't be handed over, desktop_known keeps its old value, and the
  // desktop's unchanged older text does not replace the newer one here.
  desktop_known.assign(text, length);
  desktop->put(desktop, desktop_known);
}

// The longest start of t within the long text's bound that ends on a character boundary.
uint64_t cut_length(const std::string& t) {
  uint64_t n = std::min<uint64_t>(t.size(), CLIP_LONG_BYTES);
  // t[n] is the first byte left out; if it continues a character, the cut would split it. A
  // three-byte character at 4094 to 4096 moves the cut from 4096 back to 4094.
  if (n < t.size()) {
    while (n > 0 && base::utf8_is_cont(static_cast<uint8_t>(t[n]))) n--;
  }
  return n;
}

void take_from_desktop() {
  if (!desktop) return;
  const std::string now = desktop->get(desktop);
  // After a reset or a new desktop the known text is empty, so any non-empty desktop text counts
  // as changed, while an empty one leaves the stored text in place.
  if (now == desktop_known) return;
  desktop_known = now;
  store(now.data(), cut_length(now));
  log("clipboard from the desktop %llu bytes", static_cast<unsigned long long>(length));
}

uint64_t copy_out(uint64_t buffer, uint64_t capacity, uint64_t limit) {
  // A 500-byte text read through the short call into a 1000-byte buffer gives 192 bytes. A null
  // buffer gets here only with capacity 0, so nothing is copied.
  const uint64_t n = std::min({length, capacity, limit});
  if (n > 0) memcpy(reinterpret_cast<void*>(buffer), text, n);
  return n;
}

int64_t long_put(const call_args& c) {
  // Cleared before the checks, so a refused call also ends the pairing with a following short put.
  long_put_last = false;
  const auto* data = reinterpret_cast<const char*>(c.a[0]);
  const uint64_t n = c.a[1];
  if (n > CLIP_LONG_BYTES) return -EINVAL;
  if (!data && n > 0) return -EFAULT;
  store(data, n);
  long_put_last = true;
  log("clipboard put %llu bytes", static_cast<unsigned long long>(n));
  hand_to_desktop();
  return static_cast<int64_t>(n);
}

int64_t long_get(const call_args& c) {
  const uint64_t buffer = c.a[0], capacity = c.a[1];
  long_put_last = false;
  if (buffer == 0 && capacity > 0) return -EFAULT;
  take_from_desktop();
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
  // Storing here would cut a 500-byte long text down to its first 192 bytes. A long text of
  // exactly 192 bytes needs no exception, as storing it again changes nothing.
  if (after_long && n == CLIP_SHORT_BYTES && length > CLIP_SHORT_BYTES &&
      memcmp(text, data, CLIP_SHORT_BYTES) == 0) {
    return static_cast<int64_t>(n);
  }
  store(data, n);
  log("clipboard put %llu bytes", static_cast<unsigned long long>(n));
  hand_to_desktop();
  return static_cast<int64_t>(n);
}

int64_t short_get(const call_args& c) {
  const uint64_t kind = c.a[1], buffer = c.a[2], capacity = c.a[3];
  long_put_last = false;
  if (kind > MAX_KIND) return -EINVAL;
  if (buffer == 0 && capacity > 0) return -EFAULT;
  take_from_desktop();
  return static_cast<int64_t>(copy_out(buffer, capacity, CLIP_SHORT_BYTES));
}

}  // namespace

std::string clipboard_text() { return std::string(text, length); }

void clipboard_set_text(const std::string& t) {
  // Goes straight to the store, without handing the text to the desktop.
  store(t.data(), std::min<uint64_t>(t.size(), CLIP_LONG_BYTES));
  long_put_last = false;
}

// The desktop hook stays joined; only the text and what is known of the desktop's are forgotten.
void clipboard_reset() {
  length = 0;
  long_put_last = false;
  desktop_known.clear();
}

void clipboard_set_desktop(clipboard_desktop* d) {
  desktop = d;
  desktop_known.clear();
}

void install_clipboard_service() {
  register_call(base::CALL_CLIP_LONG_PUT, long_put);
  register_call(base::CALL_CLIP_LONG_GET, long_get);
  register_service_sub(base::SERVICE_CLIP_PUT, short_put);
  register_service_sub(base::SERVICE_CLIP_GET, short_get);
}

}  // namespace host

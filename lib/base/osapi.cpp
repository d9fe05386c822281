// Host service call wrappers. The no-clipboard flag and the last shared-buffer descriptor are
// fields of the surface record.
#include "base/osapi.h"

#include "base/linux_calls.h"
#include "base/surface.h"
#include "base/syscall.h"

namespace base {
namespace {

constexpr uint64_t PROT_READ_WRITE = 3;
constexpr uint64_t MAP_PRIVATE_ANON = 0x22;
constexpr uint64_t MAP_SHARED_FILE = 1;
constexpr uint64_t A11Y_BEGIN = 1;

// Clamping runs on the signed values, before the casts, so a negative coordinate is still seen as
// negative.
uint64_t pack(int64_t hi, int64_t lo) {
  return win_pair_pack(
      {static_cast<uint64_t>(clamp_packed(hi)), static_cast<uint64_t>(clamp_packed(lo))});
}

bool bytes_equal(const uint8_t* a, const uint8_t* b, uint64_t n) {
  for (uint64_t i = 0; i < n; i++) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void bytes_copy(uint8_t* dst, const uint8_t* src, uint64_t n) {
  for (uint64_t i = 0; i < n; i++) dst[i] = src[i];
}

}  // namespace

int64_t osapi_setting(uint64_t n) { return sys_trap3(CALL_SETTING, n, 0, 0); }
// Only an answer of exactly 1 counts as on, so an error from the host reads as off.
bool osapi_high_contrast() { return osapi_setting(SETTING_HIGH_CONTRAST) == 1; }

// Begin and end are the chunk call with a null record pointer, told apart by the count word: 1
// begins, 0 ends. A real chunk therefore needs a non-null pointer.
int64_t osapi_a11y_begin() { return sys_trap3(CALL_A11Y, 0, A11Y_BEGIN, 0); }
int64_t osapi_a11y_chunk(const void* records, uint64_t n) {
  return sys_trap3(CALL_A11Y, sys_word(records), n, 0);
}
int64_t osapi_a11y_end() { return sys_trap3(CALL_A11Y, 0, 0, 0); }

int64_t mem_map_anon(uint64_t n) { return sys_trap_mmap(n, PROT_READ_WRITE, MAP_PRIVATE_ANON); }
void mem_unmap(void* address, uint64_t n) { sys_trap3(NR_MUNMAP, sys_word(address), n, 0); }
void osapi_close_fd(int64_t fd) { sys_trap1(NR_CLOSE, static_cast<uint64_t>(fd)); }

void* osapi_shm_create(uint64_t n) {
  if (n == 0) return nullptr;
  const int64_t fd = sys_trap3(NR_MEMFD_CREATE, 0, MEMFD_HOST_FLAGS, 0);
  if (sys_is_error(fd)) return nullptr;
  // A new memfd has length zero, so it must be given its size before the pages are used; touching
  // a mapping past the end of its file raises SIGBUS.
  if (sys_is_error(sys_trap3(NR_FTRUNCATE, static_cast<uint64_t>(fd), n, 0))) {
    osapi_close_fd(fd);
    return nullptr;
  }
  // The mapping is shared so that pixels written through the address land in the descriptor's own
  // memory, which osapi_win_attach can then hand to a window.
  const int64_t address = sys_trap6(NR_MMAP, 0, n, PROT_READ_WRITE, MAP_SHARED_FILE,
                                    static_cast<uint64_t>(fd), 0);
  if (sys_is_error(address) || address == 0) {
    osapi_close_fd(fd);
    return nullptr;
  }
  // Set only on success, so a failed create leaves the earlier descriptor in place. There is one
  // slot: read it before the next create overwrites it.
  surface_get().last_shm_fd = static_cast<uint64_t>(fd);
  return reinterpret_cast<void*>(address);
}

int64_t osapi_shm_last_fd() { return static_cast<int64_t>(surface_get().last_shm_fd); }

bool osapi_win_attach(uint64_t window, int64_t fd) {
  return !sys_is_error(sys_trap3(CALL_WIN_ATTACH, window, static_cast<uint64_t>(fd), 0));
}

int64_t osapi_win_update(uint64_t window, int64_t x, int64_t y, int64_t w, int64_t h) {
  return sys_trap3(CALL_WIN_UPDATE, window, pack(x, y), pack(w, h));
}

bool osapi_win_buffer_used(uint64_t window) {
  return sys_trap3(CALL_WIN_PROP, window, WIN_PROP_OWN_BUFFER, 0) == 1;
}

int64_t osapi_service(uint64_t sub, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return sys_trap6(CALL_SERVICE, sub, a, b, c, d, 0);
}

int64_t osapi_clip_put_kind(uint64_t kind, const void* data, uint64_t n) {
  if (surface_get().no_clipboard) return 0;
  if (n <= CLIP_SHORT_MAX) {
    if (!sys_is_error(osapi_service(SERVICE_CLIP_PUT, kind, sys_word(data), n, 0))) {
      return static_cast<int64_t>(n);
    }
    // The long call is the fallback for a short text and carries no kind.
    return sys_trap3(CALL_CLIP_LONG_PUT, sys_word(data), n, 0);
  }
  const uint64_t m = n < CLIP_LONG_MAX ? n : CLIP_LONG_MAX;
  const int64_t r = sys_trap3(CALL_CLIP_LONG_PUT, sys_word(data), m, 0);
  // Made even when the long call failed. For n = 5000 the long call is offered 4096 bytes and this
  // one 192; the long result wins if it is good.
  const int64_t s = osapi_service(SERVICE_CLIP_PUT, kind, sys_word(data), CLIP_SHORT_MAX, 0);
  if (!sys_is_error(r)) return r;
  // Only the short half can have been stored, and only when the service said so.
  return sys_is_error(s) ? 0 : static_cast<int64_t>(CLIP_SHORT_MAX);
}

int64_t osapi_clip_put(const void* data, uint64_t n) {
  return osapi_clip_put_kind(CLIP_KIND_PUT, data, n);
}

int64_t osapi_clip_get_kind(uint64_t kind, void* buffer, uint64_t capacity) {
  if (surface_get().no_clipboard) return 0;
  const int64_t r = osapi_service(SERVICE_CLIP_GET, kind, sys_word(buffer), capacity, 0);
  if (sys_is_error(r)) {
    // The long clipboard is consulted only for CLIP_KIND_GET; a failure for another kind reads as
    // empty.
    if (kind != CLIP_KIND_GET) return 0;
    const int64_t l = sys_trap3(CALL_CLIP_LONG_GET, sys_word(buffer), capacity, 0);
    return sys_is_error(l) ? 0 : l;
  }
  const auto full = static_cast<int64_t>(CLIP_SHORT_MAX);
  // Fewer than 192 bytes means the short half held the whole text.
  if (r != full) return r;
  if (kind != CLIP_KIND_GET || capacity <= CLIP_SHORT_MAX) return full;
  // A full short half may be the start of a long text: take the long one only when it really
  // continues these 192 bytes.
  uint8_t saved[CLIP_SHORT_MAX];
  auto* out = static_cast<uint8_t*>(buffer);
  // The long call writes into the same buffer, so the short text is set aside first.
  bytes_copy(saved, out, CLIP_SHORT_MAX);
  const int64_t l = sys_trap3(CALL_CLIP_LONG_GET, sys_word(buffer), capacity, 0);
  // The error test comes before the cast, which would turn a negative result into a huge length.
  // With 1000 long bytes, a matching start returns 1000; a different start means another text, and
  // the saved 192 are put back.
  if (!sys_is_error(l) && static_cast<uint64_t>(l) > CLIP_SHORT_MAX &&
      bytes_equal(out, saved, CLIP_SHORT_MAX)) {
    return l;
  }
  bytes_copy(out, saved, CLIP_SHORT_MAX);
  return full;
}

int64_t osapi_clip_get(void* buffer, uint64_t capacity) {
  return osapi_clip_get_kind(CLIP_KIND_GET, buffer, capacity);
}

bool osapi_drag_active() { return osapi_service(SERVICE_DRAG_ACTIVE, 0, 0, 0, 0) == 1; }
int64_t osapi_drag_done() { return osapi_service(SERVICE_DRAG_DONE, 0, 0, 0, 0); }

}  // namespace base

// The event queue's rules; the batch counting is in queue_take.
#include "host/window_events.h"

#include "host/log.h"

namespace host {
namespace {

using enum base::win_event_type;

constexpr uint8_t LONE_ESCAPE = 27;

// Room for n more events; the first refusal of a run is logged, and the run ends with the next
// event that fits.
bool make_room(event_queue& q, uint64_t handle, uint64_t n) {
  // The sum may reach the limit exactly: with 65,535 events queued one more fits, while a key of 3
  // bytes is refused whole.
  if (q.events.size() + n <= WINDOW_MAX_QUEUED) {
    q.dropping = false;
    return true;
  }
  if (!q.dropping) {
    log("window %llu: event queue full, events dropped", static_cast<unsigned long long>(handle));
  }
  q.dropping = true;
  return false;
}

}  // namespace

bool queue_push(event_queue& q, uint64_t handle, uint64_t type, base::win_payload p) {
  const uint64_t payload = base::win_payload_pack(p);
  // Merging comes before the room check, so a full queue still takes the latest pointer position.
  // Only the last event is compared, so a move never jumps over a press queued in between.
  if (type == WIN_EVENT_MOVE && !q.events.empty()) {
    queued_event& last = q.events.back();
    if (last.type == WIN_EVENT_MOVE && base::win_payload_unpack(last.payload).flags == p.flags) {
      last.payload = payload;
      return true;
    }
  }
  if (!make_room(q, handle, 1)) return false;
  q.events.push_back({.type = type, .payload = payload});
  return true;
}

bool queue_push_key(event_queue& q, uint64_t handle, const uint8_t* bytes, uint64_t n) {
  // A key longer than a batch must be refused: queue_take would answer "none" before it every time
  // and never get past it.
  if (n == 0 || n > WINDOW_EVENT_BATCH || !make_room(q, handle, n)) return false;
  for (uint64_t i = 0; i < n; i++) {
    // Only the first byte carries the count, so the fit is tested once, at the key's start.
    q.events.push_back({.type = WIN_EVENT_KEY,
                        .payload = base::win_payload_pack({.a = bytes[i], .b = 0, .flags = 0}),
                        .key_bytes = static_cast<uint8_t>(i == 0 ? n : 0),
                        .ends_batch = n == 1 && bytes[0] == LONE_ESCAPE});
  }
  return true;
}

bool queue_push_raw(event_queue& q, uint64_t handle, const uint8_t* bytes, uint64_t n) {
  if (!make_room(q, handle, n)) return false;
  for (uint64_t i = 0; i < n; i++) {
    q.events.push_back({.type = WIN_EVENT_KEY,
                        .payload = base::win_payload_pack({.a = bytes[i], .b = 0, .flags = 0})});
  }
  return true;
}

void queue_push_closed(event_queue& q) { q.events.push_back({.type = WIN_EVENT_CLOSED}); }

bool queue_take(event_queue& q, queued_event* out) {
  // With 62 handed out, a 3-byte key would make 65, so "none" comes first and the key opens the
  // next batch; after 61 it fits exactly.
  const bool key_overflows =
      !q.events.empty() && q.handed + q.events.front().key_bytes > WINDOW_EVENT_BATCH;
  if (q.none_due || q.events.empty() || key_overflows) {
    q.none_due = false;
    q.handed = 0;
    return false;
  }
  *out = q.events.front();
  q.events.pop_front();
  // The 64th event restarts the count without a "none" in between.
  q.handed = q.handed + 1 == WINDOW_EVENT_BATCH ? 0 : q.handed + 1;
  q.none_due = out->ends_batch;
  return true;
}

}  // namespace host

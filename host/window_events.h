// A window's event queue and the batches call 2103 hands it out in.
//
// The pump takes at most 64 events of a window a turn and, after each window's batch, delivers an
// Escape still waiting for the rest of its sequence. So the queue keeps every key's bytes in one
// batch: the host counts the events handed out since its last "none" or 64th event, answers
// "none" before a key whose bytes would not fit the rest of the batch, and answers "none" once
// after a lone Escape. Raw bytes are queued one event each, outside both rules.
#pragma once

#include <cstdint>
#include <deque>

#include "base/host_calls.h"

namespace host {

// A program that stops taking events while the script goes on must not take the host's memory
// with it: 65,536 events of 24 bytes, 1.5 MiB a window. Past it new events are dropped and logged.
constexpr uint64_t WINDOW_MAX_QUEUED = 65536;
// The pump's batch: events of one window taken in one turn.
constexpr uint64_t WINDOW_EVENT_BATCH = 64;

struct queued_event {
  uint64_t type = 0;
  uint64_t payload = 0;
  uint8_t key_bytes = 0;    // first byte of a key: the key's byte count, which stays in one batch
  bool ends_batch = false;  // a lone Escape
};

struct event_queue {
  std::deque<queued_event> events;
  uint64_t handed = 0;    // since the last "none" or 64th event
  bool none_due = false;  // a lone Escape was handed out last
  bool dropping = false;  // the queue was full at the last push (logged once)
};

// `handle` names the window in the log. False when the queue is full (the event is dropped). A move
// right after a move of the same flags replaces it.
bool queue_push(event_queue& q, uint64_t handle, uint64_t type, base::win_payload p);
// One key's bytes, as one unit: all queued or none.
bool queue_push_key(event_queue& q, uint64_t handle, const uint8_t* bytes, uint64_t n);
// Each byte an event of its own, outside the batch rules.
bool queue_push_raw(event_queue& q, uint64_t handle, const uint8_t* bytes, uint64_t n);
// The close event, the last a window gets: queued even when the queue is full.
void queue_push_closed(event_queue& q);

// The next event of the batch; false for "none".
bool queue_take(event_queue& q, queued_event* out);

}  // namespace host

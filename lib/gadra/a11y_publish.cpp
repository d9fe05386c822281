// Publishing the accessibility records and taking the host's actions on them. The host keeps the
// last upload it received whole; this side keeps a copy of the same records, so that an action
// can be checked against what the consumer saw.
#include "base/osapi.h"
#include "base/str.h"
#include "base/syscall.h"
#include "gadra/a11y.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

// Asking the host about a consumer is a host call; every 4th turn is soon enough for a reader
// that starts up. An unchanged description is rebuilt and hashed every 16th turn all the same,
// so that a change no event announced (a timer, another window's title) still reaches it.
constexpr uint64_t A11Y_POLL_TURNS = 4;
constexpr uint64_t A11Y_REPUBLISH_TURNS = 16;

enum activation_code : uint64_t {
  ACT_BUTTON = 2,
  ACT_CHECKBOX = 3,
  ACT_TILE = 12,
};

struct publish_state {
  bool listening;
  uint64_t hash;  // of the last whole upload; 0: none, the next publish uploads
  uint64_t turn;
  uint64_t next_poll;
  // The records of the last whole upload, as the host holds them.
  a11y_record uploaded[A11Y_MAX_RECORDS];
  uint64_t uploaded_count;
};

publish_state s{};

bool failed(int64_t result) { return base::sys_is_error(result); }

// Every chunk is sent while the host takes them; after a refusal the rest would only add to an
// upload the host drops, but the end still goes out so that the host closes it.
bool upload(const a11y_record* records, uint64_t n) {
  if (failed(base::osapi_a11y_begin())) return false;
  bool whole = true;
  for (uint64_t k = 0; k < n && whole; k += base::A11Y_CHUNK_RECORDS) {
    const uint64_t left = n - k;
    const uint64_t count = left < base::A11Y_CHUNK_RECORDS ? left : base::A11Y_CHUNK_RECORDS;
    whole = !failed(base::osapi_a11y_chunk(&records[k], count));
  }
  const bool ended = !failed(base::osapi_a11y_end());
  return whole && ended;
}

const a11y_record* find_id(const a11y_record* records, uint64_t n, uint64_t id) {
  for (uint64_t k = 0; k < n; k++) {
    const uint8_t* at = records[k].bytes + base::A11Y_ID_OFFSET;
    if ((static_cast<uint64_t>(at[0]) | static_cast<uint64_t>(at[1]) << 8) == id)
      return &records[k];
  }
  return nullptr;
}

bool same_node(const a11y_record* a, const a11y_record* b) {
  if (a->bytes[base::A11Y_ROLE_OFFSET] != b->bytes[base::A11Y_ROLE_OFFSET]) return false;
  for (uint64_t i = 0; i < base::A11Y_NAME_BYTES; i++) {
    if (a->bytes[base::A11Y_NAME_OFFSET + i] != b->bytes[base::A11Y_NAME_OFFSET + i]) return false;
  }
  return true;
}

void widget_action(uint64_t window, uint64_t id) {
  if (id >= widget_count() || widget_get(id, WD_WINDOW) != window) return;
  if (widget_get(id, WD_FLAGS) & WF_INERT) return;
  switch (widget_get(id, WD_KIND)) {
    case KIND_BUTTON:
      damage_widget(id);
      wevent_post_activation(id, ACT_BUTTON, 0, window);
      return;
    case KIND_TILE:
      damage_widget(id);
      wevent_post_activation(id, ACT_TILE, 0, window);
      return;
    case KIND_CHECKBOX: {
      const uint64_t value = widget_get(id, WD_VALUE) ? 0 : 1;
      widget_set(id, WD_VALUE, value);
      damage_widget(id);
      wevent_post_activation(id, ACT_CHECKBOX, value, window);
      return;
    }
    default:
      return;
  }
}

// Node indices hold only until the form layer rebuilds its scene, and the consumer saw the last
// upload, which may be many turns old: the id is acted on only while it still names the node the
// consumer saw. Otherwise the press would land on another row or app; the consumer is shown the
// scene as it is now instead.
void node_action(uint64_t id) {
  a11y_act_hook* hook = a11y_act_hook_cell();
  if (!hook) return;
  const a11y_record* seen = find_id(s.uploaded, s.uploaded_count, id);
  const a11y_record* now = find_id(a11y_records(), a11y_build(), id);
  if (seen && now && same_node(seen, now)) {
    hook->act(id, hook);
    return;
  }
  if (s.listening) a11y_publish();
}

}  // namespace

uint64_t a11y_publish() {
  if (!s.listening) return 0;
  const uint64_t n = a11y_build();
  const uint64_t hash = a11y_hash(n);
  if (hash == s.hash) return n;
  // The hash stays that of the last whole upload unless this one is whole too, so a refused
  // upload is offered again at the next publish even when nothing changes.
  if (!upload(a11y_records(), n)) return 0;
  s.hash = hash;
  base::mem_copy(s.uploaded, a11y_records(), n * sizeof(a11y_record));
  s.uploaded_count = n;
  return n;
}

void a11y_tick(bool activity) {
  s.turn++;
  if (s.turn >= s.next_poll) {
    s.next_poll = s.turn + A11Y_POLL_TURNS;
    const bool listening = base::osapi_setting(base::SETTING_A11Y_CONSUMER) == 1;
    if (listening != s.listening) {
      s.listening = listening;
      // A consumer that comes back may have lost the description: upload even when unchanged.
      s.hash = 0;
    }
  }
  if (s.listening && (activity || s.turn % A11Y_REPUBLISH_TURNS == 0)) a11y_publish();
}

void a11y_action(uint64_t window, uint64_t id) {
  if (id < base::A11Y_NODE_ID_FIRST) {
    widget_action(window, id);
  } else {
    node_action(id);
  }
}

void a11y_publish_forget_for_tests() { s = publish_state{}; }

}  // namespace gadra

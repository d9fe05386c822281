/*
 * Lets several form windows take turns in one working context. The instance in use lives in the
 * record form_ctx() returns, and the slot table holds parked copies; inst_switch and inst_add save
 * the current record before another takes its place. Frame state travels inside the record, so it
 * is captured before the copy out and restored after the copy in. The app's hooks are kept apart
 * from the record and run only while the current instance is the one they are bound to.
 */
#include "tarn/form/form_instance.h"

#include <cstring>

#include "base/page_alloc.h"

namespace tarn {
namespace {

struct instance_state {
  // Instance 0 counts from the start but has no slot until its first save.
  uint64_t count = 1;
  uint64_t current = 0;
  form_context* slots[INST_MAX] = {};
};

struct hook_state {
  uint64_t instance = INST_NO_HOOK;
  form_event_hook_slot event = {nullptr, 0};
  const form_app_paint_hook* paint = nullptr;
};

instance_state instances;
hook_state hooks;

// The frame words of an instance that has not opened its window yet.
frame_state no_window() {
  frame_state s{};
  s.window = ~uint64_t{0};
  s.canvas = ~uint64_t{0};
  return s;
}

bool hooked() { return instances.current == hooks.instance; }

}  // namespace

form_context* inst_context() { return &form_ctx(); }
uint64_t inst_slot_size() { return sizeof(form_context); }

void inst_copy_words(void* destination, const void* source, uint64_t bytes) {
  // Rounds up to whole words: 20 bytes copy 3 words, 24 bytes, so both buffers must reach that
  // far.
  const uint64_t words = (bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t);
  std::memcpy(destination, source, words * sizeof(uint64_t));
}

form_context* inst_slot(uint64_t n) {
  if (n >= INST_MAX) return nullptr;
  // A reference into the table, so the allocation below is remembered and later calls return the
  // same slot.
  form_context*& slot = instances.slots[n];
  if (!slot) slot = static_cast<form_context*>(base::page_alloc(inst_slot_size()));
  return slot;
}

bool inst_save() {
  form_context* slot = inst_slot(instances.current);
  if (!slot) return false;
  // Must come before the copy, which carries saved_frame into the slot along with the rest of the
  // context.
  frame_save_state(&form_ctx().saved_frame);
  inst_copy_words(slot, inst_context(), inst_slot_size());
  return true;
}

void inst_load(uint64_t n) {
  // Slot n must already exist; inst_switch checks that first. The frame is restored from the
  // record just copied in, so the order matters.
  inst_copy_words(inst_context(), instances.slots[n], inst_slot_size());
  frame_load_state(&form_ctx().saved_frame);
}

uint64_t inst_count() { return instances.count; }
uint64_t inst_current() { return instances.current; }
bool inst_has_slot(uint64_t n) { return n < INST_MAX && instances.slots[n] != nullptr; }

bool inst_switch(uint64_t n) {
  if (n >= instances.count) return false;
  if (n == instances.current) return true;
  if (!inst_save()) return false;
  if (!inst_has_slot(n)) return false;
  inst_load(n);
  instances.current = n;
  return true;
}

uint64_t inst_add() {
  const uint64_t n = instances.count;
  if (n >= INST_MAX) return FORM_NONE;
  // Both slots first, so that a refused allocation leaves the current instance in the record.
  if (!inst_slot(n) || !inst_save()) return FORM_NONE;
  // The old context is in its slot by now, so the record can be overwritten.
  form_ctx() = form_context{};
  form_defaults();
  const frame_state fresh = no_window();
  frame_load_state(&fresh);
  instances.count = n + 1;
  instances.current = n;
  return n;
}

uint64_t inst_hook_instance() { return hooks.instance; }
void inst_set_hook_instance(uint64_t n) { hooks.instance = n; }
form_event_hook_slot* form_event_hook_cell() { return &hooks.event; }
const form_app_paint_hook** form_paint_hook_cell() { return &hooks.paint; }
void form_set_event_hook(const form_app_event_hook* cell) { hooks.event.cell = cell; }
void form_set_paint_hook(const form_app_paint_hook* cell) { hooks.paint = cell; }
void form_hook_nop(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, const form_app_event_hook*) {}
void form_hook_nop(const form_app_paint_hook*) {}

void form_instance_paint_hook() {
  if (hooked() && hooks.paint) hooks.paint->paint(hooks.paint);
}

bool form_instance_event_hook(const form_event* ev) {
  // A hook instance without a hook installed sees nothing and swallows nothing.
  if (!hooked() || !hooks.event.cell) return false;
  // Cleared for each event, so that a hook which swallowed the last one does not drop this one
  // too. The hook sets the word through form_event_hook_cell.
  hooks.event.swallow = 0;
  hooks.event.cell->on_event(ev->kind, ev->x, ev->y, ev->flags, ev->key, hooks.event.cell);
  return hooks.event.swallow != 0;
}

void inst_set_count_for_tests(uint64_t n) {
  if (n != 0) {
    instances.count = n;
    return;
  }
  // The slots are freed before the state is reset, since the reset drops the only pointers to
  // them.
  for (form_context*& slot : instances.slots) {
    if (slot) base::page_free(slot, inst_slot_size());
    slot = nullptr;
  }
  instances = instance_state{};
  hooks = hook_state{};
}

}  // namespace tarn

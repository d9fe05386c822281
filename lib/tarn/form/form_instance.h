// Form instances and the app's hook cells. One program can serve up to INST_MAX form windows:
// the instance in use has its context in the fixed record, the others are parked in slots from
// the page allocator, and a switch copies the record out and another one in, frame state and
// all. Only instance 0 exists until an app adds one.
//
// The hooks let an app watch the form layer: the event hook sees every event before it is
// routed and may swallow it; the paint hook draws after the scene and before the overlays. Both
// are called only while the current instance is the hook instance, which is none at the start.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"
#include "tarn/form/frame.h"

namespace tarn {

// Instances one program can keep: each parked one costs a slot of the whole context.
constexpr uint64_t INST_MAX = 8;
// The hook instance that is no instance: no hook is ever called.
constexpr uint64_t INST_NO_HOOK = ~uint64_t{0};

// Switching copies whole words.
static_assert(sizeof(form_context) % sizeof(uint64_t) == 0);

// The app's event hook, called through its cell with the event's words and the cell's address.
struct form_app_event_hook {
  void (*on_event)(uint64_t kind, uint64_t x, uint64_t y, uint64_t flags, uint64_t key,
                   const form_app_event_hook* cell);
};
// The app's paint hook, called through its cell with the cell's address.
struct form_app_paint_hook {
  void (*paint)(const form_app_paint_hook* cell);
};

// The event hook's cell and the word after it: a hook that sets `swallow` drops the event.
struct form_event_hook_slot {
  const form_app_event_hook* cell;
  uint64_t swallow;
};

form_context* inst_context();
uint64_t inst_slot_size();
// Whole 8-byte words from the start while the offset is below bytes.
void inst_copy_words(void* destination, const void* source, uint64_t bytes);
// Instance n's slot, allocated the first time it is asked for; null when n is not below
// INST_MAX or the allocation fails.
form_context* inst_slot(uint64_t n);
// The current instance's context with its frame state into its slot: false when the slot
// cannot be had.
bool inst_save();
// Slot n into the context and its frame state back into the frame, which re-binds the canvas.
void inst_load(uint64_t n);

uint64_t inst_count();
uint64_t inst_current();
// Whether instance n was ever parked, so that a switch could bring it back.
bool inst_has_slot(uint64_t n);
// True when instance n is current afterwards. The current instance is saved before a switch
// away, even one that then fails because instance n has no slot.
bool inst_switch(uint64_t n);
// A new instance with a fresh context (the form layer's defaults, no window), current and with
// its slot; the caller opens its window and switches back. FORM_NONE when INST_MAX instances
// exist or no slot can be had, the current instance unchanged.
uint64_t inst_add();

uint64_t inst_hook_instance();
void inst_set_hook_instance(uint64_t n);
form_event_hook_slot* form_event_hook_cell();
const form_app_paint_hook** form_paint_hook_cell();
// Null takes a hook away.
void form_set_event_hook(const form_app_event_hook* cell);
void form_set_paint_hook(const form_app_paint_hook* cell);
// A hook that does nothing, for either cell: a bound cell that watches nothing.
void form_hook_nop(uint64_t kind, uint64_t x, uint64_t y, uint64_t flags, uint64_t key,
                   const form_app_event_hook* cell);
void form_hook_nop(const form_app_paint_hook* cell);

// The app's paint hook, after the scene and before the overlays, when the current instance is
// the hook's.
void form_instance_paint_hook();
// The app's event hook, before the step routes the event, when the current instance is the
// hook's: true when the hook swallowed it (no routing, no activation check).
bool form_instance_event_hook(const form_event* ev);

// Tests only: the instance count as if instances had been added (none gets a slot); 0 puts
// back the start: one instance, current 0, no slots, no hook instance and no hooks.
void inst_set_count_for_tests(uint64_t n);

}  // namespace tarn

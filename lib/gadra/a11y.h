// The accessibility export: the windows and widgets described to the host's accessibility service
// as an array of fixed records (base/host_calls.h has their layout), followed by the records a
// fill hook adds, uploaded in chunks only while a consumer listens and only when their hash
// changed; and the host's actions on those records.
//
// Nothing is exported past A11Y_MAX_RECORDS: later widgets and hook records are left out.
#pragma once

#include <cstdint>

#include "base/host_calls.h"
#include "gadra/tables.h"

namespace gadra {

// The name field of an accessibility record: 39 bytes of UTF-8 and a NUL.
constexpr uint64_t A11Y_NAME_BYTES = base::A11Y_NAME_BYTES;
// One record per widget row fits; the windows and the hook's records share that room with them.
constexpr uint64_t A11Y_MAX_RECORDS = MAXWD;
// Overrides of names and of descriptions, each a table of (widget, text) pairs. Nothing in the
// system sets one; a full table takes no more.
constexpr uint64_t A11Y_MAX_OVERRIDES = 32;

// The bytes travel to the host as they are; the alignment lets the hash read them as words.
struct alignas(8) a11y_record {
  uint8_t bytes[base::A11Y_RECORD_BYTES];
};

// The form layer's hooks, each called with its cell's address last. fill writes records from
// next (room of them, zeroed) and answers how many, held to room; act takes the host's action on an id from
// base::A11Y_NODE_ID_FIRST.
struct a11y_fill_hook {
  uint64_t (*fill)(a11y_record* next, uint64_t count, uint64_t room, a11y_fill_hook* cell);
};
struct a11y_act_hook {
  void (*act)(uint64_t id, a11y_act_hook* cell);
};

enum a11y_override_table : uint64_t { A11Y_NAMES = 0, A11Y_DESCRIPTIONS = 1 };

// ---- the tables the export reads ----

// Stores the title up to its NUL, cut to whole UTF-8 sequences within A11Y_NAME_BYTES - 1 bytes;
// null stores the empty title. Ignored for a window past the table.
void a11y_set_window_title(uint64_t window, const char* title);
// The stored title, NUL-terminated in its A11Y_NAME_BYTES; "" for a window past the table.
const char* a11y_window_title(uint64_t window);

// Either may be null (no hook).
void a11y_set_hooks(a11y_fill_hook* fill, a11y_act_hook* act);
a11y_fill_hook* a11y_fill_hook_cell();
a11y_act_hook* a11y_act_hook_cell();

// The widget's override text in that table, or null.
const char* a11y_find_override(uint64_t table, uint64_t widget);

// ---- records ----

// 0 for a widget that is not exported (cards, charts, canvases, image views, unknown kinds).
uint64_t a11y_role_of(uint64_t widget);
// The same for a widget of that kind and those flags.
uint64_t a11y_role_for(uint64_t kind, uint64_t flags);
// n bytes: the text up to its first NUL, tab or newline, cut to whole UTF-8 sequences within
// n - 1 bytes, then zeros; a null text gives n zeros. Byte n - 1 is always 0.
void a11y_copy_field(uint8_t* field, const char* text, uint64_t n);
void a11y_clear_record(a11y_record* record);

// The records afresh: the open windows in index order, the exported widgets of open windows in
// creation order, then the fill hook's. Answers their count.
uint64_t a11y_build();
// The records of the last build.
const a11y_record* a11y_records();
// 64-bit FNV-1a over the first n records read as little-endian words, XOR n.
uint64_t a11y_hash(uint64_t n);

// ---- publishing and actions ----

// While a consumer listens: builds and, when the hash differs from the last whole upload's,
// uploads. Answers the records uploaded or, unchanged, their count; 0 when no one listens or the
// host refused a part of the upload (then everything is offered again at the next publish).
uint64_t a11y_publish();
// Once per pump turn, told whether anything happened: asks the host every 4th turn whether a
// consumer listens and publishes on a turn with activity or every 16th.
void a11y_tick(bool activity);
// A host action on the record of that id in the window: widget ids press buttons and tiles and
// toggle checkboxes; node ids go to the act hook while the node is the one the consumer saw.
void a11y_action(uint64_t window, uint64_t id);

// Tests only: the widget's pair in that table replaced or added; ignored when the table is full.
void a11y_set_override_for_tests(uint64_t table, uint64_t widget, const char* text);
// Tests only: every title, override, hook and publishing state back at its start.
void a11y_forget_for_tests();
// Tests only: the publishing state alone (part of a11y_forget_for_tests).
void a11y_publish_forget_for_tests();

}  // namespace gadra

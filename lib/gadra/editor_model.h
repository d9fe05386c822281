// The multi-line editor's text model: per-editor state words, the line table, character stepping
// in UTF-8, the selection, undo snapshots, loading and joining the text, and the edit primitives
// that keys, highlighting and painting build on.
//
// One implementation serves two table sets: the classic widget library's editors (the `editor_*`
// entries at the end, on the classic set) and the form layer's copy, which brings its own tables
// and policy. Every shared operation takes the set first; a set is the tables it works on and the
// policy that says how wide its state rows are and where its visible rows and columns come from.
//
// Line blocks come from a pool per table set that carves them from larger mappings and takes
// freed blocks back for reuse, so reloading or retyping does not grow the process; snapshot
// blocks are one mapping each and a replaced one is given back.
//
// An editor that was never loaded holds no line (line count 0); the operations that need a line
// do nothing for it.
#pragma once

#include <cstdint>

namespace gadra {

// ---- sizes ----

constexpr uint64_t EDITOR_COUNT = 2;  // editors 0 and 1 in each table set
// Rows per editor. A line insert that would bring the count to this is refused, so 9,999 lines
// are usable and the last row stays free.
constexpr uint64_t EDITOR_MAX_LINES = 10000;
constexpr uint64_t EDITOR_MAX_SNAPSHOTS = 16;
// Line block capacities are multiples of this; snapshot blocks of a page, with room for this
// much beyond the joined text.
constexpr uint64_t EDITOR_LINE_STEP = 64;
constexpr uint64_t EDITOR_SNAPSHOT_STEP = 4096;
constexpr uint64_t EDITOR_SNAPSHOT_SLACK = 16;
// The copy and paste buffer of a table set: a copy fills up to all of it, a paste one byte less.
constexpr uint64_t EDITOR_CLIP_BYTES = 65536;

// The words of a state row. Words 11..13 are settings the owner writes; nothing here does.
enum editor_word : uint64_t {
  ED_LINE_COUNT = 0,
  ED_CURSOR_LINE = 1,
  ED_CURSOR_COLUMN = 2,  // a byte offset on a character boundary
  ED_ANCHOR_LINE = 3,
  ED_ANCHOR_COLUMN = 4,
  ED_FIRST_LINE = 5,    // first visible line
  ED_FIRST_COLUMN = 6,  // first visible column, in characters
  ED_MODIFIED = 7,      // 1 after any edit; nothing here clears it
  ED_STICKY = 8,        // sticky column of vertical motion in characters; EDITOR_NO_STICKY = none
  ED_SNAPSHOTS = 9,     // C: snapshots held, 0..16
  ED_UNDO_POSITION = 10,  // P: where the next snapshot goes, 0..16
  ED_TAB_WIDTH = 11,      // 0 or above 8 means 4
  ED_SYNTAX = 12,         // 0 none, 1 the system's language, 2 shell, 255 no gutter and no colours
  ED_READ_ONLY = 13,
  ED_CR_FLAG = 14,  // the last load met a line that ended in a carriage return
};
constexpr uint64_t EDITOR_STATE_WORDS = 15;  // the classic row
// The widest row a table set may have: the form copy adds its visible rows and columns.
constexpr uint64_t EDITOR_STATE_MAX_WORDS = 17;
constexpr uint64_t EDITOR_NO_STICKY = ~uint64_t{0};

enum editor_line_word : uint64_t {
  EL_TEXT = 0,      // address of the block; 0 for a line that never held a byte
  EL_LENGTH = 1,    // bytes, without line break or NUL
  EL_CAPACITY = 2,  // 0 or a multiple of EDITOR_LINE_STEP
};
constexpr uint64_t EDITOR_LINE_WORDS = 3;

enum editor_undo_word : uint64_t {
  EU_TEXT = 0,
  EU_LENGTH = 1,
  EU_CAPACITY = 2,  // a multiple of EDITOR_SNAPSHOT_STEP
  EU_CURSOR_LINE = 3,
  EU_CURSOR_COLUMN = 4,
};
constexpr uint64_t EDITOR_UNDO_WORDS = 5;

// Positions travel packed as line << 32 | byte column.
inline uint64_t editor_pack(uint64_t line, uint64_t column) { return line << 32 | column; }
inline uint64_t editor_pos_line(uint64_t pos) { return pos >> 32; }
inline uint64_t editor_pos_column(uint64_t pos) { return pos & 0xFFFFFFFFu; }

// ---- table sets ----

// Blocks up to this size are carved from slabs and kept on free lists by 64-byte class; larger
// ones are a mapping each, given back when freed.
constexpr uint64_t EDITOR_SMALL_BLOCK_MAX = 4096;
constexpr uint64_t EDITOR_BLOCK_CLASSES = EDITOR_SMALL_BLOCK_MAX / EDITOR_LINE_STEP;
// Two slabs hold a full load of short lines; a slab's pages become resident only when carved.
constexpr uint64_t EDITOR_SLAB_BYTES = 1 << 20;

struct editor_block_pool {
  void* free[EDITOR_BLOCK_CLASSES];  // class k holds blocks of (k + 1) x 64 bytes
  uint8_t* carve;                    // the unused rest of the newest slab
  uint64_t carve_left;
  void* slabs;        // every slab, chained through its first word
  uint64_t mappings;  // slabs and large blocks held now
};

struct editor_tables {
  uint64_t state[EDITOR_COUNT][EDITOR_STATE_MAX_WORDS];
  uint64_t lines[EDITOR_COUNT][EDITOR_MAX_LINES][EDITOR_LINE_WORDS];
  uint64_t undo[EDITOR_COUNT][EDITOR_MAX_SNAPSHOTS][EDITOR_UNDO_WORDS];
  uint8_t* clip;  // the set's copy and paste buffer of EDITOR_CLIP_BYTES, mapped at the first use
  editor_block_pool pool;
};

struct editor_set;
// The rows and columns of editor e in view, for scrolling the cursor into view; false when the
// set cannot scroll that editor now.
using editor_view_fn = bool (*)(const editor_set& s, uint64_t e, uint64_t* rows,
                                uint64_t* columns);

struct editor_policy {
  uint64_t state_words;  // words of a state row its accessors reach
  editor_view_fn view;   // none: the set never scrolls
};

struct editor_set {
  editor_tables* tables;
  const editor_policy* policy;
};

// Gives back every mapping of the set (line blocks, slabs, snapshots, clip buffer) and zeroes
// its tables: both editors as at program start.
void editor_tables_release(const editor_set& s);
uint64_t editor_pool_mappings(const editor_set& s);

// ---- the shared operations ----

// Reads give 0 and writes do nothing out of bounds (editor, word, row, entry).
uint64_t editor_state_get(const editor_set& s, uint64_t e, uint64_t w);
void editor_state_set(const editor_set& s, uint64_t e, uint64_t w, uint64_t v);
uint64_t editor_line_get(const editor_set& s, uint64_t e, uint64_t n, uint64_t w);
void editor_line_set(const editor_set& s, uint64_t e, uint64_t n, uint64_t w, uint64_t v);
uint64_t editor_undo_get(const editor_set& s, uint64_t e, uint64_t n, uint64_t w);
void editor_undo_set(const editor_set& s, uint64_t e, uint64_t n, uint64_t w, uint64_t v);

// Line storage. A failed reserve or insert leaves the line as it was.
bool editor_line_reserve(const editor_set& s, uint64_t e, uint64_t n, uint64_t size);
bool editor_line_insert(const editor_set& s, uint64_t e, uint64_t n);
void editor_line_remove(const editor_set& s, uint64_t e, uint64_t n);
bool editor_insert_bytes(const editor_set& s, uint64_t e, uint64_t n, uint64_t column,
                         const uint8_t* bytes, uint64_t count);
void editor_delete_bytes(const editor_set& s, uint64_t e, uint64_t n, uint64_t column,
                         uint64_t count);

// Characters: a character starts at every byte that is no continuation byte (0x80..0xBF).
uint64_t editor_prev_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t column);
uint64_t editor_next_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t column);
uint64_t editor_chars_before(const editor_set& s, uint64_t e, uint64_t n, uint64_t k);
uint64_t editor_byte_of_char(const editor_set& s, uint64_t e, uint64_t n, uint64_t k);

bool editor_has_selection(const editor_set& s, uint64_t e);
void editor_collapse_selection(const editor_set& s, uint64_t e);
uint64_t editor_selection_start(const editor_set& s, uint64_t e);
uint64_t editor_selection_end(const editor_set& s, uint64_t e);
// False when nothing is selected, or when the joined line cannot get its block (then nothing
// changed).
bool editor_delete_selection(const editor_set& s, uint64_t e);

uint64_t editor_text_size(const editor_set& s, uint64_t e);
uint64_t editor_join_text(const editor_set& s, uint64_t e, uint8_t* buffer, uint64_t capacity);

void editor_snapshot(const editor_set& s, uint64_t e);
void editor_restore(const editor_set& s, uint64_t e, uint64_t n);
// The undo and redo steps of the keys; true when a snapshot was restored.
bool editor_undo(const editor_set& s, uint64_t e);
bool editor_redo(const editor_set& s, uint64_t e);
// Whether typing this byte takes a snapshot first. Any byte that is no word character does; a
// word character continues the undo step of the word being typed, unless text is selected, no
// snapshot is held yet, or it follows an undo (the redo side would otherwise swallow it).
bool editor_typed_takes_snapshot(const editor_set& s, uint64_t e, uint64_t byte);

// Replaces the whole text; returns the bytes of `text` taken. Less than `length` when the line
// table filled up or a line could not get its block: the text from there on is not in the
// editor (the undo list and the settings are kept).
uint64_t editor_load(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length);
void editor_insert_text(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length);
// True when a line was added.
bool editor_split_line(const editor_set& s, uint64_t e);
void editor_join_line(const editor_set& s, uint64_t e, uint64_t n);

void editor_clamp_cursor(const editor_set& s, uint64_t e);
uint64_t editor_indent_width(const editor_set& s, uint64_t e, uint64_t n);
bool editor_is_word_char(uint64_t byte);
void editor_scroll_to_cursor(const editor_set& s, uint64_t e);

// ---- the classic editors ----

const editor_set& editor_classic();

// The widget that shows editor e (0, the first widget, until the owner sets it).
uint64_t editor_widget_get(uint64_t e);
void editor_widget_set(uint64_t e, uint64_t widget);
// The classic set's source of visible rows and columns; until one is set, scrolling does nothing.
void editor_set_classic_view(editor_view_fn view);

uint64_t editor_state_get(uint64_t e, uint64_t w);
void editor_state_set(uint64_t e, uint64_t w, uint64_t v);
uint64_t editor_line_get(uint64_t e, uint64_t n, uint64_t w);
void editor_line_set(uint64_t e, uint64_t n, uint64_t w, uint64_t v);
uint64_t editor_undo_get(uint64_t e, uint64_t n, uint64_t w);
void editor_undo_set(uint64_t e, uint64_t n, uint64_t w, uint64_t v);
bool editor_line_reserve(uint64_t e, uint64_t n, uint64_t size);
bool editor_line_insert(uint64_t e, uint64_t n);
void editor_line_remove(uint64_t e, uint64_t n);
bool editor_insert_bytes(uint64_t e, uint64_t n, uint64_t column, const uint8_t* bytes,
                         uint64_t count);
void editor_delete_bytes(uint64_t e, uint64_t n, uint64_t column, uint64_t count);
uint64_t editor_prev_char(uint64_t e, uint64_t n, uint64_t column);
uint64_t editor_next_char(uint64_t e, uint64_t n, uint64_t column);
uint64_t editor_chars_before(uint64_t e, uint64_t n, uint64_t k);
uint64_t editor_byte_of_char(uint64_t e, uint64_t n, uint64_t k);
bool editor_has_selection(uint64_t e);
void editor_collapse_selection(uint64_t e);
uint64_t editor_selection_start(uint64_t e);
uint64_t editor_selection_end(uint64_t e);
bool editor_delete_selection(uint64_t e);
uint64_t editor_text_size(uint64_t e);
uint64_t editor_join_text(uint64_t e, uint8_t* buffer, uint64_t capacity);
void editor_snapshot(uint64_t e);
void editor_restore(uint64_t e, uint64_t n);
uint64_t editor_load(uint64_t e, const uint8_t* text, uint64_t length);
void editor_insert_text(uint64_t e, const uint8_t* text, uint64_t length);
bool editor_split_line(uint64_t e);
void editor_join_line(uint64_t e, uint64_t n);
void editor_clamp_cursor(uint64_t e);
uint64_t editor_indent_width(uint64_t e, uint64_t n);
void editor_scroll_to_cursor(uint64_t e);

// Tests only: both classic editors given back and as at program start, no view source.
void editor_forget_for_tests();

}  // namespace gadra

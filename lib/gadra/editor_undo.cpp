// Undo snapshots of the editor model: taking one (the oldest dropped when the list is full),
// restoring one, the undo and redo steps, and the rule for when a typed byte takes one.
//
// C (ED_SNAPSHOTS) entries are held and P (ED_UNDO_POSITION) is where the next one goes; editing
// leaves P = C, undo moves P back and redo forward. Each entry owns one mapping of a page
// multiple; a block too small for the next snapshot is replaced and given back.
#include "gadra/editor_model.h"
#include "gadra/editor_store.h"

namespace gadra {
namespace {

constexpr uint64_t LAST_ENTRY = EDITOR_MAX_SNAPSHOTS - 1;

uint64_t* entry(const editor_set& s, uint64_t e, uint64_t n) { return s.tables->undo[e][n]; }

// Entries 1.. move down one and the dropped block serves the new last entry. The count follows
// the position: the last entry holds no snapshot until the next one is taken into it.
void drop_oldest(const editor_set& s, uint64_t e) {
  uint64_t oldest[EDITOR_UNDO_WORDS];
  for (uint64_t k = 0; k < EDITOR_UNDO_WORDS; k++) oldest[k] = entry(s, e, 0)[k];
  for (uint64_t n = 0; n < LAST_ENTRY; n++) {
    for (uint64_t k = 0; k < EDITOR_UNDO_WORDS; k++) entry(s, e, n)[k] = entry(s, e, n + 1)[k];
  }
  uint64_t* last = entry(s, e, LAST_ENTRY);
  for (uint64_t k = 0; k < EDITOR_UNDO_WORDS; k++) last[k] = 0;
  last[EU_TEXT] = oldest[EU_TEXT];
  last[EU_CAPACITY] = oldest[EU_CAPACITY];
  uint64_t* w = editor_words(s, e);
  w[ED_UNDO_POSITION] = w[ED_SNAPSHOTS] = LAST_ENTRY;
}

// False when no block could be had: the held snapshots stay, less the redo side.
bool take_snapshot(const editor_set& s, uint64_t e) {
  uint64_t* w = editor_words(s, e);
  if (w[ED_UNDO_POSITION] > EDITOR_MAX_SNAPSHOTS) w[ED_UNDO_POSITION] = EDITOR_MAX_SNAPSHOTS;
  w[ED_SNAPSHOTS] = w[ED_UNDO_POSITION];
  if (w[ED_UNDO_POSITION] >= EDITOR_MAX_SNAPSHOTS) drop_oldest(s, e);
  uint64_t* slot = entry(s, e, w[ED_UNDO_POSITION]);
  const uint64_t need = editor_text_size(s, e) + EDITOR_SNAPSHOT_SLACK;
  if (slot[EU_CAPACITY] < need) {
    const uint64_t capacity =
        (need + EDITOR_SNAPSHOT_STEP - 1) / EDITOR_SNAPSHOT_STEP * EDITOR_SNAPSHOT_STEP;
    uint8_t* block = editor_map(capacity);
    if (block == nullptr) return false;
    editor_unmap(reinterpret_cast<uint8_t*>(slot[EU_TEXT]), slot[EU_CAPACITY]);
    slot[EU_TEXT] = reinterpret_cast<uint64_t>(block);
    slot[EU_CAPACITY] = capacity;
  }
  slot[EU_LENGTH] =
      editor_join_text(s, e, reinterpret_cast<uint8_t*>(slot[EU_TEXT]), slot[EU_CAPACITY]);
  slot[EU_CURSOR_LINE] = w[ED_CURSOR_LINE];
  slot[EU_CURSOR_COLUMN] = w[ED_CURSOR_COLUMN];
  w[ED_UNDO_POSITION]++;
  w[ED_SNAPSHOTS] = w[ED_UNDO_POSITION];
  return true;
}

}  // namespace

void editor_snapshot(const editor_set& s, uint64_t e) {
  if (e < EDITOR_COUNT) take_snapshot(s, e);
}

void editor_restore(const editor_set& s, uint64_t e, uint64_t n) {
  if (e >= EDITOR_COUNT || n >= EDITOR_MAX_SNAPSHOTS) return;
  const uint64_t* slot = entry(s, e, n);
  editor_load_lines(s, e, reinterpret_cast<const uint8_t*>(slot[EU_TEXT]), slot[EU_LENGTH], false);
  uint64_t* w = editor_words(s, e);
  w[ED_CURSOR_LINE] = slot[EU_CURSOR_LINE];
  w[ED_CURSOR_COLUMN] = slot[EU_CURSOR_COLUMN];
  editor_clamp_cursor(s, e);
  editor_collapse_selection(s, e);
  editor_scroll_to_cursor(s, e);
}

// At the end of the list the current text is kept first, so that redo can come back to it; when
// it cannot be kept, undo still goes back one step.
bool editor_undo(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return false;
  uint64_t* w = editor_words(s, e);
  if (w[ED_UNDO_POSITION] == 0) return false;
  if (w[ED_UNDO_POSITION] == w[ED_SNAPSHOTS] && take_snapshot(s, e)) w[ED_UNDO_POSITION]--;
  if (w[ED_UNDO_POSITION] == 0) return false;
  w[ED_UNDO_POSITION]--;
  editor_restore(s, e, w[ED_UNDO_POSITION]);
  w[ED_MODIFIED] = 1;
  return true;
}

bool editor_redo(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return false;
  uint64_t* w = editor_words(s, e);
  if (w[ED_UNDO_POSITION] + 1 >= w[ED_SNAPSHOTS]) return false;
  w[ED_UNDO_POSITION]++;
  editor_restore(s, e, w[ED_UNDO_POSITION]);
  w[ED_MODIFIED] = 1;
  return true;
}

bool editor_typed_takes_snapshot(const editor_set& s, uint64_t e, uint64_t byte) {
  if (e >= EDITOR_COUNT) return false;
  if (!editor_is_word_char(byte)) return true;
  if (editor_has_selection(s, e)) return false;
  const uint64_t* w = editor_words(s, e);
  return w[ED_SNAPSHOTS] == 0 || w[ED_UNDO_POSITION] < w[ED_SNAPSHOTS];
}

}  // namespace gadra

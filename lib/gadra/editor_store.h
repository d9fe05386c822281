// The editor model's storage, shared by its own files only: direct access to the rows of a table
// set, and the line block pool. Pool blocks of up to EDITOR_SMALL_BLOCK_MAX bytes are carved from
// slabs and reused through free lists by size class, larger ones are a mapping each. Nothing is
// given back to the system until the set is released, except large blocks, which are unmapped
// when freed.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

// The row words of line n, n below EDITOR_MAX_LINES and e below EDITOR_COUNT (callers check).
inline uint64_t* editor_row(const editor_set& s, uint64_t e, uint64_t n) {
  return s.tables->lines[e][n];
}
inline uint8_t* editor_row_text(const editor_set& s, uint64_t e, uint64_t n) {
  return reinterpret_cast<uint8_t*>(s.tables->lines[e][n][EL_TEXT]);
}
inline uint64_t* editor_words(const editor_set& s, uint64_t e) { return s.tables->state[e]; }
// The line count as far as the table reaches (the count word is the owner's to write too).
inline uint64_t editor_lines_of(const editor_set& s, uint64_t e) {
  const uint64_t count = s.tables->state[e][ED_LINE_COUNT];
  return count < EDITOR_MAX_LINES ? count : EDITOR_MAX_LINES;
}

// Removes n lines from `first` on (fewer when the text ends before).
void editor_remove_lines(const editor_set& s, uint64_t e, uint64_t first, uint64_t n);

// Loads the text cut at line feeds; with drop_cr a carriage return ending a line is dropped and
// the carriage-return flag follows the text, as for the owner's loads. Snapshots are restored
// without, so that a line that came to end in a carriage return by editing keeps it.
uint64_t editor_load_lines(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length,
                           bool drop_cr);

// A block of `capacity` bytes (a non-zero multiple of EDITOR_LINE_STEP), or null when no memory.
// Its bytes are not cleared.
uint8_t* editor_block_take(editor_block_pool& pool, uint64_t capacity);
// Takes back a block of the capacity it was taken with; nothing for null.
void editor_block_give(editor_block_pool& pool, uint8_t* block, uint64_t capacity);
// Unmaps every slab; large blocks still held must have been given back before.
void editor_pool_release(editor_block_pool& pool);

// A snapshot or clip block: one fresh mapping, or null.
uint8_t* editor_map(uint64_t bytes);
void editor_unmap(uint8_t* block, uint64_t bytes);

}  // namespace gadra

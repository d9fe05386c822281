// The editors' cursor motions and key table, once over any table set, and the classic editor
// widget's key entry.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

void editor_word_left(const editor_set& s, uint64_t e);
void editor_word_right(const editor_set& s, uint64_t e);
// Moves n lines, keeping the sticky column (the cursor's character column when none is kept).
void editor_move_vertical(const editor_set& s, uint64_t e, bool up, uint64_t n);

// One key for editor e. `page` is the number of rows page up and down move and Ctrl-down looks
// past. True when what the editor shows changed, so its view wants a repaint.
struct editor_key_input {
  uint64_t key;
  bool shift, ctrl;
  uint64_t page;
};
bool editor_key(const editor_set& s, uint64_t e, const editor_key_input& in);

// The classic entries.
void editor_word_left(uint64_t e);
void editor_word_right(uint64_t e);
void editor_move_vertical(uint64_t e, bool up, uint64_t n);
// The key for the classic editor the widget's value word names, with Shift and Ctrl of the last
// decoded key; the widget is repainted as the key asks. Always 0: the key is taken and nothing
// is activated.
uint64_t editor_key(uint64_t widget, uint64_t key);

}  // namespace gadra

// Copy and paste of the editors over the host clipboard, through each table set's own buffer.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

// Puts the selected text on the host clipboard, lines joined by LF, at most EDITOR_CLIP_BYTES.
// True only when the host took all of the selection, so that a cut may delete it; nothing
// happens, and false, without a selection or while the set's buffer cannot be mapped.
bool editor_copy(const editor_set& s, uint64_t e);
// Inserts what the host clipboard holds, at most EDITOR_CLIP_BYTES - 1 bytes, at the cursor.
void editor_paste(const editor_set& s, uint64_t e);

bool editor_copy(uint64_t e);
void editor_paste(uint64_t e);

}  // namespace gadra

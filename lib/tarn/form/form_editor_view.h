// The form layer's editor in an editor node's box: sized to the box before each paint, painted
// with the scene painter in the scene theme's palette, and placed by pointer presses and drags.
// Positions and sizes are whole canvas pixels. Tokens are shortened to the columns in view and
// thumbs held on their tracks, and the paint stays inside the box's clip, however narrow.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

// Rows and columns in view for a w x h box, each at least 1.
void editor2_layout(uint64_t e, uint64_t w, uint64_t h);
void editor2_paint(uint64_t e, uint64_t x, uint64_t y, uint64_t w, uint64_t h, bool focused,
                   bool caret_on);
// A square fill in the colour made opaque; nothing for an empty box.
void editor2_fill(painter& p, uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour);
// count bytes on the baseline y from x, cut to the width w, in the mono size and the colour
// made opaque; nothing for no bytes or no width.
void editor2_text(painter& p, uint64_t x, uint64_t y, uint64_t w, const uint8_t* bytes,
                  uint64_t count, uint32_t colour);

// The cursor to the character under (px, py) for a box at (x, y); the anchor stays.
void editor2_pointer(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py);
// A press: the cursor placed, and the anchor with it unless shift.
void editor2_click(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py, bool shift);
// A drag: the selection runs from the anchor to the pointer.
void editor2_drag(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py);
// A press in the vertical bar's strip of a w x h box: the view jumps there. True when it was one.
bool editor2_scrollbar(uint64_t e, uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t px,
                       uint64_t py);

}  // namespace tarn

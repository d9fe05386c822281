// The form gallery's second window: a form instance of its own beside the first page, with an
// event hook that swallows one key and a paint hook that draws a marker over its scene.
#pragma once

#include <cstdint>

namespace formgallery {

constexpr uint64_t SECOND_BUTTON = 61, SECOND_CHOSEN = 62;
constexpr uint64_t SECOND_IDS[] = {SECOND_BUTTON, SECOND_CHOSEN};
// The key the second window's event hook swallows, Enter: a focused button there answers clicks
// only.
constexpr uint64_t SWALLOWED_KEY = 13;
// The marker's square and its distance from the canvas's top-right corner, in logical units.
constexpr uint64_t MARKER_SIZE = 12, MARKER_INSET = 8;

// Opens the second window as instance 1 with its hooks, then makes instance 0 current again.
// False when no instance or window could be had; instance 0 is current either way. Prints the
// window's box on the screen and its nodes' boxes in its canvas:
//   formgallery: second window x=X y=Y w=W h=H
//   formgallery: second node ID x=X y=Y w=W h=H
bool open_second(uint64_t x, uint64_t y, uint64_t w, uint64_t h);
// One step of the second window while it is open, instance 0 current before and after. Prints
//   formgallery: second code=C
// after a step that answered a code.
void step_second();

}  // namespace formgallery

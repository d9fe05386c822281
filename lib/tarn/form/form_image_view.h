// Image-view nodes: an app's RGBA picture shown in a node at a zoom, a quarter-turn rotation and
// a pan offset, panned by dragging or, with selecting on, a rectangle of its pixels selected.
// Views keep their data across rebuilds in 16 slots found by user id; only the node links go
// back to none at every rebuild, and the build that shows a view adds its node again.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"

namespace tarn {

// ---- for apps ----

// A view node of w x h logical units under the parent, with the slot of that user id (a new
// one, zoom 100, when the id has none); the slot, or FORM_NONE when the 16 are taken or the
// tree is full.
uint64_t fnode_add_image_view(uint64_t parent, uint64_t id, uint64_t w, uint64_t h);
// The slot of the user id, or FORM_NONE.
uint64_t fnode_image_slot(uint64_t id);
// The picture, straight-alpha RGBA rows of width x 4 bytes, which the app keeps alive and sets
// again after changing it; null, or a width or height of 0, shows none. False, and no picture,
// when the copy the canvas draws from cannot be had.
bool fnode_image_set_pixels(uint64_t slot, const uint8_t* rgba, uint64_t width, uint64_t height);
// Percent; 0 is taken as 1, since the pixel mapping divides by it.
void fnode_image_set_zoom(uint64_t slot, uint64_t zoom);
void fnode_image_set_rotation(uint64_t slot, uint64_t quarter_turns);
void fnode_image_set_pan(uint64_t slot, int64_t x, int64_t y);
// activate: a press that pans reports the user id; selecting: a press selects instead of panning.
void fnode_image_set_modes(uint64_t slot, bool activate, bool selecting);

// Straight RGBA bytes in the canvas's channel order (red and blue exchanged), so that the
// window, which reads the canvas's pixels as 0x00RRGGBB words, shows the picture's own colours.
// Anything that draws an app's RGBA picture on the app canvas goes through it.
void form_rgba_to_canvas(const uint8_t* rgba, uint8_t* out, uint64_t pixels);

// ---- for the step ----

// Whether the node (not none, below the node count) holds the point in its laid-out box.
bool fnode_box_holds(uint64_t node, uint64_t x, uint64_t y);

uint64_t fnode_image_of(uint64_t node);
uint64_t fnode_image_at(uint64_t x, uint64_t y);
uint64_t fnode_image_disp_w(uint64_t slot);
uint64_t fnode_image_disp_h(uint64_t slot);
// The image pixel under the canvas point, held to the picture: u in the low 32 bits, v above.
uint64_t fnode_image_to_pixel(uint64_t slot, uint64_t px, uint64_t py);
void fnode_image_select_to(uint64_t slot, uint64_t px, uint64_t py);
// A primary press: 0, or the view's user id when it starts a pan on an activating view.
uint64_t fnode_image_press(uint64_t x, uint64_t y);
void fnode_image_drag(uint64_t x, uint64_t y);
// The release that ends a pan or a selection drag.
void fnode_image_release();

void fnode_paint_image(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                       const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell fnode_image_hook;

// Tests only: every slot's canvas copy given back.
void form_image_view_forget_for_tests();

}  // namespace tarn

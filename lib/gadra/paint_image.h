// The image view's geometry, shared by its painter and the pointer handlers: the image (words
// WD_IMAGE_PIXELS to WD_IMAGE_H) turned by quarter turns clockwise (WD_ROTATION), zoomed in per
// cent (WD_ZOOM), centred in the widget while it is smaller, then moved by the signed pan
// (WD_PAN_X, WD_PAN_Y). Positions may lie left of or above the window when the pan is negative.
//
// Image positions are in pixels of the image as shown, turned: a selection covers what the user
// sees.
#pragma once

#include <cstdint>

namespace gadra {

// Word WD_IMAGE_MODE: in this mode a drag selects a rectangle instead of panning.
constexpr uint64_t IMAGE_MODE_SELECT = 1;
// Word WD_ZOOM counts in per cent.
constexpr uint64_t ZOOM_UNIT = 100;
// Zooms and image sizes past 32 bits are a program's error; they are held here so that the
// products of positions stay in range.
constexpr uint64_t IMAGE_WORD_BOUND = uint64_t{1} << 31;

// The turned image's size: quarter turns 1 and 3 exchange width and height.
uint64_t wpaint_image_rot_w(uint64_t id);
uint64_t wpaint_image_rot_h(uint64_t id);
// The turned image's size on the screen, zoomed.
uint64_t wpaint_image_shown_w(uint64_t id);
uint64_t wpaint_image_shown_h(uint64_t id);
// Window position of the turned image's top-left corner, pan included.
int64_t wpaint_image_left(uint64_t id);
int64_t wpaint_image_top(uint64_t id);
// The turned image's column or row under a window position: 0 at or before the image's edge and
// at zoom 0; held below the turned size.
uint64_t wpaint_image_col_at(uint64_t id, uint64_t x);
uint64_t wpaint_image_row_at(uint64_t id, uint64_t y);
// True from the first press in selection mode on.
bool wpaint_image_sel_active();
// The selection's corners, smaller and larger of the two in each axis.
uint64_t wpaint_image_sel_x0();
uint64_t wpaint_image_sel_y0();
uint64_t wpaint_image_sel_x1();
uint64_t wpaint_image_sel_y1();
// The input-bg ground, the image under the widget's clip (through the drawing bridge, else
// sampled here nearest-neighbour), the selection's two-pixel frame in selection mode, the frame
// and the ring. Without an image, or in a widget too small for more than its frame: ground and
// frame only.
void wpaint_image_view(uint64_t id);
// The image sampled nearest-neighbour onto the band under its clip, without ground or frame: the
// painter's way when the drawing bridge cannot draw.
void wpaint_image_sample(uint64_t id);
// Pans an image view by a signed motion and damages it; nothing for any other widget.
void wpaint_image_pan(uint64_t id, int64_t dx, int64_t dy);

}  // namespace gadra

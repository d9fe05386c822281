// Image-view nodes: slots by user id, placement of the picture in its node, the pixel under a
// point, pan and selection drags, and the paint hook.
#include "tarn/form/form_image_view.h"

#include <algorithm>

#include "base/page_alloc.h"
#include "tarn/canvas.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/image.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/xdraw.h"
#include "tarn/scene/xform_stack.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Bytes of one RGBA pixel: sizes the canvas copy and steps form_rgba_to_canvas from pixel to
// pixel.
constexpr uint64_t BYTES_PER_PIXEL = 4;
constexpr uint64_t QUARTER_TURNS = 4;
constexpr uint64_t PER_CENT = 100;
constexpr double SELECTION_STROKE = 2;
constexpr double OUTLINE_STROKE = 1;

// The pictures as the canvas draws them, one mapping per slot. Outside the context: only
// instance 0 exists, and a copy is made again whenever its picture is set.
struct canvas_copies {
  uint8_t* bytes[FORM_MAX_IMAGE_VIEWS];
  uint64_t size[FORM_MAX_IMAGE_VIEWS];
};
canvas_copies copies{};

form_image_views& views() { return form_ctx().image_views; }
// Both bounds are checked, so a slot passing here indexes every per-slot array. fnode_image_drag
// also relies on it to turn away FORM_NONE when no drag is running.
bool valid(uint64_t slot) { return slot < views().count && slot < FORM_MAX_IMAGE_VIEWS; }

// Pointer and size are cleared together, so a second call on the same slot frees nothing.
void give_back(uint64_t slot) {
  if (copies.bytes[slot]) base::page_free(copies.bytes[slot], copies.size[slot]);
  copies.bytes[slot] = nullptr;
  copies.size[slot] = 0;
}

// The picture's box at the current zoom and rotation, placed in the node's box.
struct placement {
  int64_t left, top;
  uint64_t dw, dh;
};

// Works on the size after rotation and zoom, then centres it and adds the pan. A picture 300 wide
// at zoom 50 has dw 150; in a node at x 100 that is 200 wide, with pan 0, left is 100 + 50 / 2 =
// 125. At zoom 100 the same picture gets left 100 - 100 / 2 = 50.
placement place(uint64_t slot, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  const form_image_views& v = views();
  placement p{};
  p.dw = fnode_image_disp_w(slot) * v.zooms[slot] / PER_CENT;
  p.dh = fnode_image_disp_h(slot) * v.zooms[slot] / PER_CENT;
  // Signed halving: a picture larger than its node starts left of it by half the difference.
  p.left = int64_t(x) + (int64_t(w) - int64_t(p.dw)) / 2 + v.pan_x[slot];
  p.top = int64_t(y) + (int64_t(h) - int64_t(p.dh)) / 2 + v.pan_y[slot];
  return p;
}

placement place_in_node(uint64_t slot) {
  const uint64_t node = views().nodes[slot];
  return place(slot, form_node_x(node), form_node_y(node), form_node_w(node), form_node_h(node));
}

// Undoes the zoom for one axis and holds the result to 0..size - 1. At zoom 200 an offset of 150
// gives pixel 75, or 59 when the size is 60; an offset left of or above the picture gives 0, and
// so does a size of 0.
uint64_t pixel_of(int64_t offset, uint64_t zoom, uint64_t size) {
  const int64_t u = offset * int64_t(PER_CENT) / int64_t(zoom == 0 ? 1 : zoom);
  if (u < 0) return 0;
  return std::min(uint64_t(u), size == 0 ? 0 : size - 1);
}

void draw_picture(painter& p, uint64_t slot, const placement& at) {
  const form_image_views& v = views();
  const uint64_t width = v.widths[slot], height = v.heights[slot];
  image_view image;
  image_view_init(image, copies.bytes[slot], width, height, 0);
  // Without a turn the picture goes straight into its box; only the other three rotations need the
  // transform stack.
  const uint64_t r = v.rotations[slot] % QUARTER_TURNS;
  if (r == 0) {
    image_draw(p, image, 0, double(at.left), double(at.top), double(at.dw), double(at.dh));
    return;
  }
  // The picture's width and height once turned: 40 x 30 at one quarter turn has rw 30 and rh 40.
  // The scale below is taken against these, because place() derived dw and dh from the exchanged
  // sides as well.
  const double rw = double(r % 2 ? height : width), rh = double(r % 2 ? width : height);
  xform_stack stack;
  xdraw_stack_init(&stack);
  xdraw_translate(&stack, double(at.left), double(at.top));
  xdraw_scale_about(&stack, double(at.dw) / rw, double(at.dh) / rh, 0, 0);
  // The rotation turns about the origin and would leave the picture at negative coordinates, so
  // each case first shifts it back. At one quarter turn a 40 x 30 picture covers x from -30 to 0,
  // and the shift by its height, 30, brings it to 0..30. The shifts are in picture pixels since
  // they come after the scale.
  if (r == 1) xdraw_translate(&stack, double(height), 0);
  if (r == 2) xdraw_translate(&stack, double(width), double(height));
  if (r == 3) xdraw_translate(&stack, 0, double(width));
  xdraw_rotate(&stack, double(r * 90));
  xdraw_image(p, &stack, image, 0, 0, double(width), double(height), 1);
}

void draw_selection(painter& p, uint64_t slot, const placement& at) {
  const form_image_views& v = views();
  const uint64_t z = v.zooms[slot];
  const double x = double(at.left) + double(v.selection_x0[slot] * z / PER_CENT);
  const double y = double(at.top) + double(v.selection_y0[slot] * z / PER_CENT);
  // Both corners belong to the selection, hence the 1 added before the zoom; the 2 added after it
  // is in canvas pixels. Pixels 10 to 19 at zoom 200 start 20 right of the picture's left edge and
  // give a width of 10 * 2 + 2 = 22.
  const double w = double((v.selection_x1[slot] - v.selection_x0[slot] + 1) * z / PER_CENT + 2);
  const double h = double((v.selection_y1[slot] - v.selection_y0[slot] + 1) * z / PER_CENT + 2);
  painter_stroke_rrect(p, form_palette_opaque(theme::SCENE_ACCENT), x, y, w, h, 0,
                       SELECTION_STROKE);
}

}  // namespace

const scene_paint_hook_cell fnode_image_hook{fnode_paint_image};

uint64_t fnode_image_slot(uint64_t id) {
  const form_image_views& v = views();
  for (uint64_t i = 0; i < v.count && i < FORM_MAX_IMAGE_VIEWS; i++)
    if (v.ids[i] == id) return i;
  return FORM_NONE;
}

uint64_t fnode_add_image_view(uint64_t parent, uint64_t id, uint64_t w, uint64_t h) {
  form_image_views& v = views();
  uint64_t slot = fnode_image_slot(id);
  // A known id keeps its slot with picture, zoom, pan and selection, so a rebuild only links a new
  // node to it. A new id takes the next slot in order.
  if (form_is_none(slot)) {
    if (v.count >= FORM_MAX_IMAGE_VIEWS) return FORM_NONE;
    slot = v.count++;
    v.ids[slot] = id;
    v.zooms[slot] = FORM_IMAGE_ZOOM;
  }
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTAINER);
  if (scene_is_none(node)) return FORM_NONE;
  form_node_set_size(node, w, h);
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  // The node's index is also the hook's argument; fnode_paint_image gets it back and finds the
  // slot through fnode_image_of, so v.nodes must hold the same index.
  scene_set_paint_hook(tree, node, node, &fnode_image_hook);
  v.nodes[slot] = node;
  return slot;
}

bool fnode_image_set_pixels(uint64_t slot, const uint8_t* rgba, uint64_t width, uint64_t height) {
  if (!valid(slot)) return false;
  form_image_views& v = views();
  // The old picture, its sizes and its selection go before anything can fail, so that each early
  // return below leaves the slot showing none. The repaint is requested here for the same reason.
  give_back(slot);
  v.pixels[slot] = nullptr;
  v.widths[slot] = v.heights[slot] = 0;
  v.selection_valid[slot] = 0;
  form_request_repaint();
  if (rgba == nullptr || width == 0 || height == 0) return true;
  const uint64_t size = width * height * BYTES_PER_PIXEL;
  // Dividing back finds a product that wrapped past 64 bits: the quotient then comes out below
  // width, and no undersized copy is allocated.
  if (size / BYTES_PER_PIXEL / height != width) return false;
  uint8_t* copy = static_cast<uint8_t*>(base::page_alloc(size));
  if (copy == nullptr) return false;
  form_rgba_to_canvas(rgba, copy, width * height);
  copies.bytes[slot] = copy;
  copies.size[slot] = size;
  // The app's pointer is kept as the sign that a picture is set; drawing reads the converted copy.
  // It is stored only once that copy exists.
  v.pixels[slot] = rgba;
  v.widths[slot] = width;
  v.heights[slot] = height;
  return true;
}

void fnode_image_set_zoom(uint64_t slot, uint64_t zoom) {
  if (!valid(slot)) return;
  views().zooms[slot] = zoom == 0 ? 1 : zoom;
  form_request_repaint();
}

void fnode_image_set_rotation(uint64_t slot, uint64_t quarter_turns) {
  if (!valid(slot)) return;
  // Reduced to 0..3, so 5 quarter turns are stored as 1.
  views().rotations[slot] = quarter_turns % QUARTER_TURNS;
  form_request_repaint();
}

void fnode_image_set_pan(uint64_t slot, int64_t x, int64_t y) {
  if (!valid(slot)) return;
  views().pan_x[slot] = x;
  views().pan_y[slot] = y;
  form_request_repaint();
}

// Needs no repaint: the modes steer fnode_image_press and nothing drawn depends on them.
void fnode_image_set_modes(uint64_t slot, bool activate, bool selecting) {
  if (!valid(slot)) return;
  views().activate[slot] = activate ? 1 : 0;
  views().selecting[slot] = selecting ? 1 : 0;
}

void form_rgba_to_canvas(const uint8_t* rgba, uint8_t* out, uint64_t pixels) {
  for (uint64_t i = 0; i < pixels; i++) {
    const uint8_t* s = rgba + i * BYTES_PER_PIXEL;
    uint8_t* d = out + i * BYTES_PER_PIXEL;
    // Red and blue are read before anything is written, so out may be the same buffer as rgba. The
    // bytes 10 20 30 255 become 30 20 10 255.
    const uint8_t r = s[0], b = s[2];
    d[0] = b;
    d[1] = s[1];
    d[2] = r;
    d[3] = s[3];
  }
}

// Views without a node in the current build hold none, so a node of none must not match, or it
// would find the first of them.
uint64_t fnode_image_of(uint64_t node) {
  const form_image_views& v = views();
  for (uint64_t i = 0; i < v.count && i < FORM_MAX_IMAGE_VIEWS; i++)
    if (v.nodes[i] == node && !form_is_none(node)) return i;
  return FORM_NONE;
}

bool fnode_box_holds(uint64_t node, uint64_t x, uint64_t y) {
  if (form_is_none(node) || node >= scene_node_count(form_tree())) return false;
  const uint64_t nx = form_node_x(node), ny = form_node_y(node);
  // The right and bottom edges are outside: a node at x 100 of width 50 holds 100 to 149, so
  // neighbours that touch never both claim a point.
  return x >= nx && x < nx + form_node_w(node) && y >= ny && y < ny + form_node_h(node);
}

uint64_t fnode_image_at(uint64_t x, uint64_t y) {
  const form_image_views& v = views();
  // Where boxes overlap, the lowest slot wins, whatever the order of the nodes in the tree.
  for (uint64_t i = 0; i < v.count && i < FORM_MAX_IMAGE_VIEWS; i++)
    if (fnode_box_holds(v.nodes[i], x, y)) return i;
  return FORM_NONE;
}

uint64_t fnode_image_disp_w(uint64_t slot) {
  if (!valid(slot)) return 0;
  const form_image_views& v = views();
  // An odd number of quarter turns lays the picture on its side, so the sides change places;
  // fnode_image_disp_h mirrors this.
  return v.rotations[slot] % 2 ? v.heights[slot] : v.widths[slot];
}

uint64_t fnode_image_disp_h(uint64_t slot) {
  if (!valid(slot)) return 0;
  const form_image_views& v = views();
  return v.rotations[slot] % 2 ? v.widths[slot] : v.heights[slot];
}

uint64_t fnode_image_to_pixel(uint64_t slot, uint64_t px, uint64_t py) {
  if (!valid(slot)) return 0;
  const form_image_views& v = views();
  const placement at = place_in_node(slot);
  const uint64_t u = pixel_of(int64_t(px) - at.left, v.zooms[slot], v.widths[slot]);
  const uint64_t w = pixel_of(int64_t(py) - at.top, v.zooms[slot], v.heights[slot]);
  // Pixel column 7 in row 3 gives 0x300000007; fnode_image_press and fnode_image_select_to take
  // the halves apart again.
  return w << 32 | u;
}

void fnode_image_select_to(uint64_t slot, uint64_t px, uint64_t py) {
  if (!valid(slot)) return;
  form_image_views& v = views();
  const uint64_t uv = fnode_image_to_pixel(slot, px, py);
  const uint64_t u = uv & 0xFFFFFFFF, w = uv >> 32;
  // Ordering the corners against the anchor lets a drag run in any direction: from an anchor at 20
  // back to 5 the columns are 5 to 20. draw_selection subtracts unsigned values and needs x0 <= x1
  // and y0 <= y1.
  v.selection_x0[slot] = std::min(v.anchor_x, u);
  v.selection_x1[slot] = std::max(v.anchor_x, u);
  v.selection_y0[slot] = std::min(v.anchor_y, w);
  v.selection_y1[slot] = std::max(v.anchor_y, w);
  v.selection_valid[slot] = 1;
  form_request_repaint();
}

uint64_t fnode_image_press(uint64_t x, uint64_t y) {
  const uint64_t i = fnode_image_at(x, y);
  if (form_is_none(i)) return 0;
  form_image_views& v = views();
  // Selecting needs the mode, a picture and no rotation; otherwise the press starts a pan, even on
  // a view in selecting mode.
  if (v.selecting[i] == 0 || v.pixels[i] == nullptr || v.rotations[i] % QUARTER_TURNS != 0) {
    v.pan_drag_view = i;
    v.press_x = x;
    v.press_y = y;
    v.pan_x_at_press = v.pan_x[i];
    v.pan_y_at_press = v.pan_y[i];
    return v.activate[i] == 1 ? v.ids[i] : 0;
  }
  const uint64_t uv = fnode_image_to_pixel(i, x, y);
  v.anchor_x = uv & 0xFFFFFFFF;
  v.anchor_y = uv >> 32;
  v.selection_drag_view = i;
  v.selection_valid[i] = 0;
  // Selecting to the anchor itself makes a plain click select one pixel, before any drag arrives.
  fnode_image_select_to(i, x, y);
  return 0;
}

void fnode_image_drag(uint64_t x, uint64_t y) {
  form_image_views& v = views();
  if (valid(v.selection_drag_view)) {
    fnode_image_select_to(v.selection_drag_view, x, y);
  } else if (valid(v.pan_drag_view)) {
    const uint64_t i = v.pan_drag_view;
    // Counted from the press and not from the previous drag, so no error adds up. With pan 10 at a
    // press on x 100, a drag to 130 gives 30 + 10 = 40.
    v.pan_x[i] = int64_t(x) + v.pan_x_at_press - int64_t(v.press_x);
    v.pan_y[i] = int64_t(y) + v.pan_y_at_press - int64_t(v.press_y);
    form_request_repaint();
  }
}

void fnode_image_release() {
  views().selection_drag_view = FORM_NONE;
  views().pan_drag_view = FORM_NONE;
}

void fnode_paint_image(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                       const scene_paint_hook_cell*) {
  const uint64_t i = fnode_image_of(argument);
  if (form_is_none(i) || form_node_unplaced(node) || ctx == nullptr) return;
  painter* p = scenepaint_painter(ctx);
  if (p == nullptr) return;
  const uint64_t x = form_node_x(argument), y = form_node_y(argument);
  const uint64_t w = form_node_w(argument), h = form_node_h(argument);
  const double radius = form_radius_input();
  painter_fill_rrect(*p, form_palette_opaque(theme::SCENE_FIELD), double(x), double(y), double(w),
                     double(h), radius);
  const form_image_views& v = views();
  // The pointer in the context can outlive the copy, as after form_image_view_forget_for_tests, so
  // both are checked.
  if (v.pixels[i] != nullptr && copies.bytes[i] != nullptr) {
    const placement at = place(i, x, y, w, h);
    // The selection frame stays under the same clip as the picture: a panned view's frame would
    // otherwise lie over the nodes around it.
    const bool pushed =
        p->target && canvas_clip_push(*p->target, double(x), double(y), double(x + w), double(y + h));
    // A small zoom can round a side down to nothing: 50 pixels at zoom 1 give 50 / 100 = 0, which
    // leaves nothing to draw.
    if (v.widths[i] && v.heights[i] && at.dw && at.dh) draw_picture(*p, i, at);
    if (v.selection_valid[i]) draw_selection(*p, i, at);
    // Popped only after a push that succeeded, which keeps the clip stack balanced.
    if (pushed) canvas_clip_pop(*p->target);
  }
  // Drawn last, so the outline stays visible over a picture that reaches the node's edges.
  painter_stroke_rrect(*p, form_palette_opaque(theme::SCENE_BORDER), double(x), double(y),
                       double(w), double(h), radius, OUTLINE_STROKE);
}

void form_image_view_forget_for_tests() {
  for (uint64_t i = 0; i < FORM_MAX_IMAGE_VIEWS; i++) give_back(i);
}

}  // namespace tarn

// The scene node: one styled box of the scene toolkit. It carries its rectangle, a kind that picks
// its painter and its input behaviour, a word of state flags, a style block, a borrowed text, a
// value, a user id and optional borrowed picture content. A node owns nothing: its text and its
// content stay the caller's until the node is painted. Accessors are plain reads and writes and
// trust their node pointer.
#pragma once

#include <cstdint>

#include "tarn/scene/style_block.h"

namespace tarn {

struct image_view;
struct decoded_image;

enum node_kind : int32_t {
  NODE_BOX = 0, NODE_LABEL = 1, NODE_BUTTON = 2, NODE_SWITCH = 3, NODE_CHECK = 4, NODE_RADIO = 5,
  NODE_TEXT_FIELD = 6, NODE_SLIDER = 7, NODE_PROGRESS = 8, NODE_DROP_DOWN = 9, NODE_LIST = 10,
  NODE_TAB = 11, NODE_HEADER = 12, NODE_CARD = 13, NODE_SCROLL_BAR = 14, NODE_SEPARATOR = 15,
  NODE_GROUP_BOX = 16, NODE_FRAME_A = 17, NODE_FRAME_B = 18, NODE_ITEM = 19, NODE_CHIP = 20,
  NODE_BADGE = 21, NODE_GLASS = 22,
};

enum node_flag : uint32_t {
  NODE_HOVER = 1, NODE_PRESSED = 2, NODE_FOCUSED = 4, NODE_DISABLED = 8, NODE_CHECKED = 16,
  NODE_SECRET = 32,
};

enum visual_state : uint32_t {
  VISUAL_NORMAL = 0, VISUAL_HOVER = 1, VISUAL_PRESSED = 2, VISUAL_FOCUSED = 3, VISUAL_DISABLED = 4,
  VISUAL_CHECKED = 5,
};

enum content_type : uint32_t { CONTENT_NONE = 0, CONTENT_IMAGE = 1, CONTENT_DECODED = 2 };

enum content_align : uint32_t {
  CONTENT_LEADING = 0, CONTENT_TRAILING = 1, CONTENT_CENTRED = 2, CONTENT_TOP = 3,
  CONTENT_TOP_TEXT_CENTRED = 4,
};

struct scene_node {
  double x, y, w, h;
  int32_t kind;
  uint32_t flags;
  style_block style;
  const char* text;
  uint64_t text_len;
  int64_t value;
  uint32_t user_id;
  double measured_w, measured_h;
  const void* content;
  uint32_t content_type;
  uint32_t content_align;
  int64_t content_w, content_h;
  int64_t content_gap;
  tagged_colour icon_tint;
  uint64_t line_count;
};

scene_node* node_init(scene_node* node, int32_t kind);

void node_set_rect(scene_node* node, double x, double y, double w, double h);
double node_x(const scene_node* node);
double node_y(const scene_node* node);
double node_w(const scene_node* node);
double node_h(const scene_node* node);
void node_set_measured(scene_node* node, double w, double h);
double node_measured_w(const scene_node* node);
double node_measured_h(const scene_node* node);

// Half-open box; a disabled node contains nothing.
bool node_contains(const scene_node* node, double px, double py);

void node_set_flag(scene_node* node, uint32_t bit, uint64_t on);
void node_set_flags(scene_node* node, uint32_t word);
uint32_t node_flags(const scene_node* node);
void node_set_hover(scene_node* node, uint64_t on);
void node_set_pressed(scene_node* node, uint64_t on);
void node_set_focused(scene_node* node, uint64_t on);
// Disabling also drops hover and pressed: a disabled node cannot be under the pointer's press.
void node_set_disabled(scene_node* node, uint64_t on);
void node_set_checked(scene_node* node, uint64_t on);
void node_set_secret(scene_node* node, uint64_t on);
bool node_is_hovered(const scene_node* node);
bool node_is_pressed(const scene_node* node);
bool node_is_focused(const scene_node* node);
bool node_is_disabled(const scene_node* node);
bool node_is_checked(const scene_node* node);
bool node_is_secret(const scene_node* node);
// Disabled, pressed, checked, hover, focused, in that priority; else normal.
uint32_t node_visual_state(const scene_node* node);

style_block* node_style(scene_node* node);
style_base* node_style_base(scene_node* node);
void node_set_style(scene_node* node, const style_block* style);
// Replaces the base and keeps the per-state overrides.
void node_set_style_base(scene_node* node, const style_base* base);

void node_set_text(scene_node* node, const char* text, uint64_t len);
const char* node_text(const scene_node* node);
uint64_t node_text_len(const scene_node* node);

void node_set_value(scene_node* node, int64_t value);
int64_t node_value(const scene_node* node);
void node_set_id(scene_node* node, uint32_t id);
uint32_t node_id(const scene_node* node);
void node_set_kind(scene_node* node, int32_t kind);
int32_t node_kind_of(const scene_node* node);
void node_set_line_count(scene_node* node, uint64_t n);
uint64_t node_line_count(const scene_node* node);  // 0 reads as 1

void node_set_image(scene_node* node, const image_view* view);
void node_set_decoded_image(scene_node* node, const decoded_image* image);
uint32_t node_content_type(const scene_node* node);
const void* node_content(const scene_node* node);
bool node_has_content(const scene_node* node);
void node_set_content_size(scene_node* node, int64_t w, int64_t h);
int64_t node_content_w(const scene_node* node);
int64_t node_content_h(const scene_node* node);
void node_set_content_align(scene_node* node, uint32_t align);
uint32_t node_content_align(const scene_node* node);
void node_set_content_gap(scene_node* node, int64_t gap);
int64_t node_content_gap(const scene_node* node);
void node_set_icon_tint(scene_node* node, tagged_colour tint);
tagged_colour node_icon_tint(const scene_node* node);

}  // namespace tarn

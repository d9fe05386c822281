// Measure and arrange. Every container's scratch (its flex items and rectangles) lives in the
// frame of the one call that handles that container, not in a frame per tree level: the walks
// follow the tree's links.
#include "tarn/scene/measure.h"

#include "tarn/scene/layout_cache.h"
#include "tarn/scene/scene_walk.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/scroll_view.h"

namespace tarn {
namespace {

// Lengths beyond this are no layout a canvas can show; converting larger doubles to integers would
// be undefined.
constexpr double LARGEST_LENGTH = 1e15;

int64_t whole(double v) {
  if (!(v == v)) return 0;
  if (v > LARGEST_LENGTH) v = LARGEST_LENGTH;
  if (v < -LARGEST_LENGTH) v = -LARGEST_LENGTH;
  return static_cast<int64_t>(v);
}

// 0 scales to 0 at every scale; most gaps, paddings and limits are 0.
int64_t scaled_px(const scenepaint_ctx* ctx, int64_t v) {
  return v == 0 ? 0 : whole(scenepaint_scaled_signed(ctx, v));
}

bool is_row_direction(uint32_t direction) { return direction == FLEX_ROW || direction == FLEX_ROW_REVERSE; }

// The width a wrapping text measures at and the height its lines take there.
void measure_wrapped(tree_node* n, scenepaint_ctx* ctx, double& w, double& h) {
  // On entry w is the width of the unwrapped text. A fixed width replaces it outright, while the
  // width recorded by scene_rewrap_check can only narrow it: with 120 recorded, a text of 300
  // wraps at 120 and one of 80 stays at 80. A negative record means no width is known yet.
  double width = w;
  if (n->fixed_w > 0) width = scene_scale_length(ctx, n->fixed_w);
  else if (n->last_wrap_width >= 0 && n->last_wrap_width < width) width = n->last_wrap_width;
  double height = 0;
  const uint64_t lines = scenepaint_measure_height(ctx, &n->node, n->wrap_lines, height, width);
  n->line_count = lines;
  node_set_line_count(&n->node, lines);
  w = width;
  h = height;
}

void measure_leaf(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, double& w, double& h,
                  scenepaint_width_memo* memo) {
  tree_node* n = &tree->nodes[i];
  const char* text = n->node.text;
  const uint64_t len = n->node.text_len;
  // The alternative text stands in only while measuring. It goes in before the cache lookup, so
  // lookup and measure see the same text, and the last line of the function restores the real one
  // on every path.
  if (n->alt_text_len > 0) node_set_text(&n->node, n->alt_text, n->alt_text_len);
  if (tree->cache == nullptr || !layout_cache_measure_get(tree, ctx, i, w, h)) {
    scenepaint_measure_memo(ctx, &n->node, w, h, memo);
    if (n->wrap_lines != 0 && n->node.text_len != 0) measure_wrapped(n, ctx, w, h);
    if (tree->cache != nullptr) layout_cache_measure_put(tree, i, w, h);
  }
  node_set_text(&n->node, text, len);
}

// Answers the container key (0 without a cache).
uint64_t measure_container(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, double& w, double& h) {
  tree_node* n = &tree->nodes[i];
  // Key 0 doubles as "no usable key": the lookup is skipped and the size is worked out from the
  // children.
  const uint64_t key = tree->cache != nullptr ? layout_cache_container_key(tree, i) : 0;
  if (key != 0 && layout_cache_container_get(tree, i, key, w, h)) return key;
  flex_item items[FLEX_MAX_ITEMS];
  const uint64_t count = scene_collect_items(tree, ctx, i, items);
  flex_container c;
  scene_scaled_container(&c, ctx, &n->flex);
  const bool row = flex_is_row(&c);
  const int64_t main = flex_main_size(&c, items, count);
  int64_t cross = flex_cross_size(&c, items, count);
  // A main length fixed on the node is known before arranging, so the cross size can be taken for
  // items broken at that length. A row with fixed_w 200 gets the height its items need within 200
  // scaled units. Without a fixed length the unbroken cross size stands.
  const double fixed_main = row ? n->fixed_w : n->fixed_h;
  if (fixed_main > 0)
    cross = flex_wrapped_cross_size(&c, items, count, whole(scene_scale_length(ctx, fixed_main)));
  w = static_cast<double>(row ? main : cross);
  h = static_cast<double>(row ? cross : main);
  layout_cache_container_put(tree, i, key, w, h);
  return key;
}

// Runs when the walk leaves a node, so the children's measured sizes are already final when a
// container reads them.
void measure_one(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, scenepaint_width_memo* memo) {
  tree_node* n = &tree->nodes[i];
  double w = 0, h = 0;
  uint64_t key = 0;  // what the cache entry keeps: 0 for a scroll view
  // A scroll view takes the size of its viewport, so the size of its children has no influence on
  // its parent's layout.
  if (n->tree_kind == TREE_SCROLL && n->scroll != nullptr) {
    w = scroll_viewport_w(n->scroll);
    h = scroll_viewport_h(n->scroll);
  } else if (n->child_count != 0) {
    key = measure_container(tree, ctx, i, w, h);
  } else {
    measure_leaf(tree, ctx, i, w, h, memo);
    key = LAYOUT_LEAF_KEY;
  }
  if (tree->cache != nullptr) layout_cache_store_key(tree, i, key);
  const style_base* s = &n->style.base;
  // The later assignment wins: a size fixed on the node overrides the style's, which overrides the
  // measured one. With 100 in the style and 80 on the node the result is 80 scaled units; with 0
  // on the node the style's 100 stays.
  if (s->set_flags & STYLE_FIXED_W) w = scenepaint_scaled(ctx, s->fixed_w).value;
  if (s->set_flags & STYLE_FIXED_H) h = scenepaint_scaled(ctx, s->fixed_h).value;
  if (n->fixed_w > 0) w = scene_scale_length(ctx, n->fixed_w);
  if (n->fixed_h > 0) h = scene_scale_length(ctx, n->fixed_h);
  n->measured_w = w;
  n->measured_h = h;
  node_set_measured(&n->node, w, h);
}

// The rectangle is held twice, in the tree node and in its embedded scene node. Hit tests on the
// tree read the first and node_contains the second, so both must be written together.
void set_rect(tree_node* n, double x, double y, double w, double h) {
  n->x = x;
  n->y = y;
  n->w = w;
  n->h = h;
  node_set_rect(&n->node, x, y, w, h);
}

// Places the node in its box and its first children in theirs; true when it has children.
bool arrange_one(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, double x, double y, double w, double h) {
  tree_node* n = &tree->nodes[i];
  set_rect(n, x, y, w, h);
  double bx = x, by = y, bw = w, bh = h;
  if (n->tree_kind == TREE_SCROLL && n->scroll != nullptr) {
    // The viewport has to be set before the content rectangle is read back. It also comes before
    // the cache check, so a scroll view learns its new place even when the cache settles the rest.
    scroll_set_viewport(n->scroll, x, y, w, h);
    bx = scroll_content_x(n->scroll);
    by = scroll_content_y(n->scroll);
    bw = scroll_content_w(n->scroll);
    bh = scroll_content_h(n->scroll);
  }
  // Answering false keeps the walk out of the children, so a cache hit ends the work for this
  // whole subtree.
  if (tree->cache != nullptr && layout_cache_arrange(tree, ctx, i, x, y, w, h)) return false;
  if (n->child_count == 0) return false;

  flex_item items[FLEX_MAX_ITEMS];
  flex_rect rects[FLEX_MAX_ITEMS];
  int64_t sizes[FLEX_MAX_ITEMS];
  uint8_t frozen[FLEX_MAX_ITEMS];
  const uint64_t count = scene_collect_items(tree, ctx, i, items);
  flex_container c;
  scene_scaled_container(&c, ctx, &n->flex);
  // Flex layout works in whole pixels, so fractions of the box are cut off: an x of 10.6 becomes
  // 10.
  const flex_rect box = {whole(bx), whole(by), whole(bw), whole(bh)};
  flex_layout(&c, &box, items, count, rects, sizes, frozen);

  uint64_t k = 0;
  // Rectangle k belongs to the k-th child because scene_collect_items fills the items in the same
  // sibling order. Children past count keep the rectangle they had.
  for (uint64_t ch = n->first_child; k < count && scene_walk_live(tree, ch) != nullptr;
       ch = tree->nodes[ch].next_sibling, ++k) {
    const flex_rect& r = rects[k];
    set_rect(&tree->nodes[ch], static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w),
             static_cast<double>(r.h));
  }
  return k != 0;
}

}  // namespace

double scene_scale_length(const scenepaint_ctx* ctx, double x) {
  if (!(x > 0)) return 0;
  const int64_t units = whole(x + 0.5);
  return scenepaint_scaled(ctx, static_cast<uint64_t>(units)).value;
}

// The node's own container stays in logical units and only the copy is scaled. Scaling in place
// would compound with each pass.
flex_container* scene_scaled_container(flex_container* out, const scenepaint_ctx* ctx, const flex_container* c) {
  *out = *c;
  out->main_gap = scaled_px(ctx, c->main_gap);
  out->cross_gap = scaled_px(ctx, c->cross_gap);
  out->padding_left = scaled_px(ctx, c->padding_left);
  out->padding_top = scaled_px(ctx, c->padding_top);
  out->padding_right = scaled_px(ctx, c->padding_right);
  out->padding_bottom = scaled_px(ctx, c->padding_bottom);
  return out;
}

// The children must have been measured before this call, and items needs room for FLEX_MAX_ITEMS
// entries.
uint64_t scene_collect_items(scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index, flex_item* items) {
  tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr) return 0;
  const bool row = is_row_direction(n->flex.direction);
  uint64_t count = 0;
  uint64_t ch = n->first_child;
  for (; scene_walk_live(tree, ch) != nullptr && count < FLEX_MAX_ITEMS; ch = tree->nodes[ch].next_sibling) {
    const tree_node* c = &tree->nodes[ch];
    const int64_t main = flex_ceil(row ? c->measured_w : c->measured_h);
    const int64_t cross = flex_ceil(row ? c->measured_h : c->measured_w);
    flex_item* item = flex_item_init(&items[count++], main, cross);
    // A negative basis means the measured main size; a basis of 0 is a real zero.
    item->basis = c->basis < 0 ? main : scaled_px(ctx, c->basis);
    item->grow = c->grow;
    item->shrink = c->shrink;
    // By default an item's minimum is its measured size. Setting either limit replaces both, so a
    // child with only max_main 200 gets a minimum of 0.
    item->min_main = main;
    item->max_main = 0;
    if (c->min_main != 0 || c->max_main != 0) {
      item->min_main = scaled_px(ctx, c->min_main);
      item->max_main = scaled_px(ctx, c->max_main);
    }
    // A wrapping text can trade width for lines, so in a row it may shrink to nothing unless it
    // sets its own minimum. The measured minimum would hold it at its full width.
    if (c->wrap_lines != 0 && row && c->min_main == 0) item->min_main = 0;
    item->align_self = c->align_self;
  }
  if (scene_walk_live(tree, ch) != nullptr) ++tree->flex_overflow;
  return count;
}

// All measuring happens in the leaving callback, which gives children before parents. The width
// memo is shared by the leaves of this one walk.
void scene_measure_node(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index) {
  scenepaint_width_memo memo;
  scenepaint_width_memo_init(&memo);
  scene_walk(
      tree, index, 0, [](uint64_t, uint64_t) { return true; },
      [&](uint64_t i, uint64_t) { measure_one(tree, ctx, i, &memo); });
}

void scene_arrange_node(scene_tree* tree, scenepaint_ctx* ctx, uint64_t index, double x, double y, double w,
                        double h) {
  scene_walk(
      tree, index, FLEX_MAX_ITEMS,
      [&](uint64_t i, uint64_t depth) {
        // Only the starting node takes the caller's rectangle. Deeper nodes use the one their
        // parent's arrange_one stored just before the walk reached them.
        if (depth == 0) return arrange_one(tree, ctx, i, x, y, w, h);
        const tree_node* n = &tree->nodes[i];
        return arrange_one(tree, ctx, i, n->x, n->y, n->w, n->h);
      },
      [](uint64_t, uint64_t) {});
}

void scene_measure_pass(scene_tree* tree, scenepaint_ctx* ctx) {
  if (scene_walk_live(tree, tree->root) == nullptr) return;
  // A cache whose entries cannot be had is dropped here, before anything is keyed.
  if (tree->cache != nullptr && layout_cache_entry_of(tree, 0) != nullptr) layout_cache_frame_key(tree, ctx);
  tree->flex_overflow = 0;
  scene_measure_node(tree, ctx, tree->root);
  tree->stage = STAGE_MEASURED;
}

bool scene_rewrap_check(scene_tree* tree, scenepaint_ctx* ctx) {
  bool changed = false;
  for (uint64_t i = 0; i < tree->count && tree->nodes != nullptr; ++i) {
    tree_node* n = &tree->nodes[i];
    // Containers, texts that do not wrap and texts of fixed width are skipped, since the width
    // they are given cannot change their wrapping.
    if (n->child_count != 0 || n->wrap_lines == 0 || n->fixed_w > 0) continue;
    double avail = n->w;
    if (const tree_node* p = scene_walk_live(tree, n->parent)) {
      // In a column the text's own width may just echo its last measure, so the parent's inner
      // width is used and the text can widen again. A parent of 300 with paddings of 10 on both
      // sides offers 280. In a row the arranged width counts.
      if (!is_row_direction(p->flex.direction)) {
        const double inner = p->w - static_cast<double>(scaled_px(ctx, p->flex.padding_left)) -
                             static_cast<double>(scaled_px(ctx, p->flex.padding_right));
        if (inner > 0) avail = inner;
      }
    }
    // The half-pixel tolerance stops rounding noise from causing rounds: against a recorded 120,
    // 120.4 changes nothing and 121 does. A first sighting always counts as a change.
    const double moved = n->last_wrap_width - avail;
    if (n->last_wrap_width < 0 || moved > 0.5 || moved < -0.5) {
      n->last_wrap_width = avail;
      changed = true;
    }
  }
  return changed;
}

void scene_arrange_pass(scene_tree* tree, scenepaint_ctx* ctx, double x, double y, double w, double h) {
  if (scene_walk_live(tree, tree->root) == nullptr) return;
  tree->flex_overflow = 0;
  scene_arrange_node(tree, ctx, tree->root, x, y, w, h);
  tree->remeasure_rounds = 0;
  // The check needs the widths of the arrange before it. The limit is tested first, so after the
  // last permitted round no new width is recorded. At most three rounds follow the first arrange.
  while (tree->remeasure_rounds < SCENE_REWRAP_ROUNDS && scene_rewrap_check(tree, ctx)) {
    scene_measure_node(tree, ctx, tree->root);
    // Measuring collects items too and would count the same overflowing containers, so the counter
    // restarts and reports the last arrange alone.
    tree->flex_overflow = 0;
    scene_arrange_node(tree, ctx, tree->root, x, y, w, h);
    ++tree->remeasure_rounds;
  }
  tree->stage = STAGE_LAID_OUT;
}

}  // namespace tarn

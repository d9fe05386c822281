// Focus and pointer manager: hover, press, focus and drag over a strided node array, the changed
// list, Tab, the keys of sliders, scroll bars and radio runs, activation effects and slider values.
#include "tarn/scene/focus.h"

#include "base/math.h"

namespace tarn {
namespace {

// Keys move a value by these steps.
constexpr int64_t KEY_STEP = 10;
constexpr int64_t PAGE_STEP = 100;
// An old value outside this band gives the same clamped answer as its nearest end, and keeping it
// here means no step can overflow.
constexpr int64_t VALUE_BAND_LO = -PAGE_STEP;
constexpr int64_t VALUE_BAND_HI = FOCUS_VALUE_MAX + PAGE_STEP;

// The sign test comes before the cast, which would turn -1 into a huge unsigned number. A null
// array names no node whatever its count says.
bool names_node(const focus_manager* m, int64_t i) {
  return i >= 0 && static_cast<uint64_t>(i) < m->count && m->nodes != nullptr;
}

int64_t as_index(const focus_manager* m, int64_t i) { return names_node(m, i) ? i : FOCUS_NONE; }

scene_node* at(const focus_manager* m, int64_t i) {
  if (!names_node(m, i)) return nullptr;
  // The step is counted in bytes, so nodes embedded in larger records can be walked. The array
  // pointer must then point at the first embedded node.
  const uint64_t stride = m->stride ? m->stride : sizeof(scene_node);
  return reinterpret_cast<scene_node*>(reinterpret_cast<char*>(m->nodes) + static_cast<uint64_t>(i) * stride);
}

bool focusable(const focus_manager* m, int64_t i) {
  const scene_node* n = at(m, i);
  return n != nullptr && focus_can_focus(n);
}

bool is_kind(const scene_node* n, int32_t kind) { return n != nullptr && n->kind == kind; }

// Candidate k (0-based) of a Tab walk over n places starting after `from` (none: from an end).
uint64_t tab_candidate(int64_t from, uint64_t n, uint64_t k, bool backwards) {
  // With no start place the walk begins at 0, or at n - 1 going backwards. k must stay below n.
  if (from < 0) return backwards ? n - 1 - k : k;
  const uint64_t f = static_cast<uint64_t>(from);
  // Adding n before subtracting keeps the unsigned sum from wrapping. With n = 5 and from = 1,
  // backwards gives 0, 4, 3, 2, 1: the start place comes last, so a full walk tries it too.
  return backwards ? (f + n - 1 - k) % n : (f + 1 + k) % n;
}

// The value a slider or scroll bar key asks for; false for codes they do not take.
bool value_key(int64_t old, uint64_t code, int64_t* out) {
  const int64_t v = clamp_range(old, VALUE_BAND_LO, VALUE_BAND_HI);
  switch (code) {
    case FOCUS_KEY_LEFT: case FOCUS_KEY_DOWN: *out = v - KEY_STEP; return true;
    case FOCUS_KEY_RIGHT: case FOCUS_KEY_UP: *out = v + KEY_STEP; return true;
    case FOCUS_KEY_HOME: *out = 0; return true;
    case FOCUS_KEY_END: *out = FOCUS_VALUE_MAX; return true;
    case FOCUS_KEY_PAGE_UP: *out = v + PAGE_STEP; return true;
    case FOCUS_KEY_PAGE_DOWN: *out = v - PAGE_STEP; return true;
    default: return false;
  }
}

// The step is clamped before the comparison, so Right at 1000 asks for 1010, gets 1000 and reports
// nothing. A stored value outside 0..1000 is pulled into range by any key taken here.
uint64_t value_key_on(scene_node* n, uint64_t code) {
  int64_t v = 0;
  if (!value_key(n->value, code, &v)) return 0;
  v = clamp_range(v, 0, FOCUS_VALUE_MAX);
  if (v == n->value) return 0;
  n->value = v;
  return FOCUS_REDRAW | FOCUS_VALUE_CHANGED;
}

// First and last index of the run of adjacent radio buttons holding index.
void radio_run(const focus_manager* m, int64_t index, int64_t* first, int64_t* last) {
  *first = *last = index;
  while (is_kind(at(m, *first - 1), NODE_RADIO)) --*first;
  while (is_kind(at(m, *last + 1), NODE_RADIO)) ++*last;
}

uint64_t radio_key(focus_manager* m, uint64_t code) {
  bool forward;
  if (code == FOCUS_KEY_LEFT || code == FOCUS_KEY_UP) forward = false;
  else if (code == FOCUS_KEY_RIGHT || code == FOCUS_KEY_DOWN) forward = true;
  else return 0;
  const int64_t next = focus_radio_neighbour(m, m->focused, forward);
  // A lone radio button, or one whose neighbours are all disabled, is its own neighbour; the key
  // then changes nothing.
  if (next == m->focused) return 0;
  int64_t first, last;
  radio_run(m, next, &first, &last);
  // The whole run is cleared first, disabled buttons included, and only then is the new one set.
  // In the other order the loop would wipe out the choice just made.
  for (int64_t i = first; i <= last; ++i) {
    scene_node* r = at(m, i);
    r->value = 0;
    node_set_checked(r, 0);
  }
  focus_activate_node(at(m, next));
  return focus_set(m, next) | FOCUS_REDRAW | FOCUS_VALUE_CHANGED;
}

int64_t value_along(double offset, double length) {
  // Written as a negated test so that a NaN length also ends here, along with the zero length of a
  // square node, before the division.
  if (!(length > 0)) return 0;
  // NaN, from a point at infinity, goes to 0.
  const double max = static_cast<double>(FOCUS_VALUE_MAX);
  // Clamping comes before the cast because converting an out-of-range double to an integer is
  // undefined. The fraction is cut off: offset 1 of length 3 gives 333.
  return static_cast<int64_t>(base::math_clamp_nan_lo(offset * max / length, 0, max));
}

}  // namespace

bool focus_default_hit(void*, scene_node* node, double px, double py, const focus_hit_cell*) {
  return node_contains(node, px, py);
}
const focus_hit_cell focus_default_hit_cell = {focus_default_hit};

// Must run before the first bind, which reads the old focused index. From here on the hit hook is
// never null, so focus_hit calls it without a test.
void focus_init(focus_manager* m) {
  m->nodes = nullptr;
  m->count = 0;
  m->hover = m->pressed = m->focused = m->dragged = FOCUS_NONE;
  m->hit_object = nullptr;
  m->hit_hook = &focus_default_hit_cell;
  m->stride = 0;
  m->tab_order = nullptr;
  m->tab_order_len = 0;
  for (int64_t& c : m->changed) c = FOCUS_NONE;
  m->changed_count = 0;
}

void focus_bind(focus_manager* m, scene_node* nodes, uint64_t count) { focus_bind_stride(m, nodes, count, 0); }

void focus_bind_stride(focus_manager* m, scene_node* nodes, uint64_t count, uint64_t stride) {
  m->nodes = nodes;
  m->count = count;
  m->stride = stride;
  // Only the indices are dropped; no flag is written to a node of either array.
  m->hover = m->pressed = m->dragged = FOCUS_NONE;
  m->tab_order = nullptr;
  m->tab_order_len = 0;
  // This has to follow the new array and count, since they decide whether the index survives.
  // Focus on 7 with 5 nodes becomes none.
  m->focused = as_index(m, m->focused);
}

void focus_set_hit_hook(focus_manager* m, void* object, const focus_hit_cell* cell) {
  m->hit_object = object;
  m->hit_hook = cell ? cell : &focus_default_hit_cell;
}

scene_node* focus_node(const focus_manager* m, int64_t i) { return at(m, i); }

bool focus_hit(const focus_manager* m, scene_node* node, double px, double py) {
  return m->hit_hook->fn(m->hit_object, node, px, py, m->hit_hook);
}

int64_t focus_pressed(const focus_manager* m) { return m->pressed; }
int64_t focus_focused(const focus_manager* m) { return m->focused; }

int64_t focus_hit_top(const focus_manager* m, double px, double py) {
  // Later nodes count as lying on top, so the search runs from the end. k is one more than the
  // index, which lets the unsigned counter stop at 0 without wrapping.
  for (uint64_t k = m->count; k > 0; --k) {
    const int64_t i = static_cast<int64_t>(k - 1);
    scene_node* n = at(m, i);
    if (n != nullptr && focus_hit(m, n, px, py)) return i;
  }
  return FOCUS_NONE;
}

// The list names the kinds that refuse focus, so a kind added later can take focus unless it is
// put here. The node must not be null.
bool focus_can_focus(const scene_node* node) {
  if (node_is_disabled(node)) return false;
  switch (node->kind) {
    case NODE_BOX: case NODE_LABEL: case NODE_PROGRESS: case NODE_SEPARATOR: case NODE_GROUP_BOX:
    case NODE_CHIP: case NODE_BADGE: case NODE_GLASS:
      return false;
    default:
      return true;
  }
}

bool focus_is_value_kind(int32_t kind) { return kind == NODE_SLIDER || kind == NODE_SCROLL_BAR; }

void focus_note_changed(focus_manager* m, int64_t index) {
  // Ignoring negative indices lets callers pass FOCUS_NONE freely. Once overflowed, the count is
  // 255 and no longer a bound for the slots, so this return also keeps the loop below inside the
  // array.
  if (index < 0 || m->changed_count == FOCUS_CHANGED_OVERFLOW) return;
  for (uint64_t k = 0; k < m->changed_count; ++k)
    if (m->changed[k] == index) return;
  // A seventh different index lands here, and the list stays overflowed until it is taken.
  if (m->changed_count == FOCUS_CHANGED_SLOTS) {
    m->changed_count = FOCUS_CHANGED_OVERFLOW;
    return;
  }
  m->changed[m->changed_count++] = index;
}

uint64_t focus_take_changed(focus_manager* m, int64_t out[FOCUS_CHANGED_SLOTS]) {
  for (uint64_t k = 0; k < FOCUS_CHANGED_SLOTS; ++k) out[k] = m->changed[k];
  const uint64_t n = m->changed_count;
  // Only the count is reset. Slots at or past the returned count still hold old indices, so a
  // caller must read no further than the count.
  m->changed_count = 0;
  return n;
}

uint64_t focus_pointer_move(focus_manager* m, double px, double py) {
  // A running drag captures the pointer: the value follows it even off the node, and hover stays
  // as it was.
  if (names_node(m, m->dragged)) return focus_drag_move(m, px, py);
  const int64_t under = focus_hit_top(m, px, py);
  if (under == m->hover) return 0;
  uint64_t r = 0;
  if (scene_node* old = at(m, m->hover)) {
    node_set_hover(old, 0);
    focus_note_changed(m, m->hover);
    r = FOCUS_REDRAW;
  }
  if (scene_node* now = at(m, under)) {
    focus_note_changed(m, under);
    node_set_hover(now, 1);
    r = FOCUS_REDRAW;
  }
  m->hover = under;
  if (scene_node* p = at(m, m->pressed)) {
    // The pressed flag shows only while the pointer is over the pressed node. Press node 3 and
    // move to 4: the flag of 3 goes off, but m->pressed stays 3, so moving back turns it on again.
    node_set_pressed(p, m->hover == m->pressed);
    focus_note_changed(m, m->pressed);
    r = FOCUS_REDRAW;
  }
  return r;
}

uint64_t focus_press(focus_manager* m, double px, double py) {
  const int64_t under = focus_hit_top(m, px, py);
  scene_node* n = at(m, under);
  if (n == nullptr) {
    if (m->focused == FOCUS_NONE) return FOCUS_REDRAW;
    return focus_set(m, FOCUS_NONE);
  }
  node_set_pressed(n, 1);
  focus_note_changed(m, under);
  m->pressed = under;
  uint64_t r = focus_set(m, under) | FOCUS_REDRAW;
  // The drag starts with the press itself, so the value jumps to the pointer before it moves.
  if (focus_is_value_kind(n->kind)) r |= focus_drag_start(m, under, px, py);
  return r;
}

uint64_t focus_release(focus_manager* m, double px, double py) {
  // The drag ends before the early returns below, so a release stops it even when no node is
  // pressed.
  uint64_t r = focus_drag_end(m);
  if (m->pressed == FOCUS_NONE) return r;
  const int64_t p = m->pressed;
  m->pressed = FOCUS_NONE;
  scene_node* n = at(m, p);
  if (n == nullptr) return r;
  node_set_pressed(n, 0);
  focus_note_changed(m, p);
  r |= FOCUS_REDRAW;
  // Only the pressed node is tested, so releasing elsewhere drops the press without activating.
  // FOCUS_ACTIVATED is reported even for kinds with no value to change.
  if (focus_hit(m, n, px, py)) r |= focus_activate_node(n) | FOCUS_REDRAW | FOCUS_ACTIVATED;
  return r;
}

uint64_t focus_leave(focus_manager* m) {
  uint64_t r = 0;
  if (scene_node* h = at(m, m->hover)) {
    node_set_hover(h, 0);
    focus_note_changed(m, m->hover);
    r = FOCUS_REDRAW;
  }
  m->hover = FOCUS_NONE;
  // The pressed node stays pressed, so its flag comes back when the pointer returns over it.
  if (scene_node* p = at(m, m->pressed)) {
    node_set_pressed(p, 0);
    focus_note_changed(m, m->pressed);
    r = FOCUS_REDRAW;
  }
  return r;
}

// Ends a press as a release does but never activates. A value already dragged is kept.
uint64_t focus_cancel(focus_manager* m) {
  uint64_t r = 0;
  if (scene_node* p = at(m, m->pressed)) {
    node_set_pressed(p, 0);
    focus_note_changed(m, m->pressed);
    r = FOCUS_REDRAW;
  }
  m->pressed = FOCUS_NONE;
  return r | focus_drag_end(m);
}

uint64_t focus_set(focus_manager* m, int64_t index) {
  index = as_index(m, index);
  if (index == m->focused) return 0;
  if (scene_node* old = at(m, m->focused)) node_set_focused(old, 0);
  focus_note_changed(m, m->focused);
  focus_note_changed(m, index);
  scene_node* n = at(m, index);
  // By now the old node has lost its focus flag, so a disabled target leaves the focus nowhere
  // instead of returning it.
  if (n == nullptr || node_is_disabled(n)) {
    m->focused = FOCUS_NONE;
  } else {
    node_set_focused(n, 1);
    m->focused = index;
  }
  return FOCUS_REDRAW | FOCUS_MOVED;
}

uint64_t focus_next(focus_manager* m, bool backwards) {
  if (m->count == 0) return 0;
  if (m->tab_order != nullptr) return focus_next_in_order(m, backwards);
  const int64_t from = as_index(m, m->focused);
  // The focused node is the last candidate; if it is the only one that can take focus, focus_set
  // answers 0.
  for (uint64_t k = 0; k < m->count; ++k) {
    const int64_t c = static_cast<int64_t>(tab_candidate(from, m->count, k, backwards));
    if (!focusable(m, c)) continue;
    return focus_set(m, c);
  }
  return 0;
}

uint64_t focus_next_in_order(focus_manager* m, bool backwards) {
  const uint64_t n = m->tab_order_len;
  if (m->tab_order == nullptr || n == 0) return 0;
  // This is a place in the Tab list, not a node index. With the order 4, 0, 2 and node 0 focused
  // it is 1, so forward goes to node 2. A focused node missing from the list starts the walk from
  // an end.
  int64_t from = FOCUS_NONE;
  if (m->focused != FOCUS_NONE)
    for (uint64_t p = 0; p < n; ++p)
      if (m->tab_order[p] == static_cast<uint64_t>(m->focused)) from = static_cast<int64_t>(p);
  for (uint64_t k = 0; k < n; ++k) {
    const uint64_t listed = m->tab_order[tab_candidate(from, n, k, backwards)];
    // Compared while still unsigned, so a huge entry is skipped and cannot turn into a negative
    // index.
    if (listed >= m->count) continue;
    const int64_t c = static_cast<int64_t>(listed);
    if (!focusable(m, c)) continue;
    return focus_set(m, c);
  }
  return 0;
}

uint64_t focus_activate(focus_manager* m) {
  scene_node* n = at(m, m->focused);
  if (n == nullptr || node_is_disabled(n)) return 0;
  return focus_activate_node(n) | FOCUS_REDRAW | FOCUS_ACTIVATED;
}

uint64_t focus_key(focus_manager* m, uint64_t code) {
  scene_node* n = at(m, m->focused);
  if (n == nullptr || node_is_disabled(n)) return 0;
  if (focus_is_value_kind(n->kind)) return value_key_on(n, code);
  if (n->kind == NODE_RADIO) return radio_key(m, code);
  return 0;
}

int64_t focus_radio_neighbour(const focus_manager* m, int64_t index, bool forward) {
  if (!is_kind(at(m, index), NODE_RADIO)) return index;
  int64_t first, last;
  radio_run(m, index, &first, &last);
  int64_t i = index;
  // One step for each button of the run at most. In a run 4..6, forward from 6 wraps to 4, then
  // tries 5, and coming back to 6 ends the search.
  for (int64_t k = 0; k <= last - first; ++k) {
    if (forward) i = i == last ? first : i + 1;
    else i = i == first ? last : i - 1;
    if (i == index) break;
    if (!node_is_disabled(at(m, i))) return i;
  }
  return index;
}

uint64_t focus_activate_node(scene_node* node) {
  if (node == nullptr) return 0;
  switch (node->kind) {
    case NODE_SWITCH:
    case NODE_CHECK:
      // Any nonzero value counts as on and becomes 0, so value and checked flag agree afterwards.
      node->value = node->value == 0 ? 1 : 0;
      node_set_checked(node, static_cast<uint64_t>(node->value));
      return FOCUS_VALUE_CHANGED;
    case NODE_RADIO:
      node->value = 1;
      node_set_checked(node, 1);
      return FOCUS_VALUE_CHANGED;
    case NODE_TAB:
      node_set_checked(node, 1);
      return FOCUS_VALUE_CHANGED;
    default:
      return 0;
  }
}

uint64_t focus_drag_start(focus_manager* m, int64_t index, double px, double py) {
  // An index that names no node leaves no drag running, and the move below then does nothing.
  m->dragged = as_index(m, index);
  return focus_drag_move(m, px, py);
}

uint64_t focus_drag_move(focus_manager* m, double px, double py) {
  scene_node* n = at(m, m->dragged);
  if (n == nullptr) return 0;
  const int64_t v = focus_slider_value_at(n, px, py);
  if (v == n->value) return 0;
  n->value = v;
  return FOCUS_REDRAW | FOCUS_VALUE_CHANGED;
}

uint64_t focus_drag_end(focus_manager* m) {
  const bool running = m->dragged != FOCUS_NONE;
  m->dragged = FOCUS_NONE;
  return running ? uint64_t{FOCUS_REDRAW} : 0;
}

int64_t focus_slider_value_at(const scene_node* node, double px, double py) {
  // The longer side gives the direction. A square node counts as horizontal and, having no travel,
  // answers 0.
  return node->w >= node->h ? slider_value_h(node, px) : slider_value_v(node, py);
}

// The thumb is as long as the track is thick, so its centre runs from half the thickness in.
int64_t slider_value_h(const scene_node* node, double px) {
  // For x = 0, w = 220 and h = 20 the travel is 200: px 10 gives 0, px 110 gives 500 and px 210
  // gives 1000.
  return value_along(px - node->x - node->h / 2, node->w - node->h);
}

int64_t slider_value_v(const scene_node* node, double py) {
  // The value grows with py. For y = 0, w = 20 and h = 120, py 35 is 25 along a travel of 100,
  // which gives 250.
  return value_along(py - node->y - node->w / 2, node->h - node->w);
}

// Both ends are included, and lo must not exceed hi.
int64_t clamp_range(int64_t value, int64_t lo, int64_t hi) { return value < lo ? lo : value > hi ? hi : value; }

}  // namespace tarn

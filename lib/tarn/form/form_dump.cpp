// The text dump: the line and its appenders, and the dump of the current scene.
#include "tarn/form/form_dump.h"

#include <cmath>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/caret.h"
#include "gadra/trace.h"
#include "gadra/windows.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/scenepaint_field.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text_measure.h"
#include "theme/roles.h"

namespace tarn {
namespace {

constexpr uint64_t DECIMAL_DIGITS = 20;  // of 2^64 - 1
constexpr char BLANK = ' ';
constexpr uint8_t FIRST_PRINTED = 0x20;
// Icon buttons carry their glyph's code point in the value: private-use code points of the icon
// font, which are not text.
constexpr int64_t ICON_FIRST = 0xE000, ICON_LAST = 0xF8FF;
// The inset of a canvas in a window the frame did not open: its border and title bar.
constexpr uint64_t FOREIGN_DX = 2, FOREIGN_DY = 22;

// Shared with the list painter's cell lines, outside the form context.
char line_buffer[FORM_DUMP_LINE_BYTES];

struct kind_number {
  int64_t node_kind;
  uint64_t dump_kind;
};
constexpr kind_number KIND_NUMBERS[] = {
    {NODE_BUTTON, 2}, {NODE_CHECK, 3},      {NODE_TEXT_FIELD, 4}, {NODE_SLIDER, 17},
    {NODE_DROP_DOWN, 9}, {NODE_LIST, 6}, {NODE_TAB, 7},
};

// What a text line says about its node.
struct text_facts {
  uint64_t kind, x, base, fg, bg, tw;
  uint64_t ow, bw;  // written only for a cut single line
  bool cut;
};

// The tree node's text, or an empty one for an icon button.
uint64_t text_length(const scene_tree* tree, uint64_t i, const scene_node* node) {
  const int64_t v = node_value(node);
  if (scene_kind(tree, i) == TREE_CONTROL && v >= ICON_FIRST && v <= ICON_LAST) return 0;
  return node_text_len(node);
}

uint64_t trunc_word(double v) { return static_cast<uint64_t>(static_cast<int64_t>(std::trunc(v))); }

// The node's padding x: its style's when set, else its kind's, scaled.
double padding_x(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  const uint64_t logical = (s.set_flags & STYLE_PADDING_X)
                               ? s.padding_x
                               : static_cast<uint64_t>(scenepaint_padding_x(ctx, node->kind));
  return scenepaint_scaled(ctx, logical).value;
}

bool in_focus_rings(uint64_t id) {
  const form_context& c = form_ctx();
  for (uint64_t k = 0; k < c.focus_ring_count && k < FORM_MAX_FOCUS_RINGS; k++) {
    if (c.focus_ring_ids[k] == id) return true;
  }
  return false;
}

// The width the node's own style gives the text, and the room its box leaves for it (0 when
// the text may wrap, carries an image or has no room).
void clip_widths(scenepaint_ctx* ctx, const scene_node* node, const char* text, uint64_t len,
                 text_facts& f) {
  text_style style;
  scenepaint_text_style(style, ctx, node, scenepaint_text_size(ctx, node));
  f.ow = trunc_word(text_width(*ctx->paint, style, text, len));
  const double avail = node_w(node) - 2 * padding_x(ctx, node);
  const bool one_line = node_line_count(node) <= 1;
  f.bw = avail > 0 && !node_has_content(node) && one_line ? trunc_word(avail) : 0;
}

void control_facts(scenepaint_ctx* ctx, const scene_tree* tree, uint64_t i,
                   const scene_node* node, text_facts& f) {
  f.kind = form_dump_kind(node_kind_of(node));
  const uint64_t x0 = form_node_x(i), w = form_node_w(i);
  f.x = x0;
  if (f.kind == 2 && in_focus_rings(scene_id(tree, i))) {
    f.bg = theme::role_get_colour(theme::ROLE_ACCENT);
    f.fg = theme::role_get_colour(theme::ROLE_ON_ACCENT);
  } else if (f.kind == 2) {
    f.bg = theme::role_get_colour(theme::ROLE_BUTTON_FACE);
  } else if (f.kind == 4) {
    f.bg = theme::role_get_colour(theme::ROLE_INPUT_BG);
  }
  if ((f.kind == 2 || f.kind == 7) && f.tw < w) {
    f.x = x0 + ((w - f.tw) >> 1);
  } else if (f.kind == 3) {
    const double gap =
        scenepaint_scaled(ctx, static_cast<uint64_t>(
                                   ctx->theme->metrics.word[theme::SCENE_METRIC_LABEL_GAP]))
            .value;
    f.x = x0 + trunc_word(ctl_control_size(ctx, node) + gap);
  }
}

text_facts facts_of(scenepaint_ctx* ctx, const scene_tree* tree, uint64_t i,
                    const scene_node* node, uint64_t len, uint64_t size, uint64_t ascent) {
  text_facts f{};
  const char* text = node_text(node);
  const uint64_t tw0 =
      static_cast<uint64_t>(glyph_text_width(FAMILY_SANS, size, text, len));
  const bool control = scene_kind(tree, i) == TREE_CONTROL;
  if (control && !scene_has_class(tree, i, FORM_CLASS_CANVAS_WIDGET)) {
    clip_widths(ctx, node, text, len, f);
  } else {
    f.ow = tw0;
  }
  const uint64_t w = form_node_w(i);
  f.tw = w > 0 && w < tw0 ? w : tw0;
  f.kind = 1;
  f.x = form_node_x(i);
  f.fg = theme::role_get_colour(theme::ROLE_WINDOW_TEXT);
  f.bg = theme::role_get_colour(theme::ROLE_WINDOW_BG);
  if (control) control_facts(ctx, tree, i, node, f);
  f.base = form_node_y(i) + ((form_node_h(i) + ascent) >> 1);
  f.cut = node_line_count(node) <= 1 && f.bw > 0 && f.ow > f.bw;
  return f;
}

// " ax=" and " ay=", the window's screen position read afresh from the host.
uint64_t put_origin(char* line, uint64_t p) {
  const uint64_t window = frame_window();
  p = form_dump_put_field(line, p, " ax=", gadra::win_screen_x(window) + form_dump_origin_dx());
  return form_dump_put_field(line, p, " ay=", gadra::win_screen_y(window) + form_dump_origin_dy());
}

void write_text_line(const text_facts& f, const char* text, uint64_t len) {
  char* line = form_dump_line();
  uint64_t p = form_dump_put_text(line, 0, "gadra: text win=");
  p = form_dump_put_number(line, p, frame_window());
  p = form_dump_put_field(line, p, " kind=", f.kind);
  p = form_dump_put_field(line, p, " x=", f.x);
  p = form_dump_put_field(line, p, " base=", f.base);
  p = form_dump_put_field(line, p, " fg=", f.fg);
  p = form_dump_put_field(line, p, " bg=", f.bg);
  p = form_dump_put_field(line, p, " tw=", f.tw);
  p = put_origin(line, p);
  if (f.cut) {
    p = form_dump_put_field(line, p, " ow=", f.ow);
    p = form_dump_put_field(line, p, " bw=", f.bw);
  }
  p = form_dump_put_text(line, p, " t=");
  p = form_dump_put_copy(line, p, text, len);
  form_dump_write(line, p);
}

char shown(char c) { return static_cast<uint8_t>(c) < FIRST_PRINTED ? BLANK : c; }

}  // namespace

bool form_dump_enabled() { return gadra::wconf_trace_on() && !gadra::wconf_caret_blinks(); }

char* form_dump_line() { return line_buffer; }

uint64_t form_dump_put_text(char* line, uint64_t position, const char* text) {
  for (uint64_t i = 0; text && text[i] != 0 && position < FORM_DUMP_FIXED_END; i++) {
    line[position++] = shown(text[i]);
  }
  return position;
}

uint64_t form_dump_put_number(char* line, uint64_t position, uint64_t value) {
  char digits[DECIMAL_DIGITS];
  uint64_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // A fixed part never comes near the end; the bound keeps any other caller inside the line.
  while (n > 0 && position < FORM_DUMP_TEXT_END) line[position++] = digits[--n];
  return position;
}

uint64_t form_dump_put_field(char* line, uint64_t position, const char* label, uint64_t value) {
  return form_dump_put_number(line, form_dump_put_text(line, position, label), value);
}

uint64_t form_dump_put_copy(char* line, uint64_t position, const char* text, uint64_t len) {
  for (uint64_t i = 0; text && i < len && position < FORM_DUMP_TEXT_END; i++) {
    line[position++] = shown(text[i]);
  }
  return position;
}

void form_dump_write(char* line, uint64_t position) {
  if (position >= FORM_DUMP_LINE_BYTES) position = FORM_DUMP_LINE_BYTES - 1;
  line[position++] = '\n';
  base::sys_print_bytes(line, position);
}

uint64_t form_dump_kind(int64_t node_kind) {
  for (const kind_number& k : KIND_NUMBERS) {
    if (k.node_kind == node_kind) return k.dump_kind;
  }
  return 0;
}

uint64_t form_dump_origin_dx() { return frame_owns_window() ? 0 : FOREIGN_DX; }
uint64_t form_dump_origin_dy() { return frame_owns_window() ? 0 : FOREIGN_DY; }

void form_dump_texts() {
  if (!form_dump_enabled()) return;
  char* line = form_dump_line();
  form_dump_write(line, put_origin(line, form_dump_put_text(line, 0, "gadra: texts")));

  const uint64_t size = base::surface_font_px();
  const uint64_t ascent = static_cast<uint64_t>(glyph_ascent(FAMILY_SANS, size));
  scenepaint_ctx* ctx = frame_painter();
  scene_tree* tree = form_tree();
  for (uint64_t i = 0; i < scene_node_count(tree); i++) {
    const scene_node* node = scene_node_of(tree, i);
    const uint64_t len = text_length(tree, i, node);
    if (len == 0) continue;
    write_text_line(facts_of(ctx, tree, i, node, len, size, ascent), node_text(node), len);
  }
}

}  // namespace tarn

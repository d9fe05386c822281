// The form layer's editor copy: its table set and policy, its sizes at the UI scale, its key
// entry and its palette colours.
#include "tarn/form/form_editor.h"

#include "base/surface.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_paint.h"
#include "gadra/editor_syntax.h"
#include "gadra/editor_view.h"
#include "gadra/keys.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

using namespace gadra;

// Logical sizes, times the UI scale.
constexpr uint64_t SCROLLBAR = 12;
constexpr uint64_t GUTTER_MARGIN = 10;
constexpr uint64_t LINE_PAD = 2;

// Strings and numbers lean toward these, six eighths of the way from the text colour. They are
// written as the palette holds its words (red in the low byte), so on screen strings lean to
// orange and numbers to blue.
constexpr uint64_t STRING_HUE = 0x3070C0;
constexpr uint64_t NUMBER_HUE = 0x906020;
constexpr uint64_t HUE_EIGHTHS = 6;
constexpr uint32_t OPAQUE = 0xFF000000;

uint64_t at_least_one(uint64_t v) { return v == 0 ? 1 : v; }

bool node_view(const editor_set& s, uint64_t e, uint64_t* rows, uint64_t* columns) {
  *rows = at_least_one(editor_state_get(s, e, ED2_ROWS));
  *columns = at_least_one(editor_state_get(s, e, ED2_COLUMNS));
  return true;
}

editor_tables tables{};
const editor_policy policy{.state_words = EDITOR2_STATE_WORDS, .view = node_view};
const editor_set set{&tables, &policy};

}  // namespace

const editor_set& editor2_set() { return set; }

uint64_t editor2_state_get(uint64_t e, uint64_t w) { return editor_state_get(set, e, w); }
void editor2_state_set(uint64_t e, uint64_t w, uint64_t v) { editor_state_set(set, e, w, v); }
uint64_t editor2_load(uint64_t e, const uint8_t* text, uint64_t length) {
  return editor_load(set, e, text, length);
}

uint64_t editor2_scale() { return at_least_one(base::surface_ui_scale()); }

uint64_t editor2_line_height() {
  const uint64_t s = base::surface_mono_font_px();
  return s + s / 4 + LINE_PAD * editor2_scale();
}

uint64_t editor2_char_width() { return editor_char_width(); }

uint64_t editor2_gutter_width(uint64_t e) {
  if (editor2_state_get(e, ED_SYNTAX) == SYNTAX_NO_GUTTER) return 0;
  return editor_gutter_digits(set, e) * editor2_char_width() + GUTTER_MARGIN * editor2_scale();
}

uint64_t editor2_scrollbar_width() { return SCROLLBAR * editor2_scale(); }
uint64_t editor2_visible_lines(uint64_t e) { return at_least_one(editor2_state_get(e, ED2_ROWS)); }
uint64_t editor2_visible_columns(uint64_t e) {
  return at_least_one(editor2_state_get(e, ED2_COLUMNS));
}
void editor2_scroll_to_cursor(uint64_t e) { editor_scroll_to_cursor(set, e); }
uint64_t editor2_longest_visible_line(uint64_t e) {
  return editor_longest_line(set, e, editor2_visible_lines(e));
}

void editor2_key(uint64_t e, uint64_t key) {
  if (e >= EDITOR_COUNT) return;
  editor_key(set, e, {key, wevent_key_shift(), wevent_key_ctrl(), editor2_visible_lines(e)});
}
void editor2_on_key(uint64_t e, uint64_t key) { editor2_key(e, key); }

uint64_t editor2_mix(uint64_t a, uint64_t b, uint64_t w) { return editor_mix(a, b, w); }

uint32_t editor2_token_colour(uint64_t cls, const uint32_t* palette) {
  const uint64_t text = palette[theme::SCENE_TEXT] & 0xFFFFFF;
  uint64_t c = text;
  switch (cls) {
    case TOKEN_KEYWORD: c = palette[theme::SCENE_ACCENT]; break;
    case TOKEN_STRING: c = editor2_mix(text, STRING_HUE, HUE_EIGHTHS); break;
    case TOKEN_COMMENT: c = palette[theme::SCENE_TEXT_SECONDARY]; break;
    case TOKEN_NUMBER: c = editor2_mix(text, NUMBER_HUE, HUE_EIGHTHS); break;
    default: break;
  }
  return static_cast<uint32_t>(c) | OPAQUE;
}

void editor2_forget_for_tests() { editor_tables_release(set); }

}  // namespace tarn

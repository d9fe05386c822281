// The form layer's editor view: layout from the node's box, the ten paint steps, pointer
// placement and the vertical bar's strip.
#include "tarn/form/form_editor_view.h"

#include <algorithm>

#include "base/surface.h"
#include "gadra/editor_paint.h"
#include "gadra/editor_store.h"
#include "tarn/canvas.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/frame.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text_run.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

using namespace gadra;
using namespace theme;

// Rows and columns start 2 pixels inside the box; the numbers end 6 pixels left of the
// separator. Not scaled, as the box's corners and the thumbs' are not.
constexpr uint64_t INSET = 2;
// The inset on both sides together, 4 pixels, taken off the height before rows are counted and off
// the width before columns are.
constexpr uint64_t FRAME = 2 * INSET;
constexpr uint64_t NUMBER_GAP = 6;
constexpr uint64_t CARET_W = 2;
constexpr double BOX_RADIUS = 8;
constexpr double THUMB_RADIUS = 3;
// A thumb is raised to this length in a long text, unless the track itself is shorter.
constexpr uint64_t THUMB_MIN = 16;
constexpr uint64_t THUMB_INSET = 2;
constexpr uint64_t TINT_EIGHTHS = 1;
constexpr uint32_t OPAQUE = 0xFF000000;

// How many whole units fit once taken is gone, and at least 1. The first test comes before the
// unsigned subtraction, which would wrap for a box smaller than its fixed parts. With 4 taken and
// a unit of 20, a total of 100 gives 96 / 20 = 4, and a total of 20 gives 16 / 20 = 0, raised to
// 1.
uint64_t quotient_or_one(uint64_t total, uint64_t taken, uint64_t unit) {
  if (total <= taken || unit == 0) return 1;
  const uint64_t q = (total - taken) / unit;
  return q == 0 ? 1 : q;
}

// Unsigned subtraction that stops at 0, so a box smaller than its bars gives an empty size instead
// of a huge one.
uint64_t sat_sub(uint64_t a, uint64_t b) { return b > a ? 0 : a - b; }

// What one paint needs.
struct view {
  painter* p;
  const uint32_t* palette;
  uint64_t e, x, y, w, h;
  // Row height, column width, gutter width and bar thickness in pixels, then the rows and columns
  // in view.
  uint64_t lh, cw, gw, sb, rows, columns;
  uint64_t first_line, first_column, count, ascent;
  uint64_t tx() const { return x + gw + INSET; }
  // One past the last column in view: tokens and the band end before it, but the caret may stand
  // on it.
  uint64_t last_column() const { return first_column + columns; }
  uint64_t top(uint64_t r) const { return y + INSET + r * lh; }
  uint32_t word(uint64_t i) const { return palette[i]; }
};

// A thumb of a track of t pixels for `visible` of `total`, at `first`: its length and offset.
// The first row or column may lie past the last page (scrolling does not clamp on the right),
// and the thumb still stays on its track.
void thumb_on_track(uint64_t t, uint64_t first, uint64_t visible, uint64_t total, uint64_t* length,
                    uint64_t* offset) {
  // Needs total above visible, which both callers test first; otherwise last would be 0 and divide
  // below. The products take 128 bits so that large counts cannot overflow. With t 100, visible
  // 20, total 200 and first 90, the length 10 is raised to 16 and the offset is 84 * 90 / 180 =
  // 42.
  uint64_t n = uint64_t(static_cast<unsigned __int128>(t) * visible / total);
  // The cap at t comes last, so a track shorter than THUMB_MIN is filled by its thumb and t - n
  // cannot wrap.
  n = std::min(std::max(n, THUMB_MIN), t);
  const uint64_t last = total - visible;
  *length = n;
  *offset = uint64_t(static_cast<unsigned __int128>(t - n) * std::min(first, last) / last);
}

// Lines count from 0 inside and from 1 on screen.
void draw_number(const view& v, uint64_t t, uint64_t baseline, bool cursor_line) {
  char digits[EDITOR_DECIMAL_DIGITS];
  const uint64_t n = editor_format_decimal(t + 1, digits);
  // Right-aligned by digit count: with x 10, gw 50 and cw 8, the three digits of 100 start at 60 -
  // (6 + 24) = 30 and end at 54.
  editor2_text(*v.p, sat_sub(v.x + v.gw, NUMBER_GAP + n * v.cw), baseline, n * v.cw + 2,
               reinterpret_cast<const uint8_t*>(digits), n,
               v.word(cursor_line ? SCENE_TEXT : SCENE_TEXT_SECONDARY));
}

void draw_band(const view& v, uint64_t t, uint64_t top) {
  uint64_t start = 0, end = 0;
  if (!editor_band_columns(editor2_set(), v.e, t, &start, &end)) return;
  // Both ends are held to the columns in view before anything is subtracted. With columns 10 to 50
  // in view, a band from 5 to 20 becomes 10 to 20, and one from 0 to 8 shrinks to 10 to 10 and is
  // not drawn.
  start = std::clamp(start, v.first_column, v.last_column());
  end = std::clamp(end, v.first_column, v.last_column());
  if (start < end)
    editor2_fill(*v.p, v.tx() + (start - v.first_column) * v.cw, top, (end - start) * v.cw, v.lh,
                 v.word(SCENE_SELECTION));
}

// The bytes of the run that end at or before the last visible column, whole characters only.
uint64_t bytes_in_view(const uint8_t* text, const editor_run& run, uint64_t last_column) {
  // Each character counts as one column and is dropped from the end. For a run at column 8 with
  // characters of 1, 2 and 3 bytes and last_column 10, the third would end at 11, so bytes goes
  // from 6 to 3 and the run then fits.
  uint64_t bytes = run.bytes, chars = run.chars;
  while (chars > 0 && run.column + chars > last_column) {
    do {
      // Steps back over the continuation bytes to the character's lead byte, so the cut never
      // splits a UTF-8 sequence.
      bytes--;
    } while (bytes > 0 && (text[bytes] & 0xC0) == 0x80);
    chars--;
  }
  return bytes;
}

void draw_tokens(const view& v, uint64_t t, uint64_t baseline) {
  const editor_set& s = editor2_set();
  const uint8_t* text = editor_row_text(s, v.e, t);
  // The column is tested before a run is taken, so the walk ends at the right edge however long
  // the line is.
  for (editor_run run = editor_first_run(s, v.e, t);
       run.column < v.last_column() && editor_take_run(s, v.e, t, &run); editor_step_run(&run)) {
    const uint64_t bytes = bytes_in_view(text + run.byte, run, v.last_column());
    // The run's first byte decides the colour of the whole run.
    const uint32_t colour = editor_byte_selected(s, v.e, t, run.byte)
                                ? v.word(SCENE_SELECTION_TEXT)
                                : editor2_token_colour(run.cls, v.palette);
    editor2_text(*v.p, v.tx() + (run.column - v.first_column) * v.cw, baseline,
                 v.columns * v.cw + v.cw, text + run.byte, bytes, colour);
  }
}

// Each row is painted from the back forward: the cursor line's tint or the selection band has to
// come before the tokens, or it would cover them.
void draw_rows(const view& v) {
  const editor_set& s = editor2_set();
  const uint64_t cursor_line = editor_words(s, v.e)[ED_CURSOR_LINE];
  const bool selection = editor_has_selection(s, v.e);
  const uint32_t tint = static_cast<uint32_t>(
      editor2_mix(v.word(SCENE_FIELD), v.word(SCENE_SELECTION), TINT_EIGHTHS));
  // The painter's font is shared state, so it is put back after the rows. Without a mono face the
  // current font stays in use.
  ttf_face* const before = painter_font(*v.p);
  if (ttf_face* mono = font_face(FAMILY_MONO)) painter_set_font(*v.p, mono);
  for (uint64_t r = 0; r < v.rows && v.first_line + r < v.count; r++) {
    const uint64_t t = v.first_line + r, top = v.top(r), baseline = top + v.ascent;
    draw_number(v, t, baseline, t == cursor_line);
    // The tint starts just right of the separator and reaches one pixel past the text columns on
    // either side.
    if (t == cursor_line && !selection)
      editor2_fill(*v.p, v.x + v.gw + 1, top, v.columns * v.cw + 2, v.lh, tint);
    draw_band(v, t, top);
    draw_tokens(v, t, baseline);
  }
  painter_set_font(*v.p, before);
}

void draw_caret(const view& v, bool focused, bool caret_on) {
  const editor_set& s = editor2_set();
  const uint64_t* w = editor_words(s, v.e);
  const uint64_t line = w[ED_CURSOR_LINE];
  // The test against first_line comes before the subtraction, which would wrap for a cursor above
  // the view.
  if (!focused || !caret_on || line < v.first_line || line - v.first_line >= v.rows) return;
  // The cursor's column is stored as a byte offset, while the screen counts characters: after one
  // two-byte character the offset is 2 but the caret stands at column 1.
  const uint64_t c = editor_chars_before(s, v.e, line, w[ED_CURSOR_COLUMN]);
  // Equality with last_column is allowed, so the caret still shows after the last character that
  // fits.
  if (c < v.first_column || c > v.last_column()) return;
  editor2_fill(*v.p, v.tx() + (c - v.first_column) * v.cw, v.top(line - v.first_line), CARET_W,
               v.lh, v.word(SCENE_ACCENT));
}

// Each bar shows only when the content exceeds the view, which is also what thumb_on_track needs.
void draw_bars(const view& v) {
  if (v.count > v.rows) {
    // The track leaves out a pixel at each end and the corner where the bars meet.
    // editor2_scrollbar works out the same length, so a change here must be made there too, or
    // presses and thumb drift apart.
    const uint64_t t = sat_sub(v.h, 2 + v.sb);
    uint64_t length = 0, offset = 0;
    thumb_on_track(t, v.first_line, v.rows, v.count, &length, &offset);
    editor2_fill(*v.p, sat_sub(v.x + v.w, v.sb + 1), v.y + 1, v.sb, t, v.word(SCENE_WINDOW));
    // The width test keeps the subtraction of both thumb insets from wrapping or leaving nothing
    // to draw.
    if (length > 0 && v.sb > 2 * THUMB_INSET)
      painter_fill_rrect(*v.p, v.word(SCENE_TEXT_SECONDARY) | OPAQUE,
                         double(v.x + v.w - v.sb + 1), double(v.y + 1 + offset),
                         double(v.sb - 2 * THUMB_INSET), double(length), THUMB_RADIUS);
  }
  const uint64_t longest = editor2_longest_visible_line(v.e);
  if (longest > v.columns) {
    // Starting right of the separator, this track ends exactly where the vertical bar begins.
    const uint64_t t = sat_sub(v.w, v.gw + 2 + v.sb);
    uint64_t length = 0, offset = 0;
    thumb_on_track(t, v.first_column, v.columns, longest, &length, &offset);
    editor2_fill(*v.p, v.x + v.gw + 1, sat_sub(v.y + v.h, v.sb + 1), t, v.sb, v.word(SCENE_WINDOW));
    if (length > 0 && v.sb > 2 * THUMB_INSET)
      painter_fill_rrect(*v.p, v.word(SCENE_TEXT_SECONDARY) | OPAQUE,
                         double(v.x + v.gw + 1 + offset), double(v.y + v.h - v.sb + 1),
                         double(length), double(v.sb - 2 * THUMB_INSET), THUMB_RADIUS);
  }
}

}  // namespace

// Stores the rows and columns in view. Paint, pointer and bar do not size the box themselves, so
// this has to run first whenever the box changes.
void editor2_layout(uint64_t e, uint64_t w, uint64_t h) {
  if (e >= EDITOR_COUNT) return;
  editor2_state_set(e, ED2_ROWS, quotient_or_one(h, FRAME, editor2_line_height()));
  // The vertical bar's width is given up even while the bar is hidden. With a gutter of 50, a bar
  // of 12 and columns of 8, a width of 400 leaves 334 / 8 = 41 columns.
  const uint64_t taken = editor2_gutter_width(e) + editor2_scrollbar_width() + FRAME;
  editor2_state_set(e, ED2_COLUMNS, quotient_or_one(w, taken, editor2_char_width()));
}

void editor2_paint(uint64_t e, uint64_t x, uint64_t y, uint64_t w, uint64_t h, bool focused,
                   bool caret_on) {
  if (e >= EDITOR_COUNT) return;
  scenepaint_ctx* ctx = frame_painter();
  painter* p = ctx ? scenepaint_painter(ctx) : nullptr;
  if (p == nullptr || ctx->theme == nullptr) return;
  const uint64_t* words = editor_words(editor2_set(), e);
  const uint64_t font_px = base::surface_mono_font_px();
  // The values are matched to the fields by position, and most share one type, so a swapped pair
  // would still compile. A negative ascent is raised to 0 before the cast, which would make it
  // huge.
  const view v{p,
               ctx->theme->palette,
               e, x, y, w, h,
               editor2_line_height(),
               editor2_char_width(),
               editor2_gutter_width(e),
               editor2_scrollbar_width(),
               editor2_visible_lines(e),
               editor2_visible_columns(e),
               words[ED_FIRST_LINE],
               words[ED_FIRST_COLUMN],
               editor_lines_of(editor2_set(), e),
               uint64_t(std::max<int64_t>(glyph_ascent(FAMILY_MONO, font_px), 0))};
  // Tokens, band, caret and thumbs are kept to the columns and tracks in view, but a box narrower
  // than its gutter and bar would still have them drawn over the nodes beside it: the box's clip
  // holds everything in.
  const bool clipped = p->target && canvas_clip_push(*p->target, double(x), double(y),
                                                     double(x + w), double(y + h));
  painter_fill_rrect(*p, v.word(SCENE_FIELD) | OPAQUE, double(x), double(y), double(w), double(h),
                     BOX_RADIUS);
  if (v.gw > 0) {
    editor2_fill(*p, x + 1, y + 1, v.gw, sat_sub(h, 2), v.word(SCENE_PANEL));
    editor2_fill(*p, x + v.gw, y + 1, 1, sat_sub(h, 2), v.word(SCENE_TRACK));
  }
  // An editor never loaded has no line to number or place a caret on: only its frame shows.
  if (v.count > 0) {
    draw_rows(v);
    draw_caret(v, focused, caret_on);
    draw_bars(v);
  }
  // The border is stroked last, over the fills that reach the box's edge.
  painter_stroke_rrect(*p, v.word(SCENE_BORDER) | OPAQUE, double(x), double(y), double(w),
                       double(h), BOX_RADIUS, 1);
  // Popped only when the push succeeded, so the canvas's clip stack stays balanced.
  if (clipped) canvas_clip_pop(*p->target);
}

void editor2_fill(painter& p, uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) {
  // Callers pass sizes from sat_sub, so a box too small for a part arrives here as 0.
  if (w == 0 || h == 0) return;
  painter_fill_rrect(p, colour | OPAQUE, double(x), double(y), double(w), double(h), 0);
}

// Draws with the painter's current font, so the mono face must already be set, as draw_rows does.
void editor2_text(painter& p, uint64_t x, uint64_t y, uint64_t w, const uint8_t* bytes,
                  uint64_t count, uint32_t colour) {
  if (count == 0 || w == 0) return;
  text_draw_at(p, colour | OPAQUE, reinterpret_cast<const char*>(bytes), count, TEXT_ALIGN_LEFT,
               double(x), double(y), double(w), double(base::surface_mono_font_px()));
}

void editor2_pointer(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py) {
  const editor_set& s = editor2_set();
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t* w = editor_words(s, e);
  uint64_t line = w[ED_FIRST_LINE];
  const uint64_t lh = editor2_line_height();
  // A point above the rows counts as the first row in view; one below the box goes on counting
  // rows, and the scroll at the end brings that line into view.
  if (py > y + INSET && lh > 0) line += (py - y - INSET) / lh;
  // The text has at least one line here, so the subtraction cannot wrap.
  line = std::min(line, editor_lines_of(s, e) - 1);
  const uint64_t tx = x + editor2_gutter_width(e) + INSET, cw = editor2_char_width();
  uint64_t column = w[ED_FIRST_COLUMN];
  // Half a column is added so that the nearer character edge wins: with cw 8, 11 pixels in gives
  // 15 / 8 = 1 and 12 gives 16 / 8 = 2.
  if (px > tx && cw > 0) column += (px - tx + cw / 2) / cw;
  w[ED_CURSOR_LINE] = line;
  // Turns the character column into the byte offset the cursor is kept in, which depends on the
  // line settled above.
  w[ED_CURSOR_COLUMN] = editor_byte_of_char(s, e, line, column);
  w[ED_STICKY] = EDITOR_NO_STICKY;
  editor2_scroll_to_cursor(e);
}

void editor2_click(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py, bool shift) {
  const editor_set& s = editor2_set();
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  editor2_pointer(e, x, y, px, py);
  // Collapsing has to follow the move: done before it, the anchor would stay at the old cursor and
  // the press would select the text between.
  if (!shift) editor_collapse_selection(s, e);
}

void editor2_drag(uint64_t e, uint64_t x, uint64_t y, uint64_t px, uint64_t py) {
  editor2_pointer(e, x, y, px, py);
}

bool editor2_scrollbar(uint64_t e, uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t px,
                       uint64_t py) {
  if (e >= EDITOR_COUNT) return false;
  const uint64_t count = editor_lines_of(editor2_set(), e), rows = editor2_visible_lines(e);
  const uint64_t sb = editor2_scrollbar_width();
  // The sum on the left avoids a subtraction that could wrap in a narrow box. With x 0, w 400 and
  // sb 12 the strip is 387 to 399. Only px is tested, so the caller must know that the point is in
  // the box's height.
  if (count <= rows || px + sb + 1 < x + w || px > x + w - 1) return false;
  uint64_t& first = editor_words(editor2_set(), e)[ED_FIRST_LINE];
  // Signed, so a box shorter than the bar's margins gives a negative track and the view goes to
  // the top.
  const int64_t t = int64_t(h) - 2 - int64_t(sb);
  if (t <= 0) {
    first = 0;
    return true;
  }
  // The distance down the track, held to its two ends.
  const uint64_t d = std::min<uint64_t>(py > y + 1 ? py - y - 1 : 0, uint64_t(t));
  // The track maps onto the possible first lines: with t 200, 120 lines and 20 rows, a press 50
  // pixels down gives 50 * 100 / 200 = 25, and one at the end gives 100, the last full page.
  first = std::min(uint64_t(static_cast<unsigned __int128>(d) * (count - rows) / uint64_t(t)),
                   count - rows);
  return true;
}

}  // namespace tarn

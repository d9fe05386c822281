/*
 * Draws the launcher's tiles, rows, captions and user row straight from launcher_state at the
 * moment of painting, and changes nothing in it. The toolkit reaches the painters through the
 * constant cells, each of which holds one function pointer. launcher_paint_entry serves both lists
 * and tells them apart by the range of the value it is given. Positions are offsets in unscaled
 * units passed through sc and added to the rectangle handed in, which is already in canvas pixels.
 */
#include "launcher/launcher_paint.h"

#include <cstring>

#include "base/utf8.h"
#include "launcher/appdir.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_views.h"
#include "launcher/locale.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_context.h"

namespace launcher {

namespace {

// Takes lengths of zero or more: a negative one would wrap to a huge unsigned number before it is
// scaled.
int64_t sc(int64_t n) { return static_cast<int64_t>(tarn::form_scale(static_cast<uint64_t>(n))); }

// Not a theme colour of its own: the input background, light on the accent.
constexpr uint64_t ON_ACCENT = 7;
constexpr int64_t ICON_SIDE = 32;
constexpr int64_t BADGE_SIDE = 32;

// An index at or past recommended_count draws nothing instead of reading an unfilled slot. The
// text column starts at 54: 10 of margin, 32 of icon and a gap of 12. Its width of w - 62 leaves 8
// free on the right.
void paint_recommended(uint64_t k, int64_t x, int64_t y, int64_t w, int64_t h) {
  const launcher_state& s = state();
  if (k >= s.recommended_count) return;
  const char* title = appdir_title(s.recommended[k]);
  tarn::form_draw_icon(s.recommended_icons[k], x + sc(10), y + (h - sc(ICON_SIDE)) / 2,
                       static_cast<uint64_t>(sc(ICON_SIDE)), title);
  tarn::form_draw_text(x + sc(54), y + sc(22), w - sc(62), title, sc(14), false,
                       tarn::FORM_COLOUR_TEXT);
  tarn::form_draw_text(x + sc(54), y + sc(38), w - sc(62), appdir_info(s.recommended[k]), sc(12),
                       false, tarn::FORM_COLOUR_MUTED);
}

void paint_pinned(uint64_t k, int64_t x, int64_t y, int64_t w, int64_t h, uint64_t focus) {
  const launcher_state& s = state();
  if (k >= s.pinned_count) return;
  const char* title = appdir_title(s.pinned[k]);
  // Under the icon and the title, so that neither is crossed by the outline.
  if (focus) {
    tarn::form_stroke_rounded(x + sc(2), y + sc(2), w - sc(4), h - sc(4), sc(6),
                              tarn::FORM_COLOUR_ACCENT);
  }
  tarn::form_draw_icon(s.pinned_icons[k], x + (w - sc(ICON_SIDE)) / 2, y + sc(12),
                       static_cast<uint64_t>(sc(ICON_SIDE)), title);
  // A title that fits is centred by its measured width: at scale 1 with w 96 and tw 60 it starts
  // at x + 18. A wider one starts 4 in from the left and gets w - 8, since centring it would push
  // its beginning out of the tile.
  const int64_t tw = static_cast<int64_t>(tarn::form_text_width(title, sc(12)));
  if (tw < w - sc(8)) {
    tarn::form_draw_text(x + (w - tw) / 2, y + sc(62), tw + sc(2), title, sc(12), false,
                         tarn::FORM_COLOUR_TEXT);
  } else {
    tarn::form_draw_text(x + sc(4), y + sc(62), w - sc(8), title, sc(12), false,
                         tarn::FORM_COLOUR_TEXT);
  }
}

void draw_caption(const char* key, int64_t x, int64_t y, int64_t w, int64_t h) {
  tarn::form_draw_text(x + sc(4), y + h / 2 + sc(5), w, locale_translate(key), sc(14), true,
                       tarn::FORM_COLOUR_TEXT);
}

}  // namespace

// The parameter state hides the function state() in this body, so the two helpers fetch the
// launcher's state themselves. They also check the index against their own list's count.
void launcher_paint_entry(uint64_t value, int64_t x, int64_t y, int64_t w, int64_t h,
                          uint64_t state, const tarn::form_paint_hook*) {
  constexpr uint64_t FOCUSED = 8;
  if (value >= LAUNCHER_RECOMMENDED_VALUE) {
    paint_recommended(value - LAUNCHER_RECOMMENDED_VALUE, x, y, w, h);
  } else {
    paint_pinned(value, x, y, w, h, state & FOCUSED);
  }
}

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to its source file.
const tarn::form_paint_hook launcher_paint_entry_cell = {launcher_paint_entry};

void launcher_draw_pinned_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                 const tarn::fnode_draw_cell*) {
  draw_caption("launcher.pinned", x, y, w, h);
}

void launcher_draw_recommend_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                    const tarn::fnode_draw_cell*) {
  draw_caption("launcher.recommend", x, y, w, h);
}

void launcher_draw_results_header(int64_t x, int64_t y, int64_t w, int64_t h,
                                  const tarn::fnode_draw_cell*) {
  draw_caption(state().all_apps_view ? "launcher.all" : "launcher.results", x, y, w, h);
}

void launcher_draw_no_recommend(int64_t x, int64_t y, int64_t w, int64_t,
                                const tarn::fnode_draw_cell*) {
  tarn::form_draw_text(x + sc(4), y + sc(18), w, locale_translate("launcher.nonerec"), sc(12),
                       false, tarn::FORM_COLOUR_MUTED);
}

void launcher_badge_letter(const char* name, char* out) {
  const uint64_t len = std::strlen(name);
  const uint64_t n = len == 0 ? 0 : base::utf8_seq_len(name, len, 0);
  for (uint64_t i = 0; i < n; i++) out[i] = name[i];
  out[n] = 0;
  // Only a single-byte letter is upper-cased: "guest" gives "G", while a name starting with "é"
  // keeps its small letter.
  if (n == 1 && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
}

void launcher_draw_user_row(int64_t x, int64_t y, int64_t w, int64_t h,
                            const tarn::fnode_draw_cell*) {
  const launcher_state& s = state();
  const int64_t d = sc(BADGE_SIDE);
  const int64_t top = y + (h - d) / 2;
  // A corner radius of half the side turns the square into a disc.
  tarn::form_fill_rounded(x + sc(8), top, d, d, d / 2, tarn::FORM_COLOUR_ACCENT);
  // The letter and the name share this baseline. At scale 1 with h 48 the disc starts at y + 8,
  // and the baseline is 8 + 9 + 14 - 2, so y + 29.
  const int64_t baseline = top + (d - sc(14)) / 2 + sc(14) - sc(2);
  char letter[5];
  launcher_badge_letter(s.user_name, letter);
  // An empty user name leaves the disc without a letter.
  if (letter[0]) {
    const int64_t lw = static_cast<int64_t>(tarn::form_text_width(letter, sc(14)));
    tarn::form_draw_text(x + sc(8) + (d - lw) / 2, baseline, d, letter, sc(14), true, ON_ACCENT);
  }
  tarn::form_draw_text(x + sc(8) + d + sc(10), baseline, w - d - sc(24), s.user_name, sc(14),
                       false, tarn::FORM_COLOUR_TEXT);
}

const tarn::fnode_draw_cell launcher_pinned_header_cell = {launcher_draw_pinned_header};
const tarn::fnode_draw_cell launcher_recommend_header_cell = {launcher_draw_recommend_header};
const tarn::fnode_draw_cell launcher_no_recommend_cell = {launcher_draw_no_recommend};
const tarn::fnode_draw_cell launcher_results_header_cell = {launcher_draw_results_header};
const tarn::fnode_draw_cell launcher_user_row_cell = {launcher_draw_user_row};

}  // namespace launcher

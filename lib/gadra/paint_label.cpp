// Labels: one line, or two for a wrapping label, each shortened with "..." to the width.
#include <iterator>

#include "base/surface.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Indexed by library window type, as the window background is.
constexpr theme::colour_role LABEL_BG_ROLES[] = {
    theme::ROLE_WINDOW_BG, theme::ROLE_MENU_BG, theme::ROLE_DIALOG_BG, theme::ROLE_MENU_BG,
    theme::ROLE_MENU_BG,
};

bool wider_than(const char* text, uint64_t length, uint64_t width) {
  return tarn::glyph_text_width(tarn::FAMILY_SANS, base::surface_font_px(), text, length) >
         int64_t(width);
}

// Where line 1 ends: at the last blank before the fitting length, else inside the word; the
// whole text when not even one character fits.
uint64_t wrap_point(const char* text, uint64_t length, uint64_t width) {
  const uint64_t fit = wpaint_fit_prefix(tarn::FAMILY_SANS, base::surface_font_px(), text, length, width);
  if (fit == 0 || fit == length) return length;
  for (uint64_t i = fit; i >= 1; --i)
    if (text[i] == ' ') return i;
  return fit;
}

struct label_line {
  uint64_t window, x, baseline, width;
  uint32_t colour, bg;
};

// The line, shortened to the width when asked, drawn and traced with the bytes it had to show
// out of the source bytes it stands for.
void draw_line(const label_line& l, const char* text, uint64_t length, uint64_t source, bool shorten) {
  const uint64_t px = base::surface_font_px();
  const uint64_t cut = shorten ? wpaint_ellipsis(tarn::FAMILY_SANS, px, text, length, l.width) : 0;
  const char* shown = cut ? wpaint_ellipsis_text() : text;
  const uint64_t shown_len = cut ? cut : length;
  wpaint_text(tarn::FAMILY_SANS, px, l.x, l.baseline, l.width, shown, shown_len, l.colour, ALIGN_LEFT);
  wpaint_trace_drawn_n(l.window, TRACE_LABEL, l.baseline, l.colour, l.bg, shown, shown_len,
                       cut ? cut - 3 : length, source);
}

}  // namespace

uint32_t wpaint_label_bg(uint64_t window) {
  const uint64_t type = win_get(window, WIN_LIB_TYPE);
  return wpaint_role(type < std::size(LABEL_BG_ROLES) ? LABEL_BG_ROLES[type] : theme::ROLE_WINDOW_BG);
}

uint64_t wpaint_label_height(uint64_t id, uint64_t width) {
  const char* text = wpaint_widget_text(id);
  const uint64_t length = text_len(text);
  const bool two = length > 0 && width > 0 && wider_than(text, length, width);
  return two ? 2 * wpaint_line_height() : wpaint_line_height();
}

void wpaint_label(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t window = widget_get(id, WD_WINDOW);
  const char* text = wpaint_widget_text(id);
  const uint64_t length = text_len(text);
  label_line line{window, b.x, b.y + wpaint_ascent(), b.w, wpaint_role(theme::ROLE_WINDOW_TEXT),
                  wpaint_label_bg(window)};
  if (!(widget_get(id, WD_FLAGS) & WF_WRAP) || length == 0 || !wider_than(text, length, b.w)) {
    draw_line(line, text, length, length, true);
    return;
  }
  const uint64_t p = wrap_point(text, length, b.w);
  // Line 1 ends where the text fits, or is the whole text when not even a character does: the
  // dots would hide the one part that can be read.
  draw_line(line, text, p, length, false);
  const uint64_t rest = p < length && text[p] == ' ' ? p + 1 : p;
  line.baseline += wpaint_line_height();
  draw_line(line, text + rest, length - rest, length - rest, true);
}

}  // namespace gadra

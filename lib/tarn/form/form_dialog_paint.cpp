// The modal dialog's card, lines, progress bar and buttons.
#include <algorithm>

#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_draw.h"
#include "tarn/painter.h"

namespace tarn {
namespace {

// Logical units, from the card's top and left edges.
constexpr double INSET = 16;
constexpr double TITLE_TOP = 12, TEXT_TOP = 48, INPUT_TOP = 80, INPUT_HEIGHT = 36;
constexpr double BAR_TOP = 84, BAR_TOP_INPUT = 128, BAR_HEIGHT = 12;
constexpr double BUTTON_HEIGHT = 36;
constexpr uint64_t PROGRESS_FULL = 100;
constexpr double OUTLINE_WIDTH = 1;

double px(uint64_t n) { return static_cast<double>(n); }

// The bar's track over the line's width, its fill at least as wide as the bar is high, kept
// inside the track when a narrowed dialog leaves the track narrower than that.
void paint_bar(double left, double top, double width) {
  const form_dialog& d = form_ctx().dialog;
  painter& p = *frame_painter()->paint;
  const double h = form_scale_f(BAR_HEIGHT), r = form_radius_button();
  painter_fill_rrect(p, form_palette_opaque(theme::SCENE_FIELD), left, top, width, h, r);
  const uint64_t percent = std::min(d.progress, PROGRESS_FULL);
  if (percent > 0) {
    const uint64_t track = static_cast<uint64_t>(width);
    const uint64_t fill = std::min(std::max(track * percent / PROGRESS_FULL,
                                            form_scale(static_cast<uint64_t>(BAR_HEIGHT))),
                                   track);
    painter_fill_rrect(p, form_palette_opaque(theme::SCENE_ACCENT), left, top, px(fill), h, r);
  }
  painter_stroke_rrect(p, form_palette_opaque(theme::SCENE_BORDER), left, top, width, h, r,
                       OUTLINE_WIDTH);
}

}  // namespace

void dialog_paint() {
  const form_dialog& d = form_ctx().dialog;
  const double w = px(dialog_width());
  if (w <= 0) return;
  const double x = px(dialog_x()), y = px(dialog_y());
  frame_draw_card(x, y, w, px(dialog_height()));
  const double left = x + form_scale_f(INSET);
  const double line = std::max(w - 2 * form_scale_f(INSET), 0.0);
  form_draw_label_text(left, y + form_scale_f(TITLE_TOP), line, d.title,
                       theme::SCENE_TEXT_SECONDARY);
  form_draw_label_text(left, y + form_scale_f(TEXT_TOP), line, d.text, theme::SCENE_TEXT);
  const bool input = d.kind == DIALOG_INPUT;
  if (input) dialog_input_paint(left, y + form_scale_f(INPUT_TOP), line, form_scale_f(INPUT_HEIGHT));
  if (d.progress != FORM_DIALOG_NO_PROGRESS)
    paint_bar(left, y + form_scale_f(input ? BAR_TOP_INPUT : BAR_TOP), line);
  const double row = px(dialog_button_row_y()), bw = px(dialog_button_width());
  const double bh = form_scale_f(BUTTON_HEIGHT);
  const uint64_t n = dialog_button_count();
  for (uint64_t i = 0; i < n; i++) {
    // The input line holds the focus of an input dialog, never its first button.
    const bool focused = i == d.focused_button && !(input && i == 0);
    const char* label = dialog_button_label(i);
    if (i == 0)
      frame_draw_accent_button(px(dialog_button_x(i)), row, bw, bh, label, focused);
    else
      frame_draw_button(px(dialog_button_x(i)), row, bw, bh, label, focused);
  }
}

void form_dialog_paint() { dialog_paint(); }

}  // namespace tarn

// The band painters every window and widget starts from: the window's background by its library
// type, and the per-kind dispatch with the drop-target ring drawn over the widget it names.

#include "gadra/bridge.h"
#include "gadra/canvas.h"
#include "gadra/editor_paint.h"
#include "gadra/events.h"
#include "gadra/paint.h"
#include "gadra/paint_chart.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_field.h"
#include "gadra/paint_image.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_slider.h"
#include "gadra/paint_tabs.h"
#include "gadra/tables.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// A scroll bar widget is the bare bar: position, visible rows and total in its own words.
void paint_scrollbar_widget(uint64_t id) {
  wpaint_scrollbar(widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_H),
                   widget_get(id, WD_VALUE), widget_get(id, WD_FIRST_ROW), widget_get(id, WD_LINES));
}

struct kind_painter {
  uint64_t kind;
  void (*paint)(uint64_t id);
};

// A kind without a row here paints nothing (it can still get the drop-target ring).
constexpr kind_painter PAINTERS[] = {
    {KIND_LABEL, wpaint_label},
    {KIND_BUTTON, wpaint_button},
    {KIND_CHECKBOX, wpaint_checkbox},
    {KIND_TEXT_FIELD, wpaint_text_field},
    {KIND_LIST, wpaint_list},
    {KIND_TABLE, wpaint_table},
    {KIND_TAB_STRIP, wpaint_tab_strip},
    {KIND_MENU_BAR, wpaint_menu_bar},
    {KIND_DROPDOWN, wpaint_dropdown},
    {KIND_SEPARATOR, wpaint_separator},
    {KIND_SCROLLBAR, paint_scrollbar_widget},
    {KIND_TILE, wpaint_tile},
    {KIND_CARD, wpaint_card},
    {KIND_CHART, wpaint_chart},
    {KIND_CANVAS, wpaint_canvas},
    {KIND_IMAGE_VIEW, wpaint_image_view},
    {KIND_SLIDER, wpaint_slider},
    {KIND_EDITOR, editor_paint},
};

constexpr uint64_t DROP_RING_WIDTH = 2;

}  // namespace

void wpaint_window_bg(uint64_t window, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  bridge_fill_rect(x, y, w, h, wpaint_label_bg(window));
}

void wpaint_widget(uint64_t id) {
  if (widget_get(id, WD_FLAGS) & WF_REMOVED) return;
  const uint64_t kind = widget_get(id, WD_KIND);
  for (const kind_painter& p : PAINTERS) {
    if (p.kind == kind) p.paint(id);
  }
  if (wevent_drop_target() != id) return;
  bridge_round_outline(widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
                       widget_get(id, WD_H), 0, DROP_RING_WIDTH,
                       static_cast<uint32_t>(theme::role_get_colour(theme::ROLE_ACCENT)));
}

}  // namespace gadra

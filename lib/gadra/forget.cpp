// Every module's reset, in one place, so that no caller forgets one.
#include "gadra/forget.h"

#include "gadra/a11y.h"
#include "gadra/anim.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/keys.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/paint_field.h"
#include "gadra/paint_tabs.h"
#include "gadra/paint_text.h"
#include "gadra/popup.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"

namespace gadra {

// Runs the modules' own resets one after another, taking and returning nothing; ranges added with
// icon_register_range stay registered until the caller runs icon_forget_ranges_for_tests.
void gadra_forget_for_tests() {
  tables_forget_for_tests();
  layout_forget_for_tests();
  widgets_forget_for_tests();
  damage_forget_for_tests();
  trace_forget_for_tests();
  windows_forget_for_tests();
  a11y_forget_for_tests();
  keys_forget_for_tests();
  conf_forget_for_tests();
  caret_forget_for_tests();
  anim_forget_for_tests();
  anim_radius_forget_for_tests();
  events_forget_for_tests();
  // Puts the focus cell back to 0, the only value on which widget_focus_if_none acts; with a
  // leftover focus, the next run's first focusable widget would not take it.
  focus_forget_for_tests();
  loop_forget_for_tests();
  paint_text_forget_for_tests();
  paint_field_forget_for_tests();
  // Of the popup state only the tooltip's window is put back here, to no window.
  popup_set_tooltip_window_for_tests(WIN_NONE);
  wpaint_tab_forget();
}

}  // namespace gadra

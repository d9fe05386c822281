#include "launcher/launcher_views.h"

#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_dump.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_nodes.h"

namespace launcher {

namespace {

void build_list_view() {
  launcher_state& s = state();
  const uint64_t root = tarn::form_content_root();
  tarn::form_add_label(root, locale_translate("launcher.prompt"));
  tarn::form_add_field(root, LAUNCHER_ID_FIELD, LAUNCHER_LIST_WIDTH, s.query);
  tarn::list_add_text_list(root, LAUNCHER_ID_LIST, LAUNCHER_LIST_WIDTH, LAUNCHER_LIST_HEIGHT,
                           LAUNCHER_LIST_COLUMNS, s.rows_text);
  tarn::list_set_two_line(LAUNCHER_ID_LIST, true);
  tarn::list_set_row_icons(LAUNCHER_ID_LIST, s.row_icons);
  tarn::list_set_activate_flags(LAUNCHER_ID_LIST, true);
  const uint64_t bar = tarn::form_add_row(root);
  tarn::form_add_button(bar, locale_translate("power.item"), LAUNCHER_ID_POWER);
  const uint64_t spacer = tarn::form_add_row(bar);
  if (!tarn::form_is_none(spacer)) tarn::form_node_set_grow(spacer, 1);
  tarn::form_add_checked_button(bar, locale_translate("launcher.run"), LAUNCHER_ID_RUN);
}

}  // namespace

void launcher_build(const tarn::form_build_hook*) { build_list_view(); }

const tarn::form_build_hook launcher_build_cell = {launcher_build};

// Both the start-up's layout and the tile view's say what the form layer laid out: its dump.
void launcher_trace_layout() { tarn::form_dump_texts(); }
void launcher_trace_tiles() { tarn::form_dump_texts(); }

}  // namespace launcher

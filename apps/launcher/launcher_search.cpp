#include "launcher/launcher_search.h"

#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"

namespace launcher {

namespace {

constexpr uint64_t RESULT_LIST = 2;

// Appends text while the position is below end; the new position.
uint64_t put_text(char* rows, uint64_t at, const char* text, uint64_t end) {
  for (const char* p = text; *p && at < end; p++) rows[at++] = *p;
  return at;
}

uint64_t put_app_row(char* rows, uint64_t at, uint64_t app) {
  at = put_text(rows, at, appdir_title(app), LAUNCHER_APP_TEXT_END);
  if (at < LAUNCHER_APP_TEXT_END) rows[at++] = '\t';
  at = put_text(rows, at, appdir_info(app), LAUNCHER_APP_TEXT_END);
  rows[at++] = '\n';
  return at;
}

void trace_search() {
  const launcher_state& s = state();
  launcher_trace("launcher: suche [");
  launcher_trace(s.query);
  launcher_trace("] treffer=");
  launcher_trace_number(static_cast<int64_t>(s.row_count));
  launcher_trace_field(" apps=", static_cast<int64_t>(s.app_hit_count));
  launcher_trace_field("  dateien=", static_cast<int64_t>(s.file_hits_shown));
  launcher_trace_end();
  for (uint64_t j = 0; j < s.app_hit_count; j++) {
    launcher_trace("launcher: treffer ");
    launcher_trace_field("i=", static_cast<int64_t>(j));
    launcher_trace("name=[");
    launcher_trace(appdir_title(s.app_hits[j]));
    launcher_trace("] exec=[");
    launcher_trace(appdir_start_path(s.app_hits[j]));
    launcher_trace("]");
    launcher_trace_end();
  }
}

}  // namespace

void launcher_search() {
  launcher_state& s = state();
  s.app_hit_count = appdir_search(s.query, s.app_hits, LAUNCHER_APP_HITS);
  s.row_count = s.app_hit_count;
  s.home_view = s.style_tiles && s.query[0] == 0 && !s.all_apps_view;
  if (s.style_tiles) {
    launcher_home_fill();
    s.tiles_trace_pending = 1;
  }
  uint64_t at = 0;
  for (uint64_t j = 0; j < s.app_hit_count; j++) {
    s.row_icons[j] = appdir_icon(s.app_hits[j]);
    at = put_app_row(s.rows_text, at, s.app_hits[j]);
  }
  s.file_hits_shown = 0;
  s.rows_text[at] = 0;
  for (uint64_t i = 0; i < LAUNCHER_TEXT_BYTES; i++) s.searched[i] = s.query[i];
  tarn::form_request_rebuild();
  tarn::list_select(RESULT_LIST, 0);
  trace_search();
}

}  // namespace launcher

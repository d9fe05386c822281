/*
 * Turns the query into the result rows held in the shared launcher state. launcher_search asks the
 * app filter first, then appends file hits within the row and text budgets that are left. It keeps
 * the row text, the icons and the hit arrays in step, so row i is app hit i or, past the apps,
 * file hit i - app_hit_count. The rebuild request, the selection of row 0 and the trace come last,
 * once the rows are complete.
 */
#include "launcher/launcher_search.h"

#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_search_rows.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/launcher_views.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "theme/roles.h"

namespace launcher {

namespace {

// Black as a colour-tile icon word: one step of blue above 0, which would read as no icon.
constexpr uint64_t NEAREST_TO_BLACK = 0x000001;

void trace_bracketed(const char* text) {
  launcher_trace(text);
  launcher_trace("]");
}

// Numbers file hits by their list row, so with 3 apps the first file has i=3. Each path is built
// in the shared path_buffer and overwrites the one before.
void trace_search() {
  launcher_state& s = state();
  launcher_trace("launcher: suche [");
  trace_bracketed(s.query);
  launcher_trace(" treffer=");
  launcher_trace_number(static_cast<int64_t>(s.row_count));
  launcher_trace_field(" apps=", static_cast<int64_t>(s.app_hit_count));
  launcher_trace_field("  dateien=", static_cast<int64_t>(s.file_hits_shown));
  launcher_trace_end();
  for (uint64_t j = 0; j < s.file_hits_shown; j++) {
    fileindex_path(s.file_hits[j], s.path_buffer, LAUNCHER_PATH_MAX);
    launcher_trace("launcher: datei ");
    launcher_trace_field("i=", static_cast<int64_t>(s.app_hit_count + j));
    launcher_trace("name=[");
    trace_bracketed(s.path_buffer);
    launcher_trace_end();
  }
  for (uint64_t j = 0; j < s.app_hit_count; j++) {
    launcher_trace("launcher: treffer ");
    launcher_trace_field("i=", static_cast<int64_t>(j));
    launcher_trace("name=[");
    trace_bracketed(appdir_title(s.app_hits[j]));
    launcher_trace(" exec=[");
    trace_bracketed(appdir_start_path(s.app_hits[j]));
    launcher_trace_end();
  }
}

}  // namespace

void launcher_search() {
  launcher_state& s = state();
  s.app_hit_count = appdir_search(s.query, s.app_hits, LAUNCHER_APP_HITS);
  s.row_count = s.app_hit_count;
  // In the tile style an empty query shows the home tiles unless the all-apps view is on; one
  // typed character is enough to switch to the list.
  s.home_view = s.style_tiles && s.query[0] == 0 && !s.all_apps_view;
  if (s.style_tiles) {
    launcher_home_fill();
    s.tiles_trace_pending = 1;
  }
  uint64_t at = 0;
  for (uint64_t j = 0; j < s.app_hit_count; j++) {
    s.row_icons[j] = appdir_icon(s.app_hits[j]);
    at = launcher_rows_put_app(s.rows_text, at, appdir_title(s.app_hits[j]), appdir_info(s.app_hits[j]));
  }
  s.file_hits_shown = 0;
  if (!s.no_index && s.query[0] != 0) {
    const uint64_t found = fileindex_search(s.query, s.file_hits, LAUNCHER_FILE_HITS);
    // 24 app hits leave room for 8 of 12 found files; 20 or fewer leave room for all 12.
    const uint64_t room = LAUNCHER_MAX_ROWS - s.app_hit_count;
    const uint64_t shown = found < room ? found : room;
    // An icon word of 0 means no icon, so a black muted colour (the high-contrast scheme's) is
    // drawn as the nearest colour that is not 0 rather than leaving the file rows bare.
    const uint64_t role = theme::role_get_colour(theme::ROLE_TEXT_MUTED);
    const uint64_t muted = role != 0 ? role : NEAREST_TO_BLACK;
    // Each pass sets the icon, the text and the count of one row, so a file the text budget leaves
    // out is not counted either.
    while (s.file_hits_shown < shown && at < LAUNCHER_FILE_ROW_END) {
      s.row_icons[s.app_hit_count + s.file_hits_shown] = muted;
      const uint64_t entry = s.file_hits[s.file_hits_shown];
      fileindex_path(entry, s.path_buffer, LAUNCHER_PATH_MAX);
      at = launcher_rows_put_file(s.rows_text, at, fileindex_name(entry), s.path_buffer);
      s.file_hits_shown++;
    }
  }
  s.row_count = s.app_hit_count + s.file_hits_shown;
  s.rows_text[at] = 0;
  for (uint64_t i = 0; i < LAUNCHER_TEXT_BYTES; i++) s.searched[i] = s.query[i];
  tarn::form_request_rebuild();
  tarn::list_select(LAUNCHER_ID_LIST, 0);
  trace_search();
}

void launcher_short_name(uint64_t app, char* out) {
  const char* name = appdir_bundle_name(app);
  uint64_t n = 0;
  // Stopping at 23 bytes leaves out[23] for the NUL. A name that starts with '.' gives "".
  while (name[n] && name[n] != '.' && n < LAUNCHER_SHORT_NAME_BYTES - 1) {
    out[n] = name[n];
    n++;
  }
  out[n] = 0;
}

}  // namespace launcher

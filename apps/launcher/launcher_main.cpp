/*
 * Brings the launcher up from the process's start block, runs its turns until the window is gone
 * or the turn limit is reached, and returns an exit code. start_up fills the shared state in
 * stages: the command-line words, the app list with its icons and pins, the file index, the
 * configuration, and from these the window's size and place. Only then does it open the window and
 * run the first search. If the form cannot be set up or the window cannot be opened, the program
 * ends with 1 before a turn is run.
 */
#include "launcher/launcher_main.h"

#include "base/file.h"
#include "base/linux_calls.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/icons.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_args.h"
#include "launcher/launcher_conf.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_place.h"
#include "launcher/launcher_power.h"
#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/launcher_views.h"
#include "launcher/locale.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/frame.h"

namespace launcher {

namespace {

// "<label>[<text>]" and a line end.
void trace_bracketed(const char* label, const char* text) {
  launcher_trace(label);
  launcher_trace("[");
  launcher_trace(text);
  launcher_trace("]");
  launcher_trace_end();
}

bool open_failed() {
  launcher_trace("launcher: keine Flaeche");
  launcher_trace_end();
  return false;
}

void load_index() {
  launcher_state& s = state();
  // With no_index set the load is skipped, and the trace reports the count and time the state
  // already holds.
  if (!s.no_index) {
    const uint64_t start = fileindex_clock_us();
    s.index_entries = fileindex_load();
    s.index_load_us = fileindex_clock_us() - start;
  }
  launcher_trace("launcher: index n=");
  launcher_trace_number(static_cast<int64_t>(s.index_entries));
  launcher_trace("  us=");
  launcher_trace_number(static_cast<int64_t>(s.index_load_us));
  launcher_trace_end();
}

void choose_window_name(const uint64_t* start_block) {
  launcher_state& s = state();
  const char* name = base::sys_arg(start_block, 0);
  if (name == nullptr) name = LAUNCHER_START_PATH;
  // The title of the app entry that starts this very program wins over argument 0, so the app scan
  // has to come first. Without such an entry argument 0 is used, or the start path when that is
  // null.
  for (uint64_t i = 0; i < appdir_count(); i++) {
    if (base::str_equal(appdir_start_path(i), LAUNCHER_START_PATH)) {
      name = appdir_title(i);
      break;
    }
  }
  launcher_copy_text(s.window_name, name);
  trace_bracketed("launcher: name ", s.window_name);
}

// The window's size from the screen height, the taskbar and the UI scale; no work area is set
// yet, so the work area's height is the screen's.
void choose_size() {
  launcher_state& s = state();
  const uint64_t scale = base::surface_ui_scale();
  if (!s.style_tiles) {
    s.width = LAUNCHER_LIST_WINDOW_W * scale;
    s.height = LAUNCHER_LIST_WINDOW_H * scale;
    s.power_anchor_x = LAUNCHER_LIST_POWER_X;
    s.power_anchor_y = LAUNCHER_LIST_POWER_Y;
    return;
  }
  const uint64_t screen = base::surface_work_height();
  // The taskbar grows with the UI scale, the margin does not. The available height goes back to
  // the unscaled pixels launcher_grid_fit works in: a screen of 1080 with 80 reserved at scale 2
  // leaves 500. The comparison below keeps the unsigned subtraction from wrapping on a very low
  // screen.
  const uint64_t reserved = s.taskbar_height * scale + LAUNCHER_TILE_MARGIN;
  const uint64_t available = screen > reserved ? (screen - reserved) / scale : LAUNCHER_TILE_FALLBACK_H;
  launcher_grid_fit(s.all_app_count, available);
  s.width = LAUNCHER_TILE_WINDOW_W * scale;
  s.height = s.grid_height * scale;
  s.power_anchor_x = LAUNCHER_TILE_POWER_X;
  // The anchor stays unscaled, unlike width and height; a grid too low for the offset gives 0
  // instead of a wrapped value.
  s.power_anchor_y = s.grid_height > LAUNCHER_TILE_POWER_ABOVE ? s.grid_height - LAUNCHER_TILE_POWER_ABOVE : 0;
}

void trace_geometry(uint64_t x, uint64_t y) {
  const launcher_state& s = state();
  launcher_trace("launcher: geom ");
  launcher_trace_field("x=", static_cast<int64_t>(x));
  launcher_trace_field("y=", static_cast<int64_t>(y));
  launcher_trace_field("w=", static_cast<int64_t>(s.width));
  launcher_trace_field("h=", static_cast<int64_t>(s.height));
  launcher_trace_end();
}

bool start_up(const uint64_t* start_block) {
  launcher_state& s = state();
  launcher_trace_init(start_block);
  base::sys_ignore_children();
  locale_init();
  const launcher_args args = launcher_args_parse(start_block);
  s.style_tiles = !args.list_style;
  s.no_index = args.no_index;
  s.started_hidden = args.hidden;
  tarn::form_set_init_args(args.nohit, args.noclip);
  if (!tarn::form_init()) return open_failed();
  const uint64_t apps = appdir_scan(LAUNCHER_APPS_DIR, args.nokeys);
  gadra::icon_register_range(appdir_icon_slots(), APPDIR_MAX_APPS * APPDIR_SLOT_BYTES);
  s.all_app_count = appdir_search("", s.all_apps, APPDIR_MAX_APPS);
  launcher_pins_load();
  launcher_user_refresh();
  launcher_trace("launcher: apps=");
  launcher_trace_number(static_cast<int64_t>(apps));
  launcher_trace_end();
  load_index();
  choose_window_name(start_block);
  if (args.preset) {
    launcher_copy_text(s.query, args.preset);
    trace_bracketed("launcher: vorgabe ", s.query);
  }
  launcher_taskbar_conf_load();
  // This can still turn off tiles the command line left on. choose_size reads both the style and
  // the taskbar height, so the two files are loaded ahead of it.
  launcher_startmenu_conf_load();
  choose_size();
  s.display_head = base::surface_current_head();
  launcher_use_head(s.display_head);
  s.screen_word = launcher_screen_word();
  const uint64_t x = launcher_place_x(s.width), y = launcher_place_y(s.height);
  tarn::frame_set_double_buffer(true);
  if (!tarn::form_open_window(x, y, s.width, s.height, s.window_name, LAUNCHER_WINDOW_TYPE,
                              &launcher_build_cell)) {
    return open_failed();
  }
  tarn::form_set_title("launcher");
  launcher_place_by_host(s.width, s.height);
  tarn::form_set_window_prop4(true);
  trace_geometry(x, y);
  // Each turn copies the field's text back into the query, so the preset has to stand in the field
  // as well, or the first turn would replace it.
  if (args.preset) tarn::form_field_set_text(LAUNCHER_ID_FIELD, s.query);
  launcher_search();
  tarn::form_step();
  tarn::form_focus_id(LAUNCHER_ID_FIELD);
  tarn::form_step();
  launcher_trace_layout();
  // A hidden start still opens, searches and lays out the window, so that a later activation or
  // the power key can show it without opening one.
  if (args.hidden) {
    tarn::form_set_window_hidden(true);
    s.visible = 0;
    launcher_trace("launcher: versteckt");
    launcher_trace_end();
  } else {
    s.visible = 1;
  }
  launcher_trace("launcher: pid=");
  launcher_trace_number(base::sys_trap1(base::NR_GETPID, 0));
  launcher_trace_end();
  launcher_trace("launcher: ready");
  launcher_trace_end();
  return true;
}

}  // namespace

int64_t launcher_entry() {
  return launcher_main(reinterpret_cast<const uint64_t*>(base::START_BLOCK_ADDRESS));
}

int64_t launcher_main(const uint64_t* start_block) {
  if (!start_up(start_block)) return 1;
  launcher_loop();
  return 0;
}

void launcher_loop() {
  // A closed window and a used-up turn limit end the loop alike, and launcher_main then returns 0.
  for (uint64_t turn = 0; turn < LAUNCHER_MAX_TURNS && tarn::form_window_open(); turn++) launcher_turn();
}

}  // namespace launcher

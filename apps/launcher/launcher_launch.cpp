/*
 * Turns a chosen row into a host call and deals with the answer. A row index counts through the
 * app hits first and the file hits after them; files go straight to the host's open call, while
 * apps pass a length check and then start either directly or under the network-view wrapper. Only
 * a successful app start changes the recents and hides the window; a refused one ends in a message
 * box.
 */
#include "launcher/launcher_launch.h"

#include "base/host_calls.h"
#include "base/process.h"
#include "base/str.h"
#include "base/syscall.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_place.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/locale.h"
#include "launcher/netview.h"
#include "launcher/users.h"
#include "tarn/form/form_dialog.h"

namespace launcher {

namespace {

constexpr uint64_t NETVIEW_ARGS = 3;
// The host's answers for a start refused for want of memory or processes.
constexpr int64_t START_AGAIN = -11, START_NO_MEMORY = -12;

void open_file(uint64_t entry) {
  launcher_state& s = state();
  fileindex_path(entry, s.path_buffer, LAUNCHER_OPEN_PATH_BYTES);
  const uint8_t record[base::OPEN_RECORD_BYTES] = {};
  // The answer is only traced: a failed open shows no message here.
  const int64_t r = base::sys_trap3(base::CALL_OPEN_FILE, base::sys_word(s.path_buffer),
                                    base::sys_word(record), 0);
  launcher_trace("launcher: oeffne datei [");
  launcher_trace(s.path_buffer);
  launcher_trace("]");
  launcher_trace(" pid=");
  launcher_trace_number(r);
  launcher_trace_end();
}

int64_t start(uint64_t app, const char* path) {
  char user[LAUNCHER_TEXT_BYTES] = "";
  if (!users_name_of(users_current_uid(), user, sizeof user)) user[0] = '\0';
  // The mode depends on the user's name, the app and its title; a user whose name is not found
  // counts as an empty name. Mode 0 starts the path itself. Another mode starts the wrapper with
  // its own name, the mode's word and the path as arguments, and the pid returned is then the
  // wrapper's.
  const uint64_t mode = appdir_netview_for(user, app, appdir_title(app));
  if (mode == 0) return base::sys_start_app(path, nullptr, 0);
  const char* word = appdir_netview_word(mode);
  const char* const argv[NETVIEW_ARGS] = {LAUNCHER_NETVIEW_PROGRAM, word, path};
  const int64_t pid = base::sys_start_app(LAUNCHER_NETVIEW_PROGRAM, argv, NETVIEW_ARGS);
  launcher_trace("launcher: netview ");
  launcher_trace(word);
  launcher_trace_end();
  return pid;
}

void show_refused(int64_t pid) {
  launcher_trace("launcher: start refused pid=");
  launcher_trace_number(pid);
  launcher_trace_end();
  // Any other refusal, the -36 of a too long path included, gets the general failure text.
  const bool full = pid == START_AGAIN || pid == START_NO_MEMORY;
  tarn::dialog_show_message(locale_translate(full ? "launcher.full.title" : "launcher.fail.title"),
                            locale_translate(full ? "launcher.full.text" : "launcher.fail.text"),
                            locale_translate("power.btn.ok"), nullptr);
}

}  // namespace

void launcher_open_row(uint64_t row) {
  const launcher_state& s = state();
  if (row >= s.row_count) return;
  if (row < s.app_hit_count) {
    launcher_start_app(s.app_hits[row]);
  } else {
    // With three app hits, row 4 is file_hits[1].
    open_file(s.file_hits[row - s.app_hit_count]);
  }
}

void launcher_start_app(uint64_t app) {
  const char* full = appdir_start_path(app);
  char path[LAUNCHER_START_PATH_BYTES];
  // A cut path could name another file that exists: a too long one starts nothing.
  const bool fits = base::str_len(full) <= LAUNCHER_START_PATH_MAX;
  base::str_copy_bounded(path, full, LAUNCHER_START_PATH_MAX + 1);
  const int64_t pid = fits ? start(app, path) : LAUNCHER_PATH_TOO_LONG;
  if (base::sys_is_error_proc(pid)) {
    show_refused(pid);
    return;
  }
  launcher_trace("launcher: start ");
  launcher_trace(path);
  launcher_trace(" pid=");
  launcher_trace_number(pid);
  launcher_trace_end();
  launcher_recent_push(app);
  launcher_hide();
}

}  // namespace launcher

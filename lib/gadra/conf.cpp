// The library's start, the remembered debug switches and the short trace line.
#include "gadra/conf.h"

#include "base/file.h"
#include "base/linux_calls.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/bridge.h"
#include "gadra/caret.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/theme_load.h"

namespace gadra {
namespace {

// Every widget row must fit the widget table: checked when building and, should the table ever
// be sized apart from its rows, reported at start as well.
constexpr uint64_t WD_WORDS = MAXWD * D_FIELDS;
static_assert(WD_WORDS <= WD_TABLE_WORDS);

enum switch_answer : uint8_t { UNTESTED, PRESENT, ABSENT };

// The trace marker file.
constexpr const char* UITRACE_PATH = "/etc/uitrace";

struct conf_state {
  bool passive;
  bool trace;
  switch_answer uitrace, paintlog, fulldamage, paintdirect;
  char line[TRACE_SHORT_TEXT_BYTES + 1];  // and the newline
  uint64_t fill;
};

conf_state s{};

bool remembered(switch_answer& answer, const char* path) {
  if (answer == UNTESTED) answer = wconf_marker_present(path) ? PRESENT : ABSENT;
  return answer == PRESENT;
}

// The marker traces the bridge's radii as well, from before the first painting pass on.
void trace_from_marker() {
  s.trace = true;
  bridge_set_radius_trace(true);
}

void trace_font_line() {
  const uint64_t px = base::surface_font_px();
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, "gadra: font ui px=", px);
  n = wpaint_trace_field(line, n, " asc=", uint64_t(tarn::glyph_ascent(tarn::FAMILY_SANS, px)));
  n = wpaint_trace_field(line, n, " h=", uint64_t(tarn::glyph_line_height(px)));
  wpaint_trace_write(line, n);
}

}  // namespace

bool wconf_marker_present(const char* path) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd < 0) return false;
  base::file_close(fd);
  return true;
}

bool wconf_init(bool passive, bool no_clipboard) {
  theme::theme_install();
  if (base::surface_init(no_clipboard) == 0) return false;
  tarn::font_init();  // without fonts the host's glyphs stand in
  if (WD_WORDS > WD_TABLE_WORDS) {
    base::sys_print_str("gadra: FELD ZU KLEIN -- MAXWD*D_FIELDS > wd[]\n");
  }
  theme::theme_apply_override_file("/etc/theme");
  if (passive) s.passive = true;
  if (remembered(s.uitrace, UITRACE_PATH)) {
    trace_from_marker();
    trace_font_line();
  }
  wconf_caret_setup();
  return true;
}

bool wconf_passive() { return s.passive; }

// The marker is looked for only while the switch is off, and only once: a switch turned off
// afterwards stays off although the file is there.
bool wconf_trace_on() {
  if (!s.trace && s.uitrace == UNTESTED && remembered(s.uitrace, UITRACE_PATH)) trace_from_marker();
  return s.trace;
}

void wconf_set_trace(bool on) { s.trace = on; }

bool wconf_paintlog() { return remembered(s.paintlog, "/etc/paintlog"); }
bool wconf_fulldamage() { return remembered(s.fulldamage, "/etc/fulldamage"); }
bool wconf_paintdirect() { return remembered(s.paintdirect, "/etc/paintdirect"); }

void wconf_trace_text(const char* text) {
  for (uint64_t i = 0; text && text[i] != 0 && s.fill < TRACE_SHORT_TEXT_BYTES; i++) {
    s.line[s.fill++] = text[i];
  }
}

void wconf_trace_number(int64_t n) {
  char digits[24];
  digits[base::str_from_signed(n, digits)] = 0;
  wconf_trace_text(digits);
}

void wconf_trace_pid() {
  wconf_trace_text(" pid=");
  wconf_trace_number(base::sys_trap1(base::NR_GETPID, 0));
}

void wconf_trace_flush() {
  s.line[s.fill++] = '\n';
  base::sys_print_bytes(s.line, s.fill);
  s.fill = 0;
}

void conf_forget_for_tests() { s = conf_state{}; }

}  // namespace gadra

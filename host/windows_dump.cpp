// The window table as text for scripts and tests (`dump-windows`); the format is in windows.h.
#include <algorithm>
#include <cstdio>

#include "host/display.h"
#include "host/log.h"
#include "host/window_stack.h"
#include "host/windows.h"

namespace host {
namespace {

using ull = unsigned long long;

// A window closed by the host but still waiting for its event 5 to be taken prints open=0. The
// active flag is not stored in the row: it comes from comparing the stacking's active number with
// this window's. The title goes last, so spaces or brackets in it cannot shift the fields before
// it.
void dump_window(FILE* f, const host_window& w) {
  fprintf(f,
          "window %llu handle=%llu open=%d type=%llu x=%lld y=%lld w=%llu h=%llu hidden=%d "
          "active=%d prop2=%llu prop4=%llu prop6=%llu buffer=%d queued=%llu [%s]\n",
          static_cast<ull>(w.number), static_cast<ull>(w.handle), w.open ? 1 : 0,
          static_cast<ull>(w.host_type), static_cast<long long>(w.x), static_cast<long long>(w.y),
          static_cast<ull>(w.width), static_cast<ull>(w.height), w.hidden ? 1 : 0,
          stack_active() == w.number ? 1 : 0, static_cast<ull>(w.unlisted),
          static_cast<ull>(w.a11y_value), static_cast<ull>(w.ime_caret), w.buffer ? 1 : 0,
          static_cast<ull>(w.queue.events.size()), w.title);
  fprintf(f, "presented %llu", static_cast<ull>(w.number));
  for (const host_rect& r : window_presented(w)) {
    fprintf(f, " %llu,%llu,%llu,%llu", static_cast<ull>(r.x), static_cast<ull>(r.y),
            static_cast<ull>(r.w), static_cast<ull>(r.h));
  }
  fputc('\n', f);
}

}  // namespace

bool windows_dump(const char* path) {
  FILE* f = fopen(path, "w");
  if (!f) {
    log("dump-windows %s failed", path);
    return false;
  }
  std::vector<const host_window*> rows;
  // The index stays below MAX_WINDOWS, so window_row never answers null here.
  for (uint64_t i = 0; i < MAX_WINDOWS; i++) {
    if (window_row(i)->handle != 0) rows.push_back(window_row(i));
  }
  // Table order is not creation order, because rows are reused: if window 3 took the row that
  // window 1 left, it may stand before window 2.
  std::sort(rows.begin(), rows.end(),
            [](const host_window* a, const host_window* b) { return a->number < b->number; });
  for (const host_window* w : rows) dump_window(f, *w);
  fprintf(f, "pointer %llu\nstacking", static_cast<ull>(display_pointer_shape()));
  for (const uint64_t number : stack_drawing_order()) fprintf(f, " %llu", static_cast<ull>(number));
  fputc('\n', f);
  // Closing writes out what stdio still buffers, so a failure at this point also makes the answer
  // false.
  const bool ok = fclose(f) == 0;
  log(ok ? "dump-windows %s" : "dump-windows %s failed", path);
  return ok;
}

}  // namespace host

/*
 * Collects memory figures and call counters into one mem_report and turns it into a log line.
 * mem_read takes the process totals from /proc, computes the screen size, and walks the window
 * table to add up the resident pages of surfaces and buffers. mem_text only formats a finished
 * report, so it can be used without logging; mem_log joins the two.
 */
#include "host/mem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/display.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/windows.h"

namespace host {
namespace {

constexpr uint64_t KIB = 1024;
// Pages asked of mincore at a time: the report allocates nothing of its own.
constexpr uint64_t MINCORE_CHUNK = 512;

// Resident bytes of the pages that [p, p + n) touches; a page that it shares with its
// neighbours counts whole.
uint64_t resident_bytes(const void* p, uint64_t n) {
  if (!p || n == 0) return 0;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // The page size is a power of two, so the mask rounds down here and up in the next line. With
  // 4096-byte pages, p = 0x1ff0 and n = 0x20 give 0x1000 to 0x3000, two pages for 32 bytes.
  const uint64_t first = reinterpret_cast<uint64_t>(p) & ~(page - 1);
  const uint64_t end = (reinterpret_cast<uint64_t>(p) + n + page - 1) & ~(page - 1);
  uint64_t resident = 0;
  unsigned char in_core[MINCORE_CHUNK];
  for (uint64_t at = first; at < end; at += MINCORE_CHUNK * page) {
    const uint64_t pages = std::min<uint64_t>(MINCORE_CHUNK, (end - at) / page);
    // mincore fails when part of the range is not mapped; that chunk then adds nothing and the
    // walk goes on with the next.
    if (mincore(reinterpret_cast<void*>(at), pages * page, in_core) != 0) continue;
    // Only the lowest bit of each byte tells residency; the others are reserved.
    for (uint64_t i = 0; i < pages; i++) resident += (in_core[i] & 1) ? page : 0;
  }
  return resident;
}

// A "Name:   N kB" line of /proc/self/status; 0 when it is not there.
void read_status(uint64_t* rss_kib, uint64_t* hwm_kib) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    unsigned long long kib = 0;
    // Written only on a match, so a missing line or file leaves the caller's 0.
    if (sscanf(line, "VmRSS: %llu kB", &kib) == 1) *rss_kib = kib;
    if (sscanf(line, "VmHWM: %llu kB", &kib) == 1) *hwm_kib = kib;
  }
  fclose(f);
}

}  // namespace

mem_report mem_read() {
  mem_report r;
  read_status(&r.rss_kib, &r.hwm_kib);
  // Four bytes a pixel: 1920x1080 is 8294400 bytes, or 8100 KiB.
  r.screen_kib = display_width() * display_height() * sizeof(uint32_t) / KIB;
  uint64_t surfaces = 0, views = 0;
  for (uint64_t i = 0; const host_window* w = window_row(i); i++) {
    // A row with handle 0 is passed over without ending the walk; only a null row does that.
    if (w->handle == 0) continue;
    surfaces += resident_bytes(w->surface.data(), w->surface.size() * sizeof(uint32_t));
    views += resident_bytes(w->buffer, w->buffer_bytes);
  }
  r.surfaces_kib = surfaces / KIB;
  r.views_kib = views / KIB;
  const gate_map_counts maps = gate_map_calls();
  r.mmap_calls = maps.mmap;
  r.munmap_calls = maps.munmap;
  r.keys_taken = windows_keys_taken();
  return r;
}

std::string mem_text(const mem_report& r) {
  char line[256];
  snprintf(line, sizeof line,
           "mem rss=%lluk hwm=%lluk screen=%lluk surfaces=%lluk views=%lluk mmap=%llu munmap=%llu "
           "keys=%llu",
           static_cast<unsigned long long>(r.rss_kib), static_cast<unsigned long long>(r.hwm_kib),
           static_cast<unsigned long long>(r.screen_kib),
           static_cast<unsigned long long>(r.surfaces_kib),
           static_cast<unsigned long long>(r.views_kib),
           static_cast<unsigned long long>(r.mmap_calls),
           static_cast<unsigned long long>(r.munmap_calls),
           static_cast<unsigned long long>(r.keys_taken));
  return line;
}

void mem_log() { log("%s", mem_text(mem_read()).c_str()); }

}  // namespace host

// A plain greedy wrapper for differential runs of text_break_line, in the tests and the fuzz
// target: the whole break map of each line's remainder and every advance first, then the line
// filled character by character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarn/painter.h"
#include "tarn/text/linebreak.h"
#include "tarn/text_measure.h"
#include "tarn/text_style.h"
#include "tarn/text_wrap.h"

namespace tarn::wrap_reference {

// The lines of s at width, each as (length, start of the next) from the line's start.
struct line { uint64_t len, next; };
inline std::vector<line> greedy(painter& p, const text_style& st, const std::string& s, double width) {
  std::vector<line> out;
  uint64_t start = 0;
  while (start < s.size()) {
    const char* t = s.data() + start;
    const uint64_t n = s.size() - start;
    uint64_t limit = n <= TEXT_BREAK_MAP_LIMIT ? n : TEXT_BREAK_MAP_LIMIT;
    while (limit < n && limit > 0 && (uint8_t(t[limit]) & 0xC0) == 0x80) limit--;
    std::vector<uint8_t> map(limit + 1);
    linebreak_map(text_break_table(), reinterpret_cast<const uint8_t*>(t), limit, map.data());
    std::vector<uint64_t> starts;
    std::vector<uint32_t> cps;
    for (uint64_t i = 0, k; i < n; i += k) {
      cps.push_back(painter_decode_utf8(reinterpret_cast<const uint8_t*>(t), n, i, k));
      starts.push_back(i);
    }
    starts.push_back(n);
    line r{n, n};
    double total = 0;
    uint64_t last = 0;
    for (size_t i = 0; i < cps.size(); i++) {
      const uint64_t pos = starts[i];
      const bool breakable = pos > 0 && pos < limit && map[pos] != 0 && text_trim_end(t, pos) > 0;
      if (breakable) last = pos;
      if (breakable && map[pos] == 2) { r = {text_trim_end(t, pos), pos}; break; }
      const double adv = text_advance(p, st, cps[i], i + 1 < cps.size() ? cps[i + 1] : 0);
      if (cps[i] != ' ' && total + adv > width) {
        if (last > 0) r = {text_trim_end(t, last), last};
        else if (pos > 0) r = {pos, pos};
        else r = {starts[1], starts[1]};
        break;
      }
      total += adv;
    }
    out.push_back(r);
    start += r.next;
  }
  return out;
}

}  // namespace tarn::wrap_reference

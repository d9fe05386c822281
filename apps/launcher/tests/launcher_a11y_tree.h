// The accessibility upload as the host's dump-a11y writes it, read back into records, and the
// launcher's layout trace ("launcher: rect" and "launcher: tile" lines) that its boxes are held
// against.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/tests/launcher_run_fixture.h"

namespace a11y_test {

using test::run_result;

struct box {
  uint64_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const box&) const = default;
};

inline std::string box_text(const box& b) {
  return std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
         std::to_string(b.h);
}

// The text after " key" in line up to the next blank.
inline std::string word_after(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key);
  if (at == std::string::npos) return "";
  const size_t from = at + 1 + key.size();
  return line.substr(from, line.find(' ', from) - from);
}

inline uint64_t number_after(const std::string& line, const std::string& key) {
  return std::strtoull(word_after(line, key).c_str(), nullptr, 0);
}

// The text between "key[" and the next "]" (the host writes brackets inside as \xNN).
inline std::string bracketed(const std::string& line, const std::string& key) {
  const size_t at = line.find(key + "[");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 1;
  return line.substr(from, line.find(']', from) - from);
}

// One line of the host's tree of the upload.
struct record {
  std::string line, role, flags, name;
  uint64_t id = 0, value = 0;
  box b;
};

inline record record_of(const std::string& line) {
  record r;
  const size_t start = line.find_first_not_of(' ');
  r.line = line.substr(start);
  r.role = r.line.substr(0, r.line.find(' '));
  r.id = number_after(r.line, "id=");
  r.flags = word_after(r.line, "flags=");
  std::istringstream b(word_after(r.line, "box="));
  char comma;
  b >> r.b.x >> comma >> r.b.y >> comma >> r.b.w >> comma >> r.b.h;
  r.value = number_after(r.line, "value=");
  r.name = bracketed(r.line, "name=");
  return r;
}

// The launcher's one window record, then the records the host found naming its window; lines
// the host could not place under it, or marked as breaking the layout, are strays.
struct a11y_tree {
  std::vector<record> windows, nodes;
  std::vector<std::string> strays;
};

inline a11y_tree read_tree(const std::string& path) {
  a11y_tree t;
  std::istringstream lines(test::slurp(path));
  for (std::string line; std::getline(lines, line);) {
    const bool indented = line.compare(0, 2, "  ") == 0;
    if (line.find(" bad=") != std::string::npos || (indented && t.windows.empty())) {
      t.strays.push_back(line);
    } else if (indented) {
      t.nodes.push_back(record_of(line));
    } else if (line.compare(0, 7, "window ") == 0) {
      t.windows.push_back(record_of(line));
    } else {
      t.strays.push_back(line);
    }
  }
  return t;
}

// A rectangle of the last layout trace: "launcher: rect id=N" (the prompt is id 0) or a
// "launcher: tile i=N" line with the app's title.
struct traced {
  uint64_t id;
  box b;
  std::string title;
};

inline bool starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// The last trace of the layout before line end (the whole log by default): the run of rect and
// tile lines that the last "launcher: rect " line before it belongs to.
inline std::vector<traced> last_layout(const run_result& r, size_t end = std::string::npos) {
  end = end < r.lines.size() ? end : r.lines.size();
  size_t last = end;
  for (size_t i = end; i-- > 0;) {
    if (starts(r.lines[i], "launcher: rect ")) {
      last = i;
      break;
    }
  }
  std::vector<traced> out;
  if (last == end) return out;
  size_t first = last;
  while (first > 0 && starts(r.lines[first - 1], "launcher: rect ")) first--;
  for (size_t i = first; i < end; i++) {
    const std::string& l = r.lines[i];
    const bool tile = starts(l, "launcher: tile ");
    if (!tile && !starts(l, "launcher: rect ")) break;
    out.push_back({number_after(l, tile ? "i=" : "id="),
                   {number_after(l, "x="), number_after(l, "y="), number_after(l, "w="), number_after(l, "h=")},
                   tile ? bracketed(l, "name=") : ""});
  }
  return out;
}

// The last line before line end that starts with prefix; null for none.
inline const std::string* last_line(const run_result& r, const char* prefix,
                                    size_t end = std::string::npos) {
  end = end < r.lines.size() ? end : r.lines.size();
  for (size_t i = end; i-- > 0;) {
    if (starts(r.lines[i], prefix)) return &r.lines[i];
  }
  return nullptr;
}

// The record whose box is b; null when none or several are.
inline const record* record_at(const a11y_tree& t, const box& b) {
  const record* found = nullptr;
  for (const record& r : t.nodes) {
    if (r.b != b) continue;
    if (found) return nullptr;
    found = &r;
  }
  return found;
}

// The uploaded id of the launcher's control id, found by its box in the last layout trace before
// line end; 0 for none.
inline uint64_t uploaded_id(const run_result& r, const a11y_tree& t, uint64_t id,
                            size_t end = std::string::npos) {
  for (const traced& c : last_layout(r, end)) {
    if (c.id != id) continue;
    const record* rec = record_at(t, c.b);
    return rec ? rec->id : 0;
  }
  return 0;
}

}  // namespace a11y_test

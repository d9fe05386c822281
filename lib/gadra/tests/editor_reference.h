// A plain reference editor written from the key table alone: lines as strings, snapshots as
// copies of the joined text, the clipboard as the host keeps it (its first 4,096 bytes). The
// random key test drives it beside the real editor and compares them after every key.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace editor_test {

struct reference_geometry {
  uint64_t x, y, w, h;          // the widget
  uint64_t line_height, char_width, scrollbar;
};

// Keeps the text as one string per line and models selection, view, undo and clipboard with plain
// copies. Input enters through key() and place(); most motions and edits finish in motion_end() or
// edit_end(), which settle the anchor and scroll the view. load() must run first, because key()
// and place() use lines.size() - 1 and a new object has no lines.
class reference_editor {
 public:
  static constexpr uint64_t MAX_LINES = 9999;
  static constexpr uint64_t MAX_SNAPSHOTS = 16;
  static constexpr uint64_t HOST_KEEPS = 4096;
  static constexpr uint64_t COPY_MAX = 65536;
  static constexpr uint64_t NONE = ~uint64_t{0};

  std::vector<std::string> lines;
  // Cursor (cl, cc), anchor (al, ac) and the view's first line and column (fl, fc). cc and ac are
  // byte offsets in their line, while fc and sticky count characters, so chars_before() and
  // byte_of_char() convert between them.
  uint64_t cl = 0, cc = 0, al = 0, ac = 0, fl = 0, fc = 0, modified = 0, sticky = 0;
  uint64_t read_only = 0, tab_width = 0;
  struct snapshot_entry {
    std::string text;
    uint64_t line, column;
  };
  std::vector<snapshot_entry> snaps;  // C entries
  // P == C() means that undo has not yet stored the current text. After an undo P is the index of
  // the entry that was restored; those below it can still be undone to and those above it redone.
  uint64_t P = 0;
  std::string clipboard;
  reference_geometry g{};

  uint64_t C() const { return snaps.size(); }

  std::string text() const {
    std::string out;
    for (size_t n = 0; n < lines.size(); n++) {
      if (n > 0) out += '\n';
      out += lines[n];
    }
    return out;
  }

  // A trailing newline leaves an empty last line: "a\n" gives "a" and "". restore() passes drop_cr
  // as false because an edit can bring a CR from inside a line to its end, where an undo must keep
  // it. Undo entries, modified and sticky stay as they were.
  void load(const std::string& t, bool drop_cr = true) {
    lines.assign(1, "");
    size_t at = 0;
    for (;;) {
      const size_t lf = t.find('\n', at);
      std::string piece = t.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
      if (drop_cr && !piece.empty() && piece.back() == '\r') piece.pop_back();
      lines.back() = piece;
      if (lf == std::string::npos) break;
      if (lines.size() + 1 > MAX_LINES) break;
      lines.emplace_back();
      at = lf + 1;
    }
    cl = cc = al = ac = fl = fc = 0;
  }

  // ---- geometry ----
  uint64_t rows() const {
    if (g.h < 4 || g.line_height == 0) return 1;
    return std::max<uint64_t>((g.h - 4) / g.line_height, 1);
  }
  // The number column is at least three digits wide: 5 lines with 8-pixel characters give 3 * 8 +
  // 10 = 34.
  uint64_t gutter() const {
    uint64_t digits = std::to_string(lines.size()).size();
    digits = std::clamp<uint64_t>(digits, 3, 7);
    return digits * g.char_width + 10;
  }
  uint64_t columns() const {
    const uint64_t taken = gutter() + g.scrollbar + 4;
    if (g.w <= taken || g.char_width == 0) return 1;
    return (g.w - taken) / g.char_width;
  }

  // ---- characters ----
  static bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }
  // Bytes from 128 up count as word characters, so the word motions treat a whole multi-byte
  // character as part of a word.
  static bool word_char(uint64_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
           b == '_' || b >= 128;
  }
  uint64_t chars_before(uint64_t n, uint64_t k) const {
    uint64_t c = 0;
    for (uint64_t i = 0; i < k && i < lines[n].size(); i++) {
      if (!continuation(static_cast<unsigned char>(lines[n][i]))) c++;
    }
    return c;
  }
  // Gives the byte where character k starts, or the line's length if the line is too short. In a
  // line of "a", a two-byte character and "b", character 2 starts at byte 3.
  uint64_t byte_of_char(uint64_t n, uint64_t k) const {
    uint64_t seen = 0;
    for (uint64_t i = 0; i < lines[n].size(); i++) {
      if (!continuation(static_cast<unsigned char>(lines[n][i]))) {
        if (seen == k) return i;
        seen++;
      }
    }
    return lines[n].size();
  }
  uint64_t prev(uint64_t n, uint64_t c) const {
    if (c == 0) return 0;
    c--;
    while (c > 0 && continuation(static_cast<unsigned char>(lines[n][c]))) c--;
    return c;
  }
  uint64_t next(uint64_t n, uint64_t c) const {
    if (c >= lines[n].size()) return lines[n].size();
    c++;
    while (c < lines[n].size() && continuation(static_cast<unsigned char>(lines[n][c]))) c++;
    return c;
  }

  // ---- selection ----
  bool has_selection() const { return cl != al || cc != ac; }
  bool cursor_first() const { return cl < al || (cl == al && cc < ac); }
  void sel(uint64_t* l0, uint64_t* c0, uint64_t* l1, uint64_t* c1) const {
    if (cursor_first()) {
      *l0 = cl, *c0 = cc, *l1 = al, *c1 = ac;
    } else {
      *l0 = al, *c0 = ac, *l1 = cl, *c1 = cc;
    }
  }
  // Joins the head of the first line to the tail of the last: selecting from (0, 1) to (1, 2) in
  // "abc", "def" leaves "af". False means nothing was selected, and the delete keys then remove
  // one character or line break instead.
  bool delete_selection() {
    if (!has_selection()) return false;
    uint64_t l0, c0, l1, c1;
    sel(&l0, &c0, &l1, &c1);
    lines[l0] = lines[l0].substr(0, c0) + lines[l1].substr(c1);
    lines.erase(lines.begin() + static_cast<long>(l0) + 1,
                lines.begin() + static_cast<long>(l1) + 1);
    cl = al = l0;
    cc = ac = c0;
    return true;
  }
  std::string selected() const {
    uint64_t l0, c0, l1, c1;
    sel(&l0, &c0, &l1, &c1);
    if (l0 == l1) return lines[l0].substr(c0, c1 - c0);
    std::string out = lines[l0].substr(c0);
    for (uint64_t n = l0 + 1; n < l1; n++) out += "\n" + lines[n];
    return out + "\n" + lines[l1].substr(0, c1);
  }

  // ---- edits ----
  bool split() {
    if (lines.size() + 1 > MAX_LINES) return false;
    const std::string tail = lines[cl].substr(cc);
    lines[cl].resize(cc);
    lines.insert(lines.begin() + static_cast<long>(cl) + 1, tail);
    cl++;
    cc = 0;
    return true;
  }
  void join(uint64_t n) {
    const uint64_t length = lines[n].size();
    lines[n] += lines[n + 1];
    lines.erase(lines.begin() + static_cast<long>(n) + 1);
    cl = n;
    cc = length;
  }
  void insert_text(const std::string& t) {
    if (read_only) return;
    delete_selection();
    size_t at = 0;
    for (;;) {
      const size_t lf = t.find('\n', at);
      std::string piece = t.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      lines[cl].insert(cc, piece);
      cc += piece.size();
      if (lf == std::string::npos) break;
      // At the line limit split() changes nothing, and the next piece goes on in the same line.
      split();
      at = lf + 1;
    }
    modified = 1;
    al = cl, ac = cc;
    scroll();
  }

  void scroll() {
    const uint64_t n = rows(), count = lines.size();
    if (cl < fl) fl = cl;
    if (cl >= fl + n) fl = cl - n + 1;
    // Keeps empty rows from showing below a text that fills the view: with 10 rows and 25 lines fl
    // is at most 15. The cursor stays visible, since cl is at most count - 1.
    if (fl + n > count) {
      if (n >= count) {
        fl = 0;
      } else if (count - n < fl) {
        fl = count - n;
      }
    }
    const uint64_t m = columns(), c = chars_before(cl, cc);
    if (c < fc) fc = c;
    if (c >= fc + m) fc = c - m + 1;
  }

  // ---- undo ----
  void snapshot() {
    // Entries from P on are the redo branch, which a new snapshot discards. With 16 entries left
    // after that, the oldest makes room.
    snaps.resize(P);
    if (P >= MAX_SNAPSHOTS) {
      snaps.erase(snaps.begin());
      P = MAX_SNAPSHOTS - 1;
    }
    snaps.push_back({text(), cl, cc});
    P = snaps.size();
  }
  void restore(uint64_t n) {
    const snapshot_entry s = snaps[n];
    load(s.text, false);
    cl = std::min<uint64_t>(s.line, lines.size() - 1);
    cc = std::min<uint64_t>(s.column, lines[cl].size());
    al = cl, ac = cc;
    scroll();
  }
  void undo() {
    if (P == 0) return;
    // The current text is stored first so that redo can return to it. With one entry, P and C() go
    // from 1 to 2, then P falls to 1 and to 0; entry 1 holds the text that redo brings back.
    if (P == C()) {
      snapshot();
      P--;
    }
    if (P == 0) return;
    P--;
    restore(P);
    modified = 1;
  }
  void redo() {
    if (P + 1 >= C()) return;
    P++;
    restore(P);
    modified = 1;
  }

  // ---- clipboard ----
  // True when the host kept all of the selection.
  bool copy(bool clipboard_on) {
    if (!has_selection()) return false;
    const std::string all = selected();
    const std::string put = all.substr(0, COPY_MAX);
    if (!clipboard_on) return false;
    clipboard = put.substr(0, HOST_KEEPS);
    // A 5,000-byte selection leaves its first 4,096 bytes on the clipboard and gives false, so a
    // cut then keeps the text.
    return put.size() == all.size() && put.size() <= HOST_KEEPS;
  }

  // ---- keys ----
  void motion_end(bool shift) {
    cl = std::min<uint64_t>(cl, lines.size() - 1);
    cc = std::min<uint64_t>(cc, lines[cl].size());
    if (!shift) al = cl, ac = cc;
    scroll();
  }
  void edit_end() {
    modified = 1;
    al = cl, ac = cc;
    scroll();
  }
  void vertical(bool up, uint64_t n) {
    // The first of several vertical moves fixes the character column. A shorter line on the way
    // limits cc but not s, so a longer line later gets the column back.
    const uint64_t s = sticky == NONE ? chars_before(cl, cc) : sticky;
    const uint64_t last = lines.size() - 1;
    cl = up ? (cl > n ? cl - n : 0) : std::min(cl + n, last);
    cc = byte_of_char(cl, s);
    sticky = s;
  }
  // At a line's start this goes only to the end of the line above. Otherwise it skips non-word
  // characters and then a word: in "foo  bar" from byte 5 to 3, then to 0.
  void word_left() {
    if (cc == 0) {
      if (cl > 0) cl--, cc = lines[cl].size();
      return;
    }
    auto before_word = [&] {
      return word_char(static_cast<unsigned char>(lines[cl][prev(cl, cc)]));
    };
    while (cc > 0 && !before_word()) cc = prev(cl, cc);
    while (cc > 0 && before_word()) cc = prev(cl, cc);
  }
  void word_right() {
    const uint64_t length = lines[cl].size();
    if (cc >= length) {
      if (cl + 1 < lines.size()) cl++, cc = 0;
      return;
    }
    while (cc < length && word_char(static_cast<unsigned char>(lines[cl][cc]))) cc = next(cl, cc);
    while (cc < length && !word_char(static_cast<unsigned char>(lines[cl][cc]))) cc = next(cl, cc);
  }
  uint64_t indent(uint64_t n) const {
    const std::string& s = lines[n];
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    return i == s.size() ? 0 : i;
  }
  void edit_key(uint64_t key, bool clipboard_on) {
    if (read_only) return;
    const bool printable = key >= 32 && key <= 255 && key != 127;
    if (printable) {
      // With no selection, a word character joins the current undo step unless there is no entry
      // yet or an undo has moved P back; other characters start a new step. Typing "ab c" into a
      // fresh editor takes snapshots before "a" and before the space, so one undo leaves "ab".
      const bool takes = !word_char(key) || (!has_selection() && (C() == 0 || P < C()));
      if (takes) snapshot();
      insert_text(std::string(1, static_cast<char>(key)));
      edit_end();
      return;
    }
    // Taken before it is known whether the key changes anything: key 8 at the very start of the
    // text, with no selection, still adds an entry and sets modified.
    snapshot();
    switch (key) {
      case 22:
        if (clipboard_on && !clipboard.empty()) insert_text(clipboard.substr(0, COPY_MAX - 1));
        break;
      case 8:
      case 127:
        if (!delete_selection()) {
          if (cc > 0) {
            const uint64_t p = prev(cl, cc);
            lines[cl].erase(p, cc - p);
            cc = p;
          } else if (cl > 0) {
            join(cl - 1);
          }
        }
        break;
      case 265:
      case 266:
        if (!delete_selection()) {
          if (cc < lines[cl].size()) {
            lines[cl].erase(cc, next(cl, cc) - cc);
          } else if (cl + 1 < lines.size()) {
            join(cl);
          }
        }
        break;
      case 13:
        delete_selection();
        if (split()) {
          // The line above has already been cut at the cursor. With the cursor at column 2 of "
          // x" it is all blanks, so indent() gives 0 and nothing is added to the two spaces
          // carried over.
          const uint64_t k = indent(cl - 1);
          lines[cl].insert(0, lines[cl - 1].substr(0, k));
          cc = k;
        }
        break;
      case 9: {
        const uint64_t w = tab_width == 0 || tab_width > 8 ? 4 : tab_width;
        insert_text(std::string(w, ' '));
        break;
      }
    }
    edit_end();
  }

  void key(uint64_t key, bool shift, bool ctrl, bool clipboard_on) {
    if (key != 257 && key != 258 && key != 263 && key != 264) sticky = NONE;
    const uint64_t n = rows();
    const uint64_t last = lines.size() - 1;
    switch (key) {
      // Returns without scroll(), so the view stays where it is although the cursor goes to the
      // end of the text.
      case 1: al = ac = 0, cl = last, cc = lines[last].size(); return;
      case 3: copy(clipboard_on); return;
      case 24:
        // copy() runs before the read-only test, so this key still copies from a read-only text.
        if (!copy(clipboard_on) || read_only) return;
        snapshot();
        delete_selection();
        edit_end();
        return;
      case 26:
        if (!read_only) undo();
        return;
      case 25:
        if (!read_only) redo();
        return;
      case 257:
        if (ctrl) {
          if (fl > 0) fl--;
          return;
        }
        vertical(true, 1);
        return motion_end(shift);
      case 258:
        if (ctrl) {
          if (fl + n < lines.size()) fl++;
          return;
        }
        vertical(false, 1);
        return motion_end(shift);
      case 263: vertical(true, n); return motion_end(shift);
      case 264: vertical(false, n); return motion_end(shift);
      case 259:
        if (ctrl) {
          word_left();
        } else if (has_selection() && !shift) {
          uint64_t l0, c0, l1, c1;
          sel(&l0, &c0, &l1, &c1);
          cl = l0, cc = c0;
        } else if (cc > 0) {
          cc = prev(cl, cc);
        } else if (cl > 0) {
          cl--, cc = lines[cl].size();
        }
        return motion_end(shift);
      case 260:
        if (ctrl) {
          word_right();
        } else if (has_selection() && !shift) {
          uint64_t l0, c0, l1, c1;
          sel(&l0, &c0, &l1, &c1);
          cl = l1, cc = c1;
        } else if (cc < lines[cl].size()) {
          cc = next(cl, cc);
        } else if (cl < last) {
          cl++, cc = 0;
        }
        return motion_end(shift);
      case 261:
        if (ctrl) {
          cl = cc = 0;
        } else {
          const uint64_t k = indent(cl);
          cc = cc == k ? 0 : k;
        }
        return motion_end(shift);
      case 262:
        if (ctrl) cl = last;
        cc = lines[cl].size();
        return motion_end(shift);
      case 8: case 127: case 265: case 266: case 13: case 9: case 22:
        return edit_key(key, clipboard_on);
      default:
        if (key >= 32 && key <= 255 && key != 127) edit_key(key, clipboard_on);
    }
  }

  // The pointer at a window position; the press handler then decides about the anchor.
  void place(uint64_t x, uint64_t y) {
    const uint64_t top = g.y + 2, left = g.x + gutter() + 2;
    uint64_t line = fl;
    if (y > top) line += (y - top) / g.line_height;
    line = std::min<uint64_t>(line, lines.size() - 1);
    uint64_t column = fc;
    // Half a character is added to find the nearest gap between characters: with 8-pixel cells, 3
    // pixels in gives (3 + 4) / 8 = 0 and 5 pixels gives 1.
    if (x > left) column += (x - left + g.char_width / 2) / g.char_width;
    cl = line;
    cc = byte_of_char(line, column);
    sticky = NONE;
    scroll();
  }
};

}  // namespace editor_test

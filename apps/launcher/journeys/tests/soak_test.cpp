// The launcher left running through a long stretch of use: ten thousand events from a generated
// script, half of them keys (English and Arabic queries typed and erased, select-all
// replacements, arrows, Enter on results, Escape and the window brought back), half of them
// pointer moves over the tiles, the rows and the field, with the host's memory line every
// thousand events. Once warmed up the program must map nothing more and its resident size must
// stay flat; every key must arrive, and what the launcher shows must be what was typed.
#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "launcher/tests/launcher_run_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

constexpr uint64_t SOAK_EVENTS = 10000;
constexpr uint64_t EVENTS_PER_CHECK = 1000;
// How far the resident size may stray from its value at the first check: a few pages of the
// host's stdio and the kernel's own accounting, far below what a leak adds over nine thousand
// events.
constexpr int64_t RSS_SLACK_KIB = 64;
// A burst (the events queued before the program runs again) stays well inside the loop's key
// ring, so that every key is walked.
constexpr int MAX_BURST_KEYS = 4;
// The run ends on short queries typed and erased, to come out at exactly SOAK_EVENTS.
constexpr uint64_t MAX_FILLER_EVENTS = 100;

// Queries typed and erased: some match apps, some files, some nothing. The Arabic ones find the
// app and the file the test adds to its root.
const std::vector<std::string> WORDS = {"fi",   "mail",  "music", "photo", "store",   "term",
                                        "calc", "notes", "disk",  "web",   "help",    "clock",
                                        "zzq",  "قاموس", "قا",    "كلمات", "ملاحظات", "ملا"};
// Queries whose rows the arrows walk and Enter takes, apps and files; the calibration run counts
// their rows.
const std::vector<std::string> ARROW_QUERIES = {"fi", "mu", "ph", "no", "ملا", "قا"};

struct box {
  int64_t x = 0, y = 0, w = 0, h = 0;
};

// The screen places of the launcher's parts, read from a short run's trace.
struct layout {
  box field, list;
  std::vector<box> tiles;  // the pinned ones: the recommended rows change as apps start
  std::map<std::string, uint64_t> rows;  // of each arrow query
};

// The value behind key in line (from key's end to the next blank or bracket).
int64_t field_of(const std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return -1;
  return std::strtoll(line.c_str() + at + key.size(), nullptr, 10);
}

std::string bracketed(const std::string& line, const std::string& after) {
  const size_t at = line.find(after);
  if (at == std::string::npos) return "";
  const size_t start = at + after.size();
  return line.substr(start, line.find(']', start) - start);
}

box rect_of(const std::string& line) {
  return {field_of(line, "x="), field_of(line, "y="), field_of(line, "w="), field_of(line, "h=")};
}

// Bytes of the last UTF-8 character of text.
size_t last_char_bytes(const std::string& text) {
  size_t n = 1;
  while (n < text.size() && (static_cast<uint8_t>(text[text.size() - n]) & 0xC0) == 0x80) n++;
  return n;
}

std::vector<std::string> chars_of(const std::string& word) {
  std::vector<std::string> out;
  for (size_t i = 0; i < word.size();) {
    size_t n = 1;
    while (i + n < word.size() && (static_cast<uint8_t>(word[i + n]) & 0xC0) == 0x80) n++;
    out.push_back(word.substr(i, n));
    i += n;
  }
  return out;
}

// What the launcher must show at a memory line.
struct checkpoint {
  std::string query;       // the field's text and the last query searched
  uint64_t selected = 0;   // the list's selected row
  bool results = false;    // the list is shown
  uint64_t key_bytes = 0;  // key events sent so far
  std::string dump;        // its accessibility dump
  std::string windows;     // and its window table
};

// A row that Enter acted on: the row of the query's results that the arrows chose.
struct enter {
  std::string query;
  uint64_t row = 0;
};

// The generated script beside a model of what the launcher shows: the field's text, the query
// last searched and the selected row. A wait lets the program take every queued event.
class soak_script {
 public:
  soak_script(const layout& l, const std::string& dump_prefix) : l_(l), dump_prefix_(dump_prefix) {}

  void generate() {
    line("consumer on");
    wait(300);
    // The host's first report runs code of its own and of the C library that nothing ran before:
    // its pages would count in the first check.
    line("mem");
    warm_up();
    warm_events = events;
    while (events < SOAK_EVENTS) {
      const uint32_t pick = rng_() % 100;
      if (SOAK_EVENTS - events <= MAX_FILLER_EVENTS) {
        fill(SOAK_EVENTS - events);
      } else if (pick < 35) {
        type_and_erase(word());
      } else if (pick < 55) {
        replace_all(word(), word());
      } else if (pick < 80) {
        walk_and_enter(arrow_query(2));
      } else if (pick < 85) {
        type_and_enter(arrow_query(1));
      } else {
        escape_and_return(word());
      }
    }
  }

  // The pointer over one tile and then over another, a shot after each.
  void hover_probe(const std::string& first, const std::string& second) {
    wait(200);
    move_to(l_.tiles[0].x + l_.tiles[0].w / 2, l_.tiles[0].y + l_.tiles[0].h / 2);
    wait(100);
    line("shot " + first);
    move_to(l_.tiles[1].x + l_.tiles[1].w / 2, l_.tiles[1].y + l_.tiles[1].h / 2);
    wait(100);
    line("shot " + second);
  }

  std::string text;
  std::vector<checkpoint> checks;
  std::vector<enter> enters;
  uint64_t events = 0, keys = 0, moves = 0, key_bytes = 0, arrows = 0, warm_events = 0;

 private:
  void line(const std::string& s) { text += s + "\n"; }

  void wait(uint64_t ms) {
    line("wait " + std::to_string(ms));
    if (field_ != searched_) {
      searched_ = field_;
      selected_ = 0;
    }
  }

  uint64_t pick(uint64_t n) { return rng_() % n; }
  const std::string& word() { return WORDS[pick(WORDS.size())]; }
  const std::string& arrow_query(uint64_t min_rows) {
    for (;;) {
      const std::string& q = ARROW_QUERIES[pick(ARROW_QUERIES.size())];
      if (l_.rows.at(q) >= min_rows) return q;
    }
  }

  void move_to(int64_t x, int64_t y) {
    line("move " + std::to_string(x) + " " + std::to_string(y));
  }

  // A pointer move over what the launcher shows: the tiles of the home view or the result rows,
  // or the field.
  void move() {
    const bool home = field_.empty();
    const uint64_t where = pick(4);
    int64_t x, y;
    if (where == 0) {
      x = l_.field.x + 10 + static_cast<int64_t>(pick(static_cast<uint64_t>(l_.field.w - 20)));
      y = l_.field.y + l_.field.h / 2;
    } else if (home) {
      const box& t = l_.tiles[pick(l_.tiles.size())];
      x = t.x + 8 + static_cast<int64_t>(pick(static_cast<uint64_t>(t.w - 16)));
      y = t.y + 8 + static_cast<int64_t>(pick(static_cast<uint64_t>(t.h - 16)));
    } else {
      x = l_.list.x + 10 + static_cast<int64_t>(pick(static_cast<uint64_t>(l_.list.w - 20)));
      y = l_.list.y + 4 + static_cast<int64_t>(pick(static_cast<uint64_t>(l_.list.h - 8)));
    }
    move_to(x, y);
    events++;
    moves++;
  }

  // One key event, after a pointer move: half of the events are each.
  void key(const std::string& spelled, uint64_t bytes) {
    move();
    line(spelled);
    events++;
    keys++;
    key_bytes += bytes;
    if (events % EVENTS_PER_CHECK == 0) due_ = true;
    if (!holding_) check_if_due();
  }

  // Enter and Escape may hide the window: no check until the host has brought it back.
  void hold() { holding_ = true; }
  void release() {
    holding_ = false;
    check_if_due();
  }

  // The model moves first: a check that the key completes reads it.
  void type_char(const std::string& ch) {
    if (select_all_) field_.clear();
    select_all_ = false;
    field_ += ch;
    key("type " + ch, ch.size());
  }
  void backspace() {
    if (select_all_) {
      field_.clear();
    } else if (!field_.empty()) {
      field_.resize(field_.size() - last_char_bytes(field_));
    }
    select_all_ = false;
    key("key backspace", 1);
  }
  void select_all() {
    select_all_ = true;
    key("key ctrl+a", 1);
  }
  void arrow(bool down) {
    selected_ += down ? 1 : -1;
    arrows++;
    key(down ? "key down" : "key up", 3);
  }

  // Lets the program run now and then: bursts of one to MAX_BURST_KEYS keys.
  void maybe_wait(int* burst) {
    if (++*burst < MAX_BURST_KEYS && pick(2) == 0) return;
    *burst = 0;
    wait(20 + pick(30));
  }

  void type_word(const std::string& w) {
    int burst = 0;
    for (const std::string& ch : chars_of(w)) {
      type_char(ch);
      maybe_wait(&burst);
    }
    wait(40);
  }

  void erase_all() {
    select_all();
    backspace();
    wait(40);
  }

  void type_and_erase(const std::string& w) {
    type_word(w);
    int burst = 0;
    while (!field_.empty()) {
      backspace();
      maybe_wait(&burst);
    }
    wait(40);
  }

  // Select all, then a second query typed over the first.
  void replace_all(const std::string& first, const std::string& second) {
    type_word(first);
    select_all();
    type_word(second);
    erase_all();
  }

  // The row Enter acted on; its window may have hidden (an app started) or not (a file opened):
  // the host activates it, and the field is emptied either way.
  void after_enter(const std::string& q) {
    enters.push_back({q, selected_});
    wait(100);
    line("focus 1");
    wait(100);
    erase_all();
    release();
  }

  // Arrows one or two at a time over the rows of q, then Enter, alone or in the burst of the
  // last arrow.
  void walk_and_enter(const std::string& q) {
    type_word(q);
    const uint64_t last = l_.rows.at(q) - 1;
    const uint64_t steps = 2 + pick(7);
    for (uint64_t i = 0; i < steps; i++) {
      const bool down = selected_ == 0 || (selected_ < last && pick(3) != 0);
      arrow(down);
      if (i + 1 < steps && pick(2) == 0) continue;
      if (i + 1 == steps && pick(2) == 0) break;  // Enter joins this burst
      wait(20 + pick(30));
    }
    hold();
    key("key enter", 1);
    after_enter(q);
  }

  // The letters and Enter in one burst: Enter acts on the rows of the whole query.
  void type_and_enter(const std::string& q) {
    for (const std::string& ch : chars_of(q)) type_char(ch);
    hold();
    key("key enter", 1);
    searched_ = field_;
    selected_ = 0;
    after_enter(q);
  }

  // Escape hides the window and empties the field; the keys behind it in its burst would be
  // dropped, so the script waits before the host brings the window back.
  void escape_and_return(const std::string& w) {
    const std::vector<std::string> chars = chars_of(w);
    const size_t typed = pick(chars.size() + 1);
    for (size_t i = 0; i < typed; i++) type_char(chars[i]);
    if (typed > 0) wait(40);
    field_.clear();
    select_all_ = false;
    hold();
    key("key escape", 1);
    wait(100);
    line("focus 1");
    wait(100);
    release();
  }

  // Exactly the events left, in texts the run has shown already: "f" typed and erased, after a
  // select-all of the empty field when the count of keys is odd.
  void fill(uint64_t left) {
    uint64_t keys_left = left / 2;
    if (keys_left % 2 == 1) {
      select_all();
      wait(40);
      keys_left--;
    }
    for (; keys_left > 0; keys_left -= 2) {
      type_char("f");
      backspace();
      wait(20 + pick(30));
    }
  }

  // Every text and row state of the run shown once before the first check, so that what comes
  // after finds the program's caches warm (the text-run cache keeps each text drawn, up to its
  // budget): each query typed a character at a time, selected whole and erased, and each row of
  // the arrow queries walked to and taken with Enter.
  void warm_up() {
    std::vector<std::string> queries = WORDS;
    queries.insert(queries.end(), ARROW_QUERIES.begin(), ARROW_QUERIES.end());
    for (const std::string& q : queries) {
      for (const std::string& ch : chars_of(q)) {
        type_char(ch);
        wait(20);  // every prefix drawn
      }
      select_all();
      wait(40);
      backspace();
      wait(40);
    }
    for (const std::string& q : ARROW_QUERIES) {
      for (uint64_t row = 0; row < l_.rows.at(q); row++) {
        type_word(q);
        for (uint64_t i = 0; i < row; i++) {
          arrow(true);
          wait(20);
        }
        hold();
        key("key enter", 1);
        after_enter(q);
      }
    }
  }

  void check_if_due() {
    if (!due_) return;
    due_ = false;
    wait(200);
    const std::string n = std::to_string(checks.size());
    checkpoint c{field_,
                 selected_,
                 !field_.empty(),
                 key_bytes,
                 dump_prefix_ + n + ".a11y",
                 dump_prefix_ + n + ".windows"};
    line("dump-a11y " + c.dump);
    line("dump-windows " + c.windows);
    line("mem");
    checks.push_back(c);
  }

  const layout& l_;
  std::string dump_prefix_;
  std::mt19937 rng_{20261228};
  bool due_ = false, holding_ = false;
  std::string field_, searched_;
  bool select_all_ = false;
  uint64_t selected_ = 0;
};

class Soak : public test::launcher_run {
 protected:
  void SetUp() override {
    launcher_run::SetUp();
    // An app with an Arabic title and an Arabic file name in the home folder.
    const std::string app = root + "/apps/qamus.kpa";
    std::filesystem::create_directories(app);
    std::ofstream(app + "/INFO") << "name=قاموس\ninfo=كلمات ومعانيها\nkeys=dictionary words\n"
                                    "fassung=1.0\nicon=#8d6e63\n";
    std::ofstream(app + "/start") << "#!/bin/sh\n";
    std::filesystem::permissions(app + "/start", std::filesystem::perms::owner_all);
    std::ofstream(root + "/users/anna/Documents/ملاحظات.txt") << "x\n";
  }

  // The places of the field, the pinned tiles and the list, and the rows of each arrow query.
  layout calibrate() {
    std::string script = "wait 300\n";
    for (const std::string& q : ARROW_QUERIES)
      script += "type " + q + "\nwait 100\nkey ctrl+a\nkey backspace\nwait 100\n";
    const test::run_result r = run(script + test::CLOSE_AND_END, "");
    layout l;
    int64_t wx = 0, wy = 0;
    for (const std::string& s : r.lines) {
      if (s.starts_with("launcher: geom ")) {
        wx = field_of(s, "x=");
        wy = field_of(s, "y=");
      } else if (s.starts_with("launcher: rect id=1 ")) {
        l.field = rect_of(s);
      } else if (s.starts_with("launcher: rect id=2 ")) {
        l.list = rect_of(s);
      } else if (s.starts_with("launcher: tile i=1") && field_of(s, "i=") < 130 &&
                 l.tiles.size() < static_cast<size_t>(field_of(s, "i=") - 99)) {
        l.tiles.push_back(rect_of(s));
      } else if (s.starts_with("launcher: suche [")) {
        const std::string q = bracketed(s, "suche [");
        if (!q.empty()) l.rows[q] = static_cast<uint64_t>(field_of(s, "treffer="));
      }
    }
    const auto on_screen = [&](box& b) {
      b.x += wx;
      b.y += wy;
    };
    on_screen(l.field);
    on_screen(l.list);
    for (box& b : l.tiles) on_screen(b);
    return l;
  }
};

struct mem_line {
  int64_t rss = 0, hwm = 0, mmap = 0, munmap = 0, keys = 0;
};

TEST_F(Soak, TenThousandEventsKeepMemoryFlatAndLoseNoKey) {
  const layout l = calibrate();
  ASSERT_GE(l.tiles.size(), 2u);
  ASSERT_GT(l.field.w, 20);
  ASSERT_GT(l.list.h, 8);
  for (const std::string& q : ARROW_QUERIES) ASSERT_TRUE(l.rows.count(q)) << q;

  soak_script s(l, root + ".check");
  s.generate();
  const std::string first = root + ".hover0.png", second = root + ".hover1.png";
  s.hover_probe(first, second);
  ASSERT_EQ(s.events, SOAK_EVENTS);
  ASSERT_LE(s.warm_events, EVENTS_PER_CHECK);
  EXPECT_EQ(s.keys, s.moves);
  ASSERT_EQ(s.checks.size(), SOAK_EVENTS / EVENTS_PER_CHECK);

  const test::run_result r = run(s.text + test::CLOSE_AND_END, "");
  EXPECT_TRUE(exited(r, 0)) << r.log.substr(r.log.size() > 4000 ? r.log.size() - 4000 : 0);
  EXPECT_EQ(r.count("host: key dropped"), 0u);
  EXPECT_EQ(r.log.find("events dropped"), std::string::npos);
  EXPECT_EQ(r.log.find("AddressSanitizer"), std::string::npos);

  // One walk over the log: the rows of the latest search, each Enter's row, each memory line.
  std::vector<mem_line> mems;
  std::vector<std::string> searched_at_mem;
  std::map<uint64_t, std::string> rows;
  std::string last_query;
  size_t enter_at = 0;
  bool primed = false;
  for (const std::string& line : r.lines) {
    if (line.starts_with("launcher: suche [")) {
      last_query = bracketed(line, "suche [");
      rows.clear();
    } else if (line.starts_with("launcher: treffer i=")) {
      rows[static_cast<uint64_t>(field_of(line, "i="))] = bracketed(line, "exec=[");
    } else if (line.starts_with("launcher: datei i=")) {
      rows[static_cast<uint64_t>(field_of(line, "i="))] = bracketed(line, "name=[");
    } else if (line.starts_with("launcher: start /") ||
               line.starts_with("launcher: oeffne datei [")) {
      const std::string path = line.starts_with("launcher: start ")
                                   ? line.substr(16, line.find(" pid=") - 16)
                                   : bracketed(line, "datei [");
      ASSERT_LT(enter_at, s.enters.size()) << line;
      const enter& e = s.enters[enter_at++];
      EXPECT_EQ(last_query, e.query) << "Enter " << enter_at;
      EXPECT_EQ(rows[e.row], path)
          << "Enter " << enter_at << " on row " << e.row << " of " << e.query;
    } else if (line.starts_with("host: mem ") && !primed) {
      primed = true;
    } else if (line.starts_with("host: mem ")) {
      mems.push_back({field_of(line, "rss="), field_of(line, "hwm="), field_of(line, "mmap="),
                      field_of(line, "munmap="), field_of(line, "keys=")});
      searched_at_mem.push_back(last_query);
    }
  }
  EXPECT_EQ(enter_at, s.enters.size());
  ASSERT_EQ(mems.size(), s.checks.size())
      << r.log.substr(r.log.size() > 4000 ? r.log.size() - 4000 : 0);

  for (size_t k = 0; k < s.checks.size(); k++) {
    const checkpoint& c = s.checks[k];
    EXPECT_EQ(mems[k].keys, static_cast<int64_t>(c.key_bytes)) << "check " << k + 1;
    EXPECT_EQ(searched_at_mem[k], c.query) << "check " << k + 1;
    const std::string dump = test::slurp(c.dump);
    std::filesystem::remove(c.dump);
    std::istringstream lines(dump);
    std::string field_name, list_value = "-";
    for (std::string d; std::getline(lines, d);) {
      if (d.starts_with("  text ")) field_name = bracketed(d, "name=[");
      if (d.starts_with("  table ")) list_value = std::to_string(field_of(d, "value="));
    }
    EXPECT_EQ(field_name, c.query) << "check " << k + 1 << "\n" << dump;
    // Every hide before it was undone: the window is on the screen and active.
    const std::string windows = test::slurp(c.windows);
    std::filesystem::remove(c.windows);
    EXPECT_NE(windows.find(" hidden=0 active=1 "), std::string::npos) << "check " << k + 1 << "\n"
                                                                      << windows;
    EXPECT_EQ(list_value, c.results ? std::to_string(c.selected) : "-") << "check " << k + 1 << "\n"
                                                                        << dump;
  }

  // The pointer's tile wears the hover face; the other one does not, and they swap with it.
  const host_test::image a = host_test::read_png(first), b = host_test::read_png(second);
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  ASSERT_GT(a.width, 0u);
  ASSERT_EQ(a.width, b.width);
  const auto probe = [](const host_test::image& img, const box& t) {
    return img.at(static_cast<uint64_t>(t.x + 8), static_cast<uint64_t>(t.y + t.h / 2));
  };
  EXPECT_NE(probe(a, l.tiles[0]), probe(a, l.tiles[1]));
  EXPECT_EQ(probe(a, l.tiles[0]), probe(b, l.tiles[1]));
  EXPECT_EQ(probe(a, l.tiles[1]), probe(b, l.tiles[0]));

  std::string series;
  for (const mem_line& m : mems) series += " " + std::to_string(m.rss);
  RecordProperty("rss_kib", series);
  RecordProperty("maps",
                 std::to_string(mems.front().mmap) + " " + std::to_string(mems.back().mmap));
  RecordProperty("events", "keys=" + std::to_string(s.keys) + " moves=" + std::to_string(s.moves) +
                               " key_bytes=" + std::to_string(s.key_bytes) +
                               " arrows=" + std::to_string(s.arrows) +
                               " enters=" + std::to_string(s.enters.size()));
  if (SANITIZED) return;  // its allocator's pages say nothing about the program's
  for (size_t k = 1; k < mems.size(); k++) {
    EXPECT_EQ(mems[k].mmap, mems[0].mmap) << "check " << k + 1;
    EXPECT_EQ(mems[k].munmap, mems[0].munmap) << "check " << k + 1;
    EXPECT_LE(std::abs(mems[k].rss - mems[0].rss), RSS_SLACK_KIB)
        << "check " << k + 1 << ":" << series;
  }
  // A leak climbs: over the nine checks after the first the size has not risen.
  EXPECT_LE(mems.back().rss, mems[1].rss) << series;
}

}  // namespace

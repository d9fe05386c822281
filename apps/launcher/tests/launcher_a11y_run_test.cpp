// The launcher's accessibility upload through the real host with a consumer listening: the last
// upload of each view decoded into the window's tree and held against the layout trace, at scale
// 1 in English and at scale 2 in German (every name a translation of the root's catalogue), and
// the host's actions on uploaded ids doing what a click does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/tests/launcher_a11y_tree.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using namespace a11y_test;
using test::run_result;

// Long enough for the pump's next publication after the last change: it uploads every fourth
// turn, and only while a consumer listens.
constexpr const char* UPLOAD_WAIT = "wait 1100\n";
constexpr const char* FOCUSABLE = "enabled,focusable";
constexpr const char* FOCUSED = "enabled,focusable,focused";
// The record's name field holds 39 bytes; a longer text is cut, at most 3 bytes further back
// where the cut falls inside a character.
constexpr size_t NAME_BYTES = 39, LONGEST_DROP = 3;
constexpr uint64_t FIRST_TILE_ID = 100;

// How a control's record is named.
enum class named {
  none,    // no name: lists, tables
  text,    // the text given
  key,     // the translation of a message key
  cut_key  // the translation cut to the name field
};

struct want {
  uint64_t id;  // the launcher's user id, as the trace names it
  const char* role;
  const char* flags;
  named how;
  const char* text;  // the text or the message key
  uint64_t value = 0;
};

// One view: the launcher's words, what the script does between the first frame and the dump (an
// action on the home view's control act_on first, unless 0), and the records of every traced
// rectangle but the tiles, which are buttons with their titles.
struct view_case {
  const char* name;
  const char* words;
  uint64_t act_on;
  const char* steps;
  std::vector<want> wants;
};

const want FIELD_EMPTY{1, "text", FOCUSED, named::text, ""};
const want FIELD_E{1, "text", FOCUSED, named::text, "e"};
const want POWER{4, "button", FOCUSABLE, named::key, "power.item"};

const view_case VIEWS[] = {
    {"home", "", 0, "", {FIELD_EMPTY, {5, "button", FOCUSABLE, named::key, "launcher.all"}, POWER}},
    {"query", "", 0, "type e\n", {FIELD_E, {2, "table", FOCUSABLE, named::none, "", 0}, POWER}},
    {"down", "", 0, "type e\nwait 300\nkey down\n", {FIELD_E, {2, "table", FOCUSABLE, named::none, "", 1}, POWER}},
    {"all apps",
     "",
     5,
     "",
     {FIELD_EMPTY, {6, "button", FOCUSABLE, named::key, "launcher.back"},
      {2, "table", FOCUSABLE, named::none, "", 0}, POWER}},
    {"list style",
     "liste",
     0,
     "",
     {{0, "label", "enabled", named::cut_key, "launcher.prompt"},
      FIELD_EMPTY,
      {2, "table", FOCUSABLE, named::none, "", 0},
      POWER,
      {3, "button", FOCUSABLE, named::key, "launcher.run"}}},
};

struct look {
  uint64_t scale;
  const char* lang;
};
constexpr look LOOKS[] = {{1, "en"}, {2, "de"}};

class LauncherA11yRun : public test::launcher_run {
 protected:
  std::string lang = "en";

  // The demo user's own choice, which the launcher reads before the system's.
  void use_language(const char* l) {
    lang = l;
    std::ofstream(root + "/users/anna/config/locale") << l << "\n";
  }

  // The root's catalogue entry for key in the language in use.
  std::string translation(const std::string& key) const {
    std::istringstream lines(test::slurp(root + "/usr/share/locale/" + lang + "/messages"));
    const std::string prefix = key + " = ";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    ADD_FAILURE() << "no " << key << " in " << lang;
    return "";
  }

  struct dumped {
    run_result run;
    a11y_tree tree;
    std::string text;
  };

  // A run with a consumer from the start: steps, the upload after them dumped, the window closed.
  dumped run_dumped(const std::string& steps, const std::string& words, const std::string& host_args) {
    const std::string path = root + ".a11y";
    dumped d;
    d.run = run("consumer on\nwait 300\n" + steps + UPLOAD_WAIT + "dump-a11y " + path + "\n" +
                    test::CLOSE_AND_END,
                words, host_args);
    d.tree = read_tree(path);
    d.text = test::slurp(path);
    std::filesystem::remove(path);
    return d;
  }

  std::string expected_name(const want& w) const {
    switch (w.how) {
      case named::text:
        return w.text;
      case named::key:
      case named::cut_key:
        return translation(w.text);
      default:
        return "";
    }
  }

  void check_name(const want& w, const record& r) const {
    const std::string full = expected_name(w);
    if (w.how != named::cut_key || full.size() <= NAME_BYTES) {
      EXPECT_EQ(r.name, full) << r.line;
      return;
    }
    EXPECT_EQ(full.compare(0, r.name.size(), r.name), 0) << r.line;
    EXPECT_LE(r.name.size(), NAME_BYTES) << r.line;
    EXPECT_GE(r.name.size(), NAME_BYTES - LONGEST_DROP) << r.line;
  }
};

// Every record of the view against the trace: the window record as the geometry line has it,
// each traced rectangle with exactly one record of its box, and nothing else but the tile
// style's separator.
TEST_F(LauncherA11yRun, EachViewsRecordsMatchItsLayoutTrace) {
  for (const look& look : LOOKS) {
    use_language(look.lang);
    const std::string scale = "--scale " + std::to_string(look.scale);
    const dumped home = run_dumped("", "", scale);
    for (const view_case& v : VIEWS) {
      SCOPED_TRACE(std::string(v.name) + " at scale " + std::to_string(look.scale));
      std::string steps = v.steps;
      if (v.act_on) {
        const uint64_t id = uploaded_id(home.run, home.tree, v.act_on);
        ASSERT_NE(id, 0u) << home.text;
        steps = UPLOAD_WAIT + ("act " + std::to_string(id) + "\nwait 300\n") + steps;
      }
      const bool is_home = steps.empty() && v.words[0] == 0;
      const dumped d = is_home ? home : run_dumped(steps, v.words, scale);
      const run_result& r = d.run;
      ASSERT_TRUE(exited(r, 0)) << r.log;
      EXPECT_TRUE(d.tree.strays.empty()) << d.text;

      // The window: its whole canvas, shown, named as the launcher named it.
      ASSERT_EQ(d.tree.windows.size(), 1u) << d.text;
      const record& win = d.tree.windows[0];
      const std::string* geom = last_line(r, "launcher: geom ");
      const std::string* name = last_line(r, "launcher: name ");
      ASSERT_TRUE(geom && name) << r.log;
      EXPECT_EQ(win.flags, "enabled") << win.line;
      EXPECT_EQ(win.b, (box{0, 0, number_after(*geom, "w="), number_after(*geom, "h=")})) << win.line;
      EXPECT_EQ(win.value, 1u) << win.line;
      EXPECT_EQ(win.name, bracketed(*name, "name ")) << win.line;

      const std::vector<traced> layout = last_layout(r);
      ASSERT_FALSE(layout.empty()) << r.log;
      std::vector<const record*> matched;
      for (const traced& c : layout) {
        const record* rec = record_at(d.tree, c.b);
        if (!rec) {
          ADD_FAILURE() << "no single record at " << box_text(c.b) << " (id " << c.id << ")\n" << d.text;
          continue;
        }
        matched.push_back(rec);
        if (c.id >= FIRST_TILE_ID) {
          EXPECT_EQ(rec->role, "button") << rec->line;
          EXPECT_EQ(rec->flags, FOCUSABLE) << rec->line;
          EXPECT_EQ(rec->name, c.title) << rec->line;
          continue;
        }
        const want* w = nullptr;
        for (const want& x : v.wants) w = x.id == c.id ? &x : w;
        if (!w) {
          ADD_FAILURE() << "traced id " << c.id << " is not expected in this view";
          continue;
        }
        EXPECT_EQ(rec->role, w->role) << rec->line;
        EXPECT_EQ(rec->flags, w->flags) << rec->line;
        EXPECT_EQ(rec->value, w->value) << rec->line;
        check_name(*w, *rec);
      }
      for (const want& w : v.wants) {
        bool seen = false;
        for (const traced& c : layout) seen = seen || c.id == w.id;
        EXPECT_TRUE(seen) << "id " << w.id << " not traced\n" << r.log;
      }

      // Nothing else is exported: the captions and the user row are drawn nodes, the tile style
      // has one separator and the list style none.
      uint64_t separators = 0, focused = 0;
      for (const record& rec : d.tree.nodes) {
        bool is_matched = false;
        for (const record* m : matched) is_matched = is_matched || m == &rec;
        if (rec.role == "separator") {
          separators++;
          EXPECT_EQ(rec.flags, "enabled") << rec.line;
        } else {
          EXPECT_TRUE(is_matched) << "a record of no traced rectangle: " << rec.line;
        }
        if (rec.role == "button") {
          EXPECT_FALSE(rec.name.empty()) << rec.line;
        }
        focused += rec.flags.find("focused") != std::string::npos;
      }
      focused += win.flags.find("focused") != std::string::npos;
      EXPECT_EQ(separators, v.words[0] == 0 ? 1u : 0u) << d.text;
      EXPECT_EQ(focused, 1u) << d.text;
    }
  }
}

// Actions through the host on ids taken from the upload reach the launcher as clicks: the power
// button opens its menu, the first pinned tile starts its app and hides the window, and the
// result list opens its selected row 0.
TEST_F(LauncherA11yRun, HostActionsOnUploadedIdsActLikeClicks) {
  const dumped home = run_dumped("", "", "");
  const dumped query = run_dumped("type e\n", "", "");
  const uint64_t power = uploaded_id(home.run, home.tree, 4);
  const uint64_t tile = uploaded_id(home.run, home.tree, FIRST_TILE_ID);
  const uint64_t list = uploaded_id(query.run, query.tree, 2);
  ASSERT_TRUE(power && tile && list) << home.text << query.text;

  // What starting an app traces: its program, from the row of the search listing after from
  // whose line holds what.
  const auto exec_of = [](const run_result& r, const std::string& from, const std::string& what) {
    for (size_t i = r.find(from); i < r.lines.size(); i++) {
      if (starts(r.lines[i], "launcher: treffer ") && r.lines[i].find(what) != std::string::npos)
        return bracketed(r.lines[i], "exec=");
    }
    return std::string("<none>");
  };
  std::string first_title;
  for (const traced& c : last_layout(home.run)) {
    if (c.id == FIRST_TILE_ID) first_title = c.title;
  }
  ASSERT_FALSE(first_title.empty()) << home.run.log;

  struct action_case {
    const char* name;
    const char* before;
    uint64_t id;
    std::vector<std::string> then;
  };
  const action_case cases[] = {
      {"power button", "", power, {"launcher: energie auf"}},
      {"first pinned tile",
       "",
       tile,
       {"host: start ",
        "launcher: start " + exec_of(home.run, "launcher: suche [] ", "name=[" + first_title + "]") + " ",
        "launcher: zugemacht"}},
      {"result list",
       "type e\n",
       list,
       {"host: start ", "launcher: start " + exec_of(query.run, "launcher: suche [e] ", " i=0 ") + " ",
        "launcher: zugemacht"}},
  };
  for (const action_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run(std::string("consumer on\nwait 300\n") + c.before + UPLOAD_WAIT + "act " +
                                 std::to_string(c.id) + "\nwait 300\n" + test::CLOSE_AND_END,
                             "");
    ASSERT_TRUE(exited(r, 0)) << r.log;
    const size_t upload = r.find("host: accessibility upload ");
    ASSERT_NE(upload, std::string::npos) << r.log;
    EXPECT_TRUE(in_order(r, c.then));
    EXPECT_GT(r.find(c.then.front()), upload) << "acted before any upload\n" << r.log;
  }
}

}  // namespace

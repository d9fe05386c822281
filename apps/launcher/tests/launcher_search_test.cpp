// The search over a small fixture root and a file index made in memory: the rows' text and the
// trace lines, the caps and budgets, the views it decides, outside text in titles and names, and
// grep as the oracle of which apps and files a query finds.
#include "launcher/launcher_search.h"
#include "launcher/launcher_search_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "launcher/tests/helpers.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

constexpr uint64_t DIR = 2, FILE_KIND = 1;

struct entry {
  uint64_t id, parent, kind;
  std::string name;
};

struct app {
  std::string bundle, info;
};

class LauncherSearch : public test::LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    launcher::locale_load_english("", 0);
    launcher::fileindex_clear();
  }
  void TearDown() override {
    launcher::fileindex_clear();
    LauncherTest::TearDown();
  }

  void apps(const std::vector<app>& list) {
    for (const app& a : list) root.write("/apps/" + a.bundle + "/INFO", a.info);
    launcher::appdir_scan("/apps", false);
  }
  void index(const std::vector<entry>& entries) {
    launcher::fileindex_clear();
    for (const entry& e : entries) {
      uint8_t r[64] = {};
      std::memcpy(r, &e.id, 8);
      std::memcpy(r + 8, &e.parent, 8);
      r[24] = static_cast<uint8_t>(e.kind);
      std::memcpy(r + 32, e.name.data(), std::min<size_t>(e.name.size(), 24));
      launcher::fileindex_add(r);
    }
  }
  // The trace of one search of the query.
  std::string search(const std::string& query) {
    launcher::launcher_copy_text(launcher::state().query, query.c_str());
    launcher::state().trace_on = 1;
    test::trace_catcher out;
    launcher::launcher_search();
    return out.text();
  }
  static std::string rows() { return launcher::state().rows_text; }
  static uint64_t line_ends() {
    const std::string text = rows();
    return static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
  }

  host::test_root root;
};

const std::vector<app> FIXTURE = {
    {"files.kpa", "name=Files\ninfo=Browse files\n"},
    {"editor.kpa", "name=Editor\ninfo=Edit text\nkeys=write\n"},
    {"mail.kpa", "name=Mail\ninfo=Read mail\nkeys=fine\n"},
    {"secret.kpa", "name=Secret\ninfo=Not listed\nmenu=hidden\n"},
};
const std::vector<entry> FIXTURE_INDEX = {
    {5, 1, DIR, "docs"},
    {6, 5, FILE_KIND, "final.txt"},
    {7, 0, FILE_KIND, "fig.png"},
    {8, 5, FILE_KIND, "notes"},
};

TEST_F(LauncherSearch, TwoLettersGiveTheTraceLinesAndTheRows) {
  apps(FIXTURE);
  index(FIXTURE_INDEX);
  const std::string trace = search("fi");
  EXPECT_EQ(trace,
            "launcher: suche [fi] treffer=4 apps=2   dateien=2 \n"
            "launcher: datei i=2 name=[/docs/final.txt]\n"
            "launcher: datei i=3 name=[/fig.png]\n"
            "launcher: treffer i=0 name=[Files] exec=[/apps/files.kpa/start]\n"
            "launcher: treffer i=1 name=[Mail] exec=[/apps/mail.kpa/start]\n");
  // A file directly in the root has the root itself as its folder.
  EXPECT_EQ(rows(), "Files\tBrowse files\nMail\tRead mail\nfinal.txt\t/docs\nfig.png\t/\n");
  const launcher::launcher_state& s = launcher::state();
  EXPECT_EQ(s.row_count, 4u);
  // Name order: Editor, Files, Mail, Secret.
  EXPECT_EQ(s.app_hits[0], 1u);
  EXPECT_EQ(s.app_hits[1], 2u);
  EXPECT_EQ(s.file_hits[0], 1u);
  EXPECT_EQ(s.row_icons[0], launcher::appdir_icon(s.app_hits[0]));
  EXPECT_STREQ(s.searched, "fi");
}

TEST_F(LauncherSearch, TheViewAndTheFilesFollowStyleQueryAndSwitches) {
  struct {
    const char* name;
    bool tiles, all_apps, no_index;
    const char* query;
    uint64_t home, apps, files;
  } cases[] = {
      // The rows hold every visible app even under the home view, for when it is left.
      {"TilesEmptyIsHome", true, false, false, "", 1, 3, 0},
      {"AllAppsIsNoHome", true, true, false, "", 0, 3, 0},
      {"ListStyleIsNoHome", false, false, false, "", 0, 3, 0},
      {"AllAppsSearchFindsFiles", true, true, false, "fi", 0, 2, 2},
      {"NoIndexNoFiles", true, false, true, "fi", 0, 2, 0},
      // The hidden mark keeps an app out of the full list only.
      {"HiddenFoundByName", false, false, false, "secret", 0, 1, 0},
      {"NoMatch", true, false, false, "zzz", 0, 0, 0},
  };
  apps(FIXTURE);
  index(FIXTURE_INDEX);
  for (const auto& c : cases) {
    launcher::launcher_state& s = launcher::state();
    s.style_tiles = c.tiles;
    s.all_apps_view = c.all_apps;
    s.no_index = c.no_index;
    search(c.query);
    EXPECT_EQ(s.home_view, c.home) << c.name;
    EXPECT_EQ(s.app_hit_count, c.apps) << c.name;
    EXPECT_EQ(s.file_hits_shown, c.files) << c.name;
    EXPECT_EQ(s.row_count, c.apps + c.files) << c.name;
    EXPECT_EQ(line_ends(), s.row_count) << c.name;
    EXPECT_EQ(s.tiles_trace_pending, c.tiles) << c.name;
    s.tiles_trace_pending = 0;
  }
  EXPECT_EQ(rows(), "");
}

// 26 apps and 14 files match: 24 app rows, and the 12 files found give 8 rows, 32 in all.
TEST_F(LauncherSearch, RowsStopAtThirtyTwo) {
  std::vector<app> many;
  std::vector<entry> names;
  for (int i = 0; i < 26; i++) {
    const std::string n = std::to_string(10 + i);
    many.push_back({"box" + n + ".kpa", "name=Box " + n + "\n"});
  }
  for (uint64_t i = 0; i < 14; i++) names.push_back({10 + i, 0, FILE_KIND, "box" + std::to_string(i)});
  apps(many);
  index(names);
  const std::string trace = search("bo");
  EXPECT_NE(trace.find("launcher: suche [bo] treffer=32 apps=24   dateien=8 \n"), std::string::npos) << trace;
  EXPECT_EQ(line_ends(), 32u);
  EXPECT_NE(trace.find("launcher: datei i=31 name=[/box7]\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("launcher: datei i=32 "), std::string::npos) << trace;
}

// Titles, descriptions and names are outside text: a TAB or a line end in one must not add a
// cell or a row, or every later row would start another app than it shows.
TEST_F(LauncherSearch, ControlBytesInNamesAreBlanks) {
  apps({{"tab.kpa", "name=Ta\tb\ninfo=Cr\rx\n"}, {"zed.kpa", "name=Zed\n"}});
  index({{5, 0, FILE_KIND, std::string("li\nne\tx")}});
  launcher::state().style_tiles = 0;
  search("");
  EXPECT_EQ(rows(), "Ta b\tCr x\nZed\t\n");
  search("ne");
  EXPECT_EQ(rows(), "li ne x\t/\n");
  EXPECT_EQ(launcher::state().row_count, 1u);
}

bool valid_utf8(const std::string& text) {
  for (uint64_t i = 0; i < text.size();) {
    const uint64_t packed = base::utf8_decode(text.data(), text.size(), i);
    const uint64_t n = base::utf8_seq_len(text.data(), text.size(), i);
    if (n == 0 || base::utf8_cp_of(packed) == 0xFFFD) return false;
    i += n;
  }
  return true;
}

// 24 long titles pass the 3900-byte budget: the cut ends on a character boundary and every row
// keeps its line end, so the rows still map to their hits.
TEST_F(LauncherSearch, TheBudgetCutKeepsLineEndsAndCharacters) {
  struct {
    const char* name;
    std::string unit;  // repeated into a 191-byte title
  } cases[] = {{"Ascii", "a"}, {"TwoByte", "\xc3\xa9"}, {"ThreeByte", "\xe2\x82\xac"}};
  for (const auto& c : cases) {
    std::vector<app> many;
    for (int i = 0; i < 24; i++) {
      std::string title = std::to_string(10 + i);
      while (title.size() + c.unit.size() <= 191) title += c.unit;
      title.resize(std::max<size_t>(title.size(), 191), 'x');
      many.push_back({c.name + std::to_string(10 + i) + ".kpa", "name=" + title + "\ninfo=" + title + "\n"});
    }
    host::test_root fresh;
    for (const app& a : many) fresh.write("/apps/" + a.bundle + "/INFO", a.info);
    ASSERT_EQ(launcher::appdir_scan("/apps", false), 24u) << c.name;
    launcher::state().style_tiles = 0;
    search("");
    const std::string text = rows();
    EXPECT_EQ(line_ends(), 24u) << c.name;
    EXPECT_EQ(launcher::state().row_count, 24u) << c.name;
    EXPECT_TRUE(valid_utf8(text)) << c.name;
    const size_t last_cell = text.find_last_not_of('\n');
    EXPECT_LT(last_cell, launcher::LAUNCHER_APP_TEXT_END) << c.name;
    EXPECT_GT(last_cell + 4, launcher::LAUNCHER_APP_TEXT_END) << c.name;
  }
}

// App rows over 3800 bytes leave no room for file rows: none is counted either.
TEST_F(LauncherSearch, FileRowsTheBudgetLeavesOutAreNotCounted) {
  std::vector<app> many;
  for (int i = 0; i < 22; i++) {
    many.push_back({"long" + std::to_string(10 + i) + ".kpa",
                    "name=Long " + std::string(170, 'q') + "\ninfo=" + std::string(20, 'q') + "\n"});
  }
  apps(many);
  index({{5, 0, FILE_KIND, "qfile"}, {6, 0, FILE_KIND, "qother"}});
  const std::string trace = search("q");
  EXPECT_EQ(launcher::state().app_hit_count, 22u);
  EXPECT_EQ(launcher::state().file_hits_shown, 0u) << trace;
  EXPECT_EQ(launcher::state().row_count, line_ends());
  EXPECT_EQ(trace.find("launcher: datei "), std::string::npos) << trace;
}

// The longest query the field gives, 61 bytes of Arabic and one letter, is searched whole.
TEST_F(LauncherSearch, ALongArabicQuery) {
  std::string query;
  for (int i = 0; i < 30; i++) query += "\xd8\xb9";
  query += "a";
  ASSERT_EQ(query.size(), 61u);
  apps({{"arab.kpa", "name=Arab\ninfo=x" + query + "y\n"}, {"other.kpa", "name=Other\ninfo=" + query.substr(2) + "\n"}});
  const std::string trace = search(query);
  EXPECT_EQ(trace.substr(0, trace.find('\n') + 1), "launcher: suche [" + query + "] treffer=1 apps=1   dateien=0 \n");
  EXPECT_EQ(rows(), "Arab\tx" + query + "y\n");
}

// Which apps and files a query finds is what grep finds, folding ASCII only, in the titles,
// descriptions and keys of the apps and in the names of the index.
TEST_F(LauncherSearch, HitsAreWhatGrepFinds) {
  const std::vector<app> list = {
      {"a.kpa", "name=Alpha\ninfo=First letter\nkeys=start one\n"},
      {"b.kpa", "name=Beta\ninfo=Second\nkeys=ÄRGER\n"},
      {"c.kpa", "name=Gamma ray\ninfo=third\n"},
      {"d.kpa", "name=Delta\ninfo=fourth STAR\nkeys=river\n"},
      {"e.kpa", "name=Épsilon\ninfo=äpfel\n"},
  };
  const std::vector<entry> names = {
      {5, 0, DIR, "Star"}, {6, 5, FILE_KIND, "first.txt"}, {7, 5, FILE_KIND, "ärger.doc"},
      {8, 0, FILE_KIND, "RIVERS"}, {9, 0, FILE_KIND, "gamma"}};
  apps(list);
  index(names);
  const std::string apps_file = root.real("/apps.txt"), names_file = root.real("/names.txt");
  {
    std::ofstream a(apps_file), n(names_file);
    for (uint64_t i = 0; i < launcher::appdir_count(); i++) {
      a << launcher::appdir_title(i) << "\t" << launcher::appdir_info(i) << "\t"
        << launcher::appdir_keys(i) << "\n";
    }
    for (const entry& e : names) n << e.name << "\n";
  }
  const char* queries[] = {"st", "AR", "a", "ärger", "Ä", "er", "zz", "gamma", "t"};
  for (const char* q : queries) {
    search(q);
    const launcher::launcher_state& s = launcher::state();
    std::string want_apps, got_apps, want_files, got_files;
    want_apps = test::shell_output(std::string("LC_ALL=C grep -F -i -n -e '") + q + "' " + apps_file + " | cut -d: -f1");
    want_files = test::shell_output(std::string("LC_ALL=C grep -F -i -n -e '") + q + "' " + names_file + " | cut -d: -f1");
    for (uint64_t j = 0; j < s.app_hit_count; j++) got_apps += std::to_string(s.app_hits[j] + 1) + "\n";
    for (uint64_t j = 0; j < s.file_hits_shown; j++) got_files += std::to_string(s.file_hits[j] + 1) + "\n";
    EXPECT_EQ(got_apps, want_apps) << q;
    EXPECT_EQ(got_files, want_files) << q;
  }
}

TEST(LauncherShortName, IsTheBundleNameToItsFirstDot) {
  struct {
    const char* bundle;
    const char* want;
  } cases[] = {
      {"launcher.kpa", "launcher"},
      {"my.app.kpa", "my"},
      {"abcdefghijklmnopqrstuvwxyz0123.kpa", "abcdefghijklmnopqrstuvw"},
      {"abcdefghijklmnopqrstuvw.kpa", "abcdefghijklmnopqrstuvw"},
  };
  launcher::locale_load_english("", 0);
  for (const auto& c : cases) {
    host::test_root root;
    root.write(std::string("/apps/") + c.bundle + "/INFO", "name=X\n");
    ASSERT_EQ(launcher::appdir_scan("/apps", false), 1u) << c.bundle;
    char out[launcher::LAUNCHER_SHORT_NAME_BYTES + 8];
    std::memset(out, '#', sizeof out);
    launcher::launcher_short_name(0, out);
    EXPECT_STREQ(out, c.want) << c.bundle;
  }
}

}  // namespace

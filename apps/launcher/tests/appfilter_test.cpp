// The app filter against grep -F -i (C locale) over the titles, infos and keys the scan kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/locale.h"
#include "launcher/tests/helpers.h"

namespace {

// SetUp only writes the five bundles. Each test scans for itself, because it chooses whether keys
// are kept and may load a catalogue first.
class AppFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    launcher::locale_load_english("", 0);
    // The columns are bundle, name, info and keys. The texts hold accented letters in both cases,
    // a tab and a word in capitals. The literal is split after \x89 because the "c" of "clair"
    // would otherwise be read as part of the hex escape.
    const char* apps[][4] = {
        {"files", "Files", "Browse your folders", "folder explorer"},
        {"mail", "Mail", "Read and write mail", "email inbox"},
        {"clair",
         "\xc3\x89"
         "clair",
         "Caf\xc3\xa9 menu", "dessert"},
        {"start", "Start menu", "Start apps", "launcher"},
        {"notes", "Notes", "Write notes\tquickly", "text FILE"},
    };
    for (const auto& a : apps) {
      std::string info = std::string("name=") + a[1] + "\ninfo=" + a[2] + "\nkeys=" + a[3] + "\n";
      if (std::string(a[0]) == "start") info += "menu=hidden\n";
      root.write(std::string("/apps/") + a[0] + ".kpa/INFO", info);
    }
  }

  std::vector<uint64_t> search(const char* query, uint64_t max = 24) {
    // One entry more than max keeps the pointer valid when max is 0. The resize then leaves just
    // the positions that were found.
    std::vector<uint64_t> out(max + 1, 99);
    out.resize(launcher::appdir_search(query, out.data(), max));
    return out;
  }

  // The positions grep finds in one file per text, a line per app in name order.
  std::vector<uint64_t> grep(const std::string& query, bool with_keys) {
    // Every app adds one line to each text, even an empty one, so grep's line number minus 1 is
    // the app's index in all three files.
    std::string titles, infos, keys;
    for (uint64_t i = 0; i < launcher::appdir_count(); ++i) {
      titles += std::string(launcher::appdir_title(i)) + "\n";
      infos += std::string(launcher::appdir_info(i)) + "\n";
      keys += std::string(with_keys ? launcher::appdir_keys(i) : "") + "\n";
    }
    // The query goes through a file, so tabs, blanks and other bytes need no shell quoting.
    root.write("/q", query);
    // An app found in several texts counts once, and the set puts the positions in ascending order
    // as the search does.
    std::set<uint64_t> hits;
    for (const auto& [file, text] : {std::pair{"/t", titles}, {"/i", infos}, {"/k", keys}}) {
      root.write(file, text);
      const std::string lines = test::shell_output("LC_ALL=C grep -n -F -i -f " + root.real("/q") +
                                                   " " + root.real(file) + " | cut -d: -f1");
      for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        hits.insert(std::stoull(lines.substr(at, end - at)) - 1);
      }
    }
    return std::vector<uint64_t>(hits.begin(), hits.end());
  }

  host::test_root root;
};

TEST_F(AppFilter, QueriesMatchAsGrepFindsThem) {
  const char* queries[] = {
      "FIL",   "fil",      "mail", "e",   "\xc3\xa9", "\xc3\x89", "CAF\xc3\xa9", "folder explorer",
      "inbox", "launcher", "\t",   "s q", "zz"};
  // "inbox", "launcher" and "folder explorer" occur only in keys, so they find nothing in the
  // second round. "s q" finds nothing in either, because a tab stands between those letters in
  // Notes.
  for (bool nokeys : {false, true}) {
    ASSERT_EQ(launcher::appdir_scan("/apps", nokeys), 5u);
    for (const char* q : queries)
      EXPECT_EQ(search(q), grep(q, !nokeys)) << q << " nokeys " << nokeys;
  }
}

TEST_F(AppFilter, EmptyQueryListsAppsNotHiddenAndMaxCuts) {
  ASSERT_EQ(launcher::appdir_scan("/apps", false), 5u);
  // Name order: Files, Mail, Notes, Start menu, Éclair; the start menu is hidden from the list.
  EXPECT_EQ(search(""), (std::vector<uint64_t>{0, 1, 2, 4}));
  // Hiding affects only the empty query: a search that matches still finds the start menu.
  EXPECT_EQ(search("start"), (std::vector<uint64_t>{3}));
  // "e" occurs in more than two apps, and max keeps the first ones in name order.
  EXPECT_EQ(search("e", 2), (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(search("e", 0), (std::vector<uint64_t>{}));
}

TEST_F(AppFilter, TranslatedTitlesAreSearched) {
  const std::string catalogue = "files.title = Dateien\n";
  launcher::locale_load_english(catalogue.data(), catalogue.size());
  ASSERT_EQ(launcher::appdir_scan("/apps", true), 5u);
  EXPECT_EQ(search("datei"), (std::vector<uint64_t>{0}));
  // The catalogue title replaces the INFO name in the search too. The info has no entry there, so
  // "Browse" still matches.
  EXPECT_EQ(search("Files"), (std::vector<uint64_t>{}));
  EXPECT_EQ(search("Browse"), (std::vector<uint64_t>{0}));
  launcher::locale_load_english("", 0);
}

}  // namespace

// Queries typed on the desktop's keyboard: "fi" with its apps and files, then an Arabic query
// finding the journeys' Arabic app, each with the results and the screen of the same query
// typed in a headless run.
#include "window_journey_fixture.h"

namespace {

using window_journey::ARABIC_QUERY;
using window_journey::ARABIC_TITLE;
using window_journey::search_lines;
using window_journey::step;

class WindowJourneyQueries : public window_journey::WindowJourney {};

TEST_F(WindowJourneyQueries, EnglishAndArabicQueriesShowTheirResults) {
  const std::vector<step> steps = {
      {{}, "", "launcher: ready", false},
      {{"type", "fi"}, "type fi\n", "launcher: suche [fi] ", true, "\"fi\" typed in the desktop window: apps and files"},
      {{"key", "BackSpace", "BackSpace"}, "key backspace\nkey backspace\n", "launcher: suche [] "},
      {{"type", ARABIC_QUERY}, "type " + ARABIC_QUERY + "\n", "launcher: suche [" + ARABIC_QUERY + "] ", true,
       "An Arabic query typed in the desktop window finds the Arabic app"},
  };
  const window_journey::journey_result r = walk("queries", "", steps);
  EXPECT_EQ(r.status, 0) << r.window.log;
  for (const std::string& query : {std::string("fi"), ARABIC_QUERY}) {
    const std::vector<std::string> found = search_lines(r.window, query);
    EXPECT_EQ(found, search_lines(r.headless, query)) << query;
    EXPECT_GT(found.size(), 1u) << query << ": no results\n" << r.window.log;
  }
  const std::vector<std::string> fi = search_lines(r.window, "fi");
  EXPECT_NE(std::find(fi.begin(), fi.end(), "launcher: datei i=3 name=[/users/anna/.profile]"), fi.end())
      << r.window.log;
  const std::vector<std::string> arabic = search_lines(r.window, ARABIC_QUERY);
  ASSERT_EQ(arabic.size(), 2u) << r.window.log;
  EXPECT_EQ(arabic[1], "launcher: treffer i=0 name=[" + ARABIC_TITLE + "] exec=[/apps/malafat.kpa/start]");
}

}  // namespace

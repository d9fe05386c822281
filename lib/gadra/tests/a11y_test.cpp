// Window titles for the accessibility records: cut to 39 bytes of whole UTF-8 sequences.
#include <string>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

class WindowTitles : public GadraTest {};

TEST_F(WindowTitles, CutToWholeSequencesWithin39Bytes) {
  const std::string a38(38, 'a'), a37(37, 'a'), a36(36, 'a'), a35(35, 'a');
  struct row {
    const char* what;
    std::string title;
    std::string stored;
  } rows[] = {
      {"short", "Start", "Start"},
      {"39 bytes whole", std::string(39, 'b'), std::string(39, 'b')},
      {"45 bytes cut to 39", std::string(45, 'c'), std::string(39, 'c')},
      {"e-acute at bytes 38-39 is dropped", a38 + "\xC3\xA9" + "12345", a38},
      {"e-acute at bytes 37-38 is kept", a37 + "\xC3\xA9" + "12345", a37 + "\xC3\xA9"},
      {"euro sign across the cut", a37 + "\xE2\x82\xAC" + "x", a37},
      {"four-byte sequence across the cut", a36 + "\xF0\x9F\x98\x80" + "x", a36},
      {"four-byte sequence ending at byte 39 is kept", a35 + "\xF0\x9F\x98\x80" + "x",
       a35 + "\xF0\x9F\x98\x80"},
  };
  for (const row& r : rows) {
    a11y_set_window_title(2, r.title.c_str());
    EXPECT_EQ(a11y_window_title(2), r.stored) << r.what;
  }
}

TEST_F(WindowTitles, NullIsEmptyAndWindowsPastTheTableAreIgnored) {
  a11y_set_window_title(0, "old");
  a11y_set_window_title(0, nullptr);
  EXPECT_STREQ(a11y_window_title(0), "");
  a11y_set_window_title(WIN_NONE, "x");
  EXPECT_STREQ(a11y_window_title(WIN_NONE), "");
  EXPECT_STREQ(a11y_window_title(5), "");
}

}  // namespace

// The user badge's letter: the whole first character of the name, so that a letter of two or
// more bytes is never drawn as a lone lead byte (a replacement mark), and only a..z upper-cased.
#include "launcher/launcher_paint.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LauncherBadge, LetterIsTheWholeFirstCharacter) {
  struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"anna", "A"},
      {"Zoe", "Z"},
      {"1user", "1"},
      {"_x", "_"},
      {"", ""},
      {"\xc3\xa9mile", "\xc3\xa9"},           // é stays small: only a..z are turned
      {"\xc3\x84rger", "\xc3\x84"},           // Ä
      {"\xd8\xb9\xd9\x84\xd9\x8a", "\xd8\xb9"},  // Arabic
      {"\xe6\x9d\x8e", "\xe6\x9d\x8e"},       // a three-byte letter
      {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80"},  // four bytes
  };
  for (const auto& c : cases) {
    char out[8];
    std::memset(out, '#', sizeof out);
    launcher::launcher_badge_letter(c.name, out);
    EXPECT_STREQ(out, c.want) << c.name;
  }
}

// A lead byte the name does not complete takes no byte past the name's end.
TEST(LauncherBadge, ACutSequenceStaysInsideTheName) {
  for (const char* name : {"\xc3", "\xe6\x9d", "\xc3z", "\xf0\x9f\x98"}) {
    char out[8];
    launcher::launcher_badge_letter(name, out);
    EXPECT_GE(std::strlen(out), 1u) << name;
    EXPECT_EQ(std::strncmp(out, name, std::strlen(out)), 0) << name;
    EXPECT_LE(std::strlen(out), std::strlen(name)) << name;
  }
}

}  // namespace

// The line splitter, the value forms, every file kind's handler and the file reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"
#include "theme/theme_files.h"
#include "theme/theme_load.h"
#include "theme_fixture.h"

namespace {

using namespace theme;

// Feeds theme file text to the parser, first from strings and then from files under a temporary
// root. parse hands a string and a file kind to theme_parse_lines, which returns how many lines
// were valid; the effects are then read back from settings, metrics, palettes and role overrides.
// That state is process-wide, so the Parse fixture resets it around its tests, and ReadFile gets
// the same from ThemeRoot. The ValueForms and TextOps tests call the small helpers directly.
uint64_t parse(const std::string& text, uint64_t kind) { return theme_parse_lines(text.data(), text.size(), kind); }

class Parse : public ::testing::Test {
 protected:
  void SetUp() override { theme_reset_all(); }
  void TearDown() override { theme_reset_all(); }
};

TEST_F(Parse, SplitterLineForms) {
  struct Case {
    const char* name;
    std::string text;
    uint64_t valid;
    const char* scheme;  // the scheme name afterwards
  };
  // Two results are checked per case: the count shows how many lines were accepted, and the scheme
  // name shows what was kept as the value. In the last case only one of three lines counts, since
  // one key is unknown and one radius is no number.
  const Case cases[] = {
      {"CR LF ends", "scheme=a\r\nmode=dark\r\n", 2, "a"},
      {"no final LF", "mode=dark\nscheme=b", 2, "b"},
      {"CR at the end of the text", "scheme=c\r", 1, "c"},
      {"# after = is a comment", "scheme=d # the light one", 1, "d"},
      {"only trailing blanks are cut", "scheme=e   ", 1, "e"},
      {"leading blanks and tabs stay", "scheme= f\t", 1, " f\t"},
      {"blank before = makes an unknown key", "scheme =g", 0, ""},
      {"comment and empty lines count as nothing", "# scheme=h\n\n\nscheme=i\n", 1, "i"},
      {"indented # is no comment", " #scheme=j", 0, ""},
      {"line without =", "scheme\nscheme=k", 1, "k"},
      {"names are cut to 31 bytes", "scheme=" + std::string(40, 'n'), 1, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {"a bad line leaves the others", "nonsense=1\nscheme=l\nradius=x", 1, "l"},
  };
  for (const Case& c : cases) {
    // Without a reset per case, the name from an earlier case would still be there where an empty
    // one is expected.
    theme_reset_all();
    EXPECT_EQ(parse(c.text, FILE_CONF), c.valid) << c.name;
    EXPECT_STREQ(theme_settings_ref().scheme, c.scheme) << c.name;
  }
}

TEST(ValueForms, HoursAndMinutes) {
  struct Case {
    const char* text;
    uint64_t want;
  };
  // The result is hours times 60 plus minutes, so "7:5" is 7 * 60 + 5 = 425. The hours may be
  // empty and count as 0, the minutes may not. The last case is 2^64 + 5 minutes, which would pass
  // as 5 if the sum wrapped.
  const Case cases[] = {
      {"7:5", 425}, {":30", 30}, {"23:59", 1439}, {"007:05", 425}, {"0:00", 0},
      {"24:00", PARSE_INVALID}, {"7:60", PARSE_INVALID}, {"7:", PARSE_INVALID},
      {"7", PARSE_INVALID}, {"1:2:3", PARSE_INVALID}, {"a:00", PARSE_INVALID},
      {" 7:00", PARSE_INVALID}, {"", PARSE_INVALID},
      // 2^64 + 7 hours: saturates (and fails the hour check) instead of wrapping to 7.
      {"18446744073709551623:00", PARSE_INVALID},
      {"7:18446744073709551621", PARSE_INVALID},
  };
  for (const Case& c : cases) EXPECT_EQ(theme_parse_hhmm(c.text, strlen(c.text)), c.want) << c.text;
}

TEST(ValueForms, DecimalAndHex) {
  struct Case {
    const char* text;
    uint64_t decimal, hex;
  };
  // The hex form wants exactly six digits, in either letter case. "000000" is valid in both forms,
  // so 0 cannot serve as the sign of a failed parse and a separate marker is needed.
  const Case cases[] = {
      {"0", 0, PARSE_INVALID},
      {"123", 123, PARSE_INVALID},
      {"", PARSE_INVALID, PARSE_INVALID},
      {"-1", PARSE_INVALID, PARSE_INVALID},
      {" 1", PARSE_INVALID, PARSE_INVALID},
      {"2563eb", PARSE_INVALID, 0x2563EB},
      {"2563EB", PARSE_INVALID, 0x2563EB},
      {"000000", 0, 0},
      {"2563E", PARSE_INVALID, PARSE_INVALID},
      {"2563EB0", PARSE_INVALID, PARSE_INVALID},
      {"2563EG", PARSE_INVALID, PARSE_INVALID},
      // Large decimals saturate and stay apart from the invalid marker.
      {"4294967295", PARSE_SATURATED, PARSE_INVALID},
      {"18446744073709551616", PARSE_SATURATED, PARSE_INVALID},
      {"4294967294", 4294967294ull, PARSE_INVALID},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme_parse_decimal(c.text, strlen(c.text)), c.decimal) << c.text;
    EXPECT_EQ(theme_parse_hex6(c.text, strlen(c.text)), c.hex) << c.text;
  }
  // The indexes run from 0 to 12, with step 1000 at 12. The answer 13 is one past them and means
  // that 60 is no step.
  EXPECT_EQ(theme_neutral_step_index(950), 11u);
  EXPECT_EQ(theme_neutral_step_index(60), 13u);
}

TEST_F(Parse, ConfKeys) {
  struct Case {
    const char* line;
    bool valid;
  };
  // Valid means that the line is accepted, not that its value does something: "shadow=whatever"
  // counts. "accent=#comment" is the same as "accent=", because the # cuts the value to nothing.
  // Keys are case-sensitive, so "Mode" is unknown.
  const Case cases[] = {
      {"shadow=whatever", true}, {"lift=999", true}, {"blur_noise=x", true},
      {"transparency=strong", true}, {"accent=", true}, {"accent=#comment", true},
      {"accent=12345", false}, {"light_start=24:00", false}, {"dark_start=19:00", true},
      {"radius=x", false}, {"aa_old=2", true}, {"unknown=1", false}, {"Mode=dark", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.line, FILE_CONF), c.valid ? 1u : 0u) << c.line;
}

TEST_F(Parse, ConfEffects) {
  parse("mode=light\naccent=000000\nlight_start=6:30\ntransparency=strong\nwindow_alpha=50\naa_old=3",
        FILE_CONF);
  // This refers to the live settings, so the checks after the second parse read its results
  // through the same name.
  const theme_settings& s = theme_settings_ref();
  EXPECT_EQ(s.mode, MODE_LIGHT);
  // A conf_accent of 0 means that no accent is set, so black needs a marker of its own or it would
  // be lost.
  EXPECT_EQ(s.conf_accent, CONF_ACCENT_BLACK);  // black, not "none"
  // 6:30 is 6 * 60 + 30 = 390 minutes after midnight.
  EXPECT_EQ(s.light_start, 390u);
  EXPECT_EQ(theme_transparency(), TRANSPARENCY_STRONG);
  EXPECT_EQ(metric_get(METRIC_WINDOW_ALPHA), 50);
  EXPECT_TRUE(theme_aa_old());
  // These lines change only what they name. The # leaves the accent empty, which takes the black
  // accent away again.
  parse("accent=#none\ntransparency=cloudy\nmode=auto", FILE_CONF);
  EXPECT_EQ(s.conf_accent, 0u);
  EXPECT_EQ(theme_transparency(), TRANSPARENCY_STRONG);  // an unknown level leaves it
  EXPECT_EQ(s.mode, MODE_SCHEDULE);
}

TEST_F(Parse, HugeRadiusBecomesTheCap) {
  // The number does not fit in 64 bits. It must saturate and then be cut to 24; taken as invalid
  // it would not be counted, and wrapped it could end up as some small radius.
  EXPECT_EQ(parse("radius=99999999999999999999999999", FILE_CONF), 1u);
  EXPECT_EQ(metric_conf_radius(), 24);
  EXPECT_EQ(metric_get(METRIC_RADIUS_WINDOW), 24);
  theme_reset_all();
  EXPECT_EQ(parse("radius=4294967295", FILE_CONF), 1u);  // the marker's digits are a number too
  EXPECT_EQ(metric_get(METRIC_RADIUS_BUTTON), 24);
}

TEST_F(Parse, SchemeKeys) {
  EXPECT_EQ(parse("name=Paper\nmode=light\ncontrast=high\naccent=112233\nneutral050=AABBCC\n"
                  "neutral1000=010203\nsuccess=00FF00",
                  FILE_SCHEME),
            7u);
  EXPECT_FALSE(theme_scheme_dark());
  EXPECT_TRUE(theme_scheme_contrast());
  EXPECT_EQ(theme_base(PALETTE_ACCENT), 0x112233u);
  EXPECT_EQ(theme_base(PALETTE_SUCCESS), 0x00FF00u);
  // "neutral050" is read as the number 50, the second step, hence index 1; 1000 is the last step,
  // index 12.
  EXPECT_EQ(theme_neutral(1), 0xAABBCCu);
  EXPECT_EQ(theme_neutral(12), 0x010203u);
  EXPECT_STREQ(theme_settings_ref().scheme_own_name, "Paper");
  // One line for each way to fail: a step that does not exist, no step number, a step that is no
  // number, five hex digits, a colour word, a key of another file kind and a signed step.
  const char* bad[] = {"neutral60=AABBCC", "neutral=AABBCC", "neutralx=AABBCC", "neutral50=AABBC",
                       "danger=red", "scheme=x", "neutral-50=AABBCC"};
  for (const char* line : bad) EXPECT_EQ(parse(line, FILE_SCHEME), 0u) << line;
}

TEST_F(Parse, ShapeKeys) {
  // Values out of range are still valid lines; they are moved to the nearest limit. The font goes
  // up from 5 to 10 and ctrl_h down from 100 to 48.
  EXPECT_EQ(parse("name=round\nradius_panel=12\nfont=5\nctrl_h=100\n", FILE_SHAPE), 4u);
  EXPECT_EQ(metric_get(1), 12);
  EXPECT_EQ(metric_get(METRIC_FONT), 10);
  EXPECT_EQ(metric_get(9), 48);
  // window_alpha is a real metric, but it is set in theme.conf and refused in a shape file. A
  // minus sign is no digit, so "gap=-1" fails instead of being raised to a limit.
  const char* bad[] = {"name2=1", "gap=x", "window_alpha=50", "unknown=3", "gap=-1"};
  for (const char* line : bad) EXPECT_EQ(parse(line, FILE_SHAPE), 0u) << line;
}

TEST_F(Parse, OverrideLines) {
  // Two of five lines count: "bg" is an alias of role 0 and "titlebar-text" is role 19. The others
  // fail on letter case, on the colour and on the name.
  EXPECT_EQ(parse("bg=123456\ntitlebar-text=ABCDEF\nBg=000000\naccent=zzzzzz\nnothing=000000", FILE_OVERRIDES), 2u);
  EXPECT_TRUE(role_has_override(0));
  EXPECT_TRUE(role_has_override(19));
  // The accent line had a good name but a bad colour, so it must not leave a half-made override
  // behind.
  EXPECT_FALSE(role_has_override(15));
}

TEST_F(Parse, TimeLines) {
  struct Case {
    const char* line;
    bool valid;
    uint64_t offset;  // afterwards, starting from 30
  };
  // "offset=-60" is counted as valid and yet leaves the 30 in place, so the count alone does not
  // tell whether a value was stored. The upper limit of 1440 minutes, one day, is itself allowed.
  const Case cases[] = {
      {"offset=60", true, 60},  {"offset=-60", true, 30}, {"offset=1440", true, 1440},
      {"offset=1441", false, 30}, {"offset=-", false, 30}, {"offset=+5", false, 30},
      {"rule=eu", true, 30},    {"rule=mars", false, 30}, {"zone=Europe/Berlin", true, 30},
      {"tz=1", false, 30},
  };
  for (const Case& c : cases) {
    // Starting from 30 and not 0 tells a line that left the offset alone from one that set it to
    // 0.
    theme_settings_ref().clock_offset = 30;
    EXPECT_EQ(parse(c.line, FILE_TIME), c.valid ? 1u : 0u) << c.line;
    EXPECT_EQ(theme_settings_ref().clock_offset, c.offset) << c.line;
  }
}

TEST(TextOps, PathJoinAndNames) {
  char out[64];
  EXPECT_EQ(theme_path_join("/etc/schemas/", "light", out, sizeof out), 18u);
  EXPECT_STREQ(out, "/etc/schemas/light");
  const std::string longname(80, 'x');
  // Folder and name come to 12 + 80 = 92 bytes. The result is cut to 63, which leaves the last of
  // the 64 bytes for the terminator.
  EXPECT_EQ(theme_path_join("/etc/shapes/", longname.c_str(), out, sizeof out), 63u);
  struct Case {
    const char* name;
    bool usable;
  };
  // Names are joined to a folder path, so a slash or two dots in a row rule them out, even in
  // "a.." where no slash follows. An empty name passes this check.
  const Case cases[] = {{"light", true}, {"a.b", true}, {"../theme", false}, {"x/y", false},
                        {"..", false},   {"a..", false}, {"", true}};
  for (const Case& c : cases) EXPECT_EQ(theme_name_usable(c.name), c.usable) << c.name;
}

// Adds nothing to ThemeRoot; the tests get its temporary root, scripted host and resets under a
// suite name of their own.
class ReadFile : public theme_test::ThemeRoot {};

TEST_F(ReadFile, OverlongLineIsOneLineAndItsTailIsDropped) {
  // A comment that fills the whole read buffer, followed on the same line by what would be a
  // valid setting if the tail were taken as a line of its own.
  const std::string comment = "#" + std::string(THEME_FILE_BUFFER - 2, 'x');
  // The line goes on for 5000 bytes after "mode=dark", and "scheme=ok" shows that parsing starts
  // again only after the real line end.
  write("/etc/theme.conf", comment + "mode=dark" + std::string(5000, 'y') + "\nscheme=ok\n");
  EXPECT_EQ(theme_read_file("/etc/theme.conf", FILE_CONF), 1u);
  // The reset value is still there; a tail parsed as its own line would have made this dark.
  EXPECT_EQ(theme_settings_ref().mode, MODE_SCHEDULE);
  EXPECT_STREQ(theme_settings_ref().scheme, "ok");

  // The first piece of a long value line is parsed as the line.
  theme_reset_all();
  write("/etc/theme.conf", "scheme=" + std::string(6000, 's') + "\nmode=light");
  // The second valid line is "mode=light", so the rest of the long value was passed over without
  // losing the line behind it.
  EXPECT_EQ(theme_read_file("/etc/theme.conf", FILE_CONF), 2u);
  EXPECT_EQ(strlen(theme_settings_ref().scheme), 31u);
  EXPECT_EQ(theme_settings_ref().mode, MODE_LIGHT);
}

TEST_F(ReadFile, LinesAcrossReadBoundariesAndMissingFiles) {
  std::string text;
  uint64_t lines = 0;
  // Each round adds 28 bytes but only one counted line, as comments count for nothing. Three
  // buffers' worth makes the text span several reads, and a line broken or doubled at a boundary
  // would change the total.
  while (text.size() < 3 * THEME_FILE_BUFFER) {
    text += "bg=123456\r\n# filler comment\n";
    lines++;
  }
  // The final line has no line end, so it is counted only if what remains at the end of the file
  // is parsed too.
  write("/etc/theme", text + "fg=654321");
  EXPECT_EQ(theme_read_file("/etc/theme", FILE_OVERRIDES), lines + 1);
  EXPECT_EQ(theme_read_file("/etc/missing", FILE_OVERRIDES), 0u);
}

TEST_F(ReadFile, FlakyDigitFailsTheFirstReads) {
  write("/etc/theme.conf", "mode=light\n");
  write("/etc/themeflaky", "2");
  char buffer[THEME_FILE_BUFFER];
  // A failed read returns 0. The digit 2 makes two reads fail, and the third returns the 11 bytes
  // of "mode=light" and its line end.
  EXPECT_EQ(theme_conf_read(buffer), 0u);
  EXPECT_EQ(theme_conf_read(buffer), 0u);
  EXPECT_EQ(theme_conf_read(buffer), 11u);
  EXPECT_EQ(theme_test::script.conf_opens, 1);  // injected failures open nothing
}

TEST_F(ReadFile, FlakyFileIsReadOncePerProcess) {
  write("/etc/theme.conf", "mode=light\n");
  write("/etc/themeflaky", "x");  // not a digit: no failures
  EXPECT_EQ(theme_conf_read_tries(), 11u);
  write("/etc/themeflaky", "9");
  // With the 9 in force every try would fail, so getting the 11 bytes again shows that the first
  // answer was kept. The flaky test in theme_load_test.cpp changes the digit after
  // theme_reset_all, and there the new one counts.
  EXPECT_EQ(theme_conf_read_tries(), 11u);
}

}  // namespace

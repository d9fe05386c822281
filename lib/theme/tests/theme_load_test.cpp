// Full load, the light/dark schedule, rebuild, change polling and the override file, on small
// system roots with a scripted host clock and high-contrast switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/theme_hook.h"
#include "host/clock.h"
#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"
#include "theme/theme_files.h"
#include "theme/theme_load.h"
#include "theme_fixture.h"

namespace {

using namespace theme;
using theme_test::script;

// Tests how a loaded theme follows the world around it: the schedule, edits to theme.conf, the
// high-contrast switch and override files. The usual path is to write files, call theme_load,
// change the clock, the switch or a file, and see what theme_poll reports. Many tests call
// theme_poll_due once after loading, because the first check is due at once and would blur the
// timing of what follows. ThemeRoot supplies the root and the scripted host and resets both the
// script and the theme for each test.
class Load : public theme_test::ThemeRoot {
 protected:
  void at(int64_t hour, int64_t minute) {
    script.hour = hour;
    script.minute = minute;
  }
  // Lets the poll interval pass on the scripted tick clock.
  void half_second_later() { script.ticks += POLL_INTERVAL_TICKS; }
};

TEST_F(Load, ScheduleWindows) {
  struct Case {
    uint64_t light, dark;
    int64_t hour, minute;
    bool dark_now;
  };
  // Starts are minutes after midnight: 420 is 07:00 and 1140 is 19:00. A start minute belongs to
  // the new period, so 18:59 is light and 19:00 is dark. With 1200 and 480 the dark time lies
  // within one day and does not cross midnight.
  const Case cases[] = {
      {420, 1140, 18, 59, false}, {420, 1140, 19, 0, true}, {420, 1140, 6, 59, true},
      {420, 1140, 7, 0, false},   {420, 1140, 0, 0, true},
      // Reversed: dark from 08:00 up to 19:59.
      {1200, 480, 8, 0, true},    {1200, 480, 19, 59, true}, {1200, 480, 20, 0, false},
      {1200, 480, 7, 59, false},
      // Equal starts: never dark.
      {600, 600, 10, 0, false},   {600, 600, 3, 0, false},
  };
  for (const Case& c : cases) {
    // The settings are written directly and nothing is loaded, so only the comparison with the
    // clock is tested.
    theme_settings_ref().light_start = c.light;
    theme_settings_ref().dark_start = c.dark;
    at(c.hour, c.minute);
    EXPECT_EQ(theme_schedule_is_dark(), c.dark_now) << c.light << "/" << c.dark << " at " << c.hour << ":" << c.minute;
  }
}

TEST_F(Load, LocalMinutesWithOffsetAndFailingClock) {
  at(23, 30);
  theme_settings_ref().clock_offset = 60;
  // 23:30 is minute 1410; with the offset of 60 that makes 1470, and less the 1440 of a day it is
  // 30.
  EXPECT_EQ(theme_local_minutes(), 30u);  // wraps past midnight
  script.clock_fails = true;
  EXPECT_EQ(theme_local_minutes(), NO_LOCAL_TIME);
  // No clock: the schedule answers with the scheme dark flag.
  theme_set_scheme_dark(false);
  EXPECT_FALSE(theme_schedule_is_dark());
  theme_set_scheme_dark(true);
  EXPECT_TRUE(theme_schedule_is_dark());
}

TEST_F(Load, WithoutThemeConfTheThemeIsDark) {
  at(12, 0);
  theme_load();
  // After a reset the mode is MODE_SCHEDULE, which would be light at noon. The dark result
  // therefore comes from the missing file and not from the clock.
  EXPECT_EQ(theme_mode(), MODE_DARK);
  EXPECT_TRUE(theme_is_dark());
  EXPECT_EQ(role_get_colour(0), 0x0F172Au);
}

TEST_F(Load, FilesInOrderAndWhatWinsOverWhat) {
  // theme.conf must be read first, as it names the scheme and shape files to read next. Its radius
  // of 3 must still win over the shape's 12, although the shape file is read later.
  write("/etc/theme.conf", "scheme=paper\nshape=round\nradius=3\nmode=light\n");
  write("/etc/schemas/paper", "accent=FF0000\nneutral50=FAFAFA\n");
  write("/etc/shapes/round", "radius_window=12\nradius_panel=12\ngap=10\n");
  write("/etc/theme", "fg=010101\n");
  theme_load();
  EXPECT_FALSE(theme_is_dark());
  EXPECT_EQ(role_get_colour(0), 0xFAFAFAu);      // scheme's neutral 50 is the light surface
  EXPECT_EQ(role_get_colour(1), 0x010101u);      // the override file
  EXPECT_EQ(metric_get(METRIC_RADIUS_WINDOW), 3);  // theme.conf radius over the shape
  EXPECT_EQ(metric_get(7), 10);                  // the shape's gap
  // Tone 5 of the accent palette is the base colour itself, which makes it a handy probe for the
  // accent in use.
  EXPECT_EQ(palette_tone(PALETTE_ACCENT, 5), 0xFF0000u);

  // A shape file without a valid line leaves the default metrics.
  write("/etc/shapes/round", "gap=x\n");
  theme_reload(false);
  // The gap of 10 from the first load must not survive either; the metrics start again from their
  // defaults.
  EXPECT_EQ(metric_get(7), 8);
}

TEST_F(Load, ConfAccentOverridesTheSchemeAndBlackIsAColour) {
  write("/etc/theme.conf", "mode=light\naccent=000000\n");
  theme_load();
  EXPECT_EQ(palette_tone(PALETTE_ACCENT, 5), 0x000000u);
  write("/etc/theme.conf", "mode=light\naccent=\n");
  theme_reload(false);
  // An empty accent takes the black one away, and with no scheme file the built-in accent returns.
  EXPECT_EQ(palette_tone(PALETTE_ACCENT, 5), 0x2563EBu);
}

TEST_F(Load, NamesThatLeaveTheirFolderAreNotRead) {
  // Each file sits in the wrong folder but holds a line that is valid for the kind it would be
  // read as. If a name could leave its folder, the accent would turn red or the gap 30, so the
  // unchanged defaults prove that neither file was used.
  write("/etc/shapes/evil", "accent=FF0000\n");
  write("/etc/schemas/evil", "gap=30\n");
  const char* confs[] = {"scheme=../shapes/evil\nshape=../schemas/evil\n",
                         "scheme=x/../../shapes/evil\nshape=..\n"};
  for (const char* conf : confs) {
    write("/etc/theme.conf", conf);
    theme_reload(false);
    EXPECT_EQ(palette_tone(PALETTE_ACCENT, 5), 0x2563EBu) << conf;
    EXPECT_EQ(metric_get(7), 8) << conf;
  }
}

TEST_F(Load, EditedConfReportsAChangeAtTheNextDuePoll) {
  write("/etc/theme.conf", "mode=light\n");
  theme_load();
  // Uses up the first check, so the half second is counted from here.
  EXPECT_TRUE(theme_poll_due());  // the first due check
  EXPECT_FALSE(theme_poll());     // not due yet, nothing else changed

  write("/etc/theme.conf", "mode=dark\n");
  EXPECT_FALSE(theme_poll());  // still within half a second
  half_second_later();
  EXPECT_TRUE(theme_poll());
  EXPECT_TRUE(theme_is_dark());

  // A comment-only edit reloads but changes nothing a painter sees.
  write("/etc/theme.conf", "mode=dark\n# a note\n");
  half_second_later();
  EXPECT_FALSE(theme_poll());
  // The kept text is 10 bytes of "mode=dark" with its line end plus 9 bytes of comment. The new
  // length shows that the file was read again although the poll reported no change.
  EXPECT_EQ(theme_conf_kept_length(), 19u);
}

TEST_F(Load, ShapeOrAntiAliasingEditChangesTheFingerprint) {
  write("/etc/shapes/a", "row=20\nctrl_h=26\n");
  write("/etc/shapes/b", "row=30\nctrl_h=36\n");
  // Both edits stay in light mode with the same colours. The first changes only metrics and the
  // second only the aa_old flag, so a fingerprint made of colours alone would miss them.
  const char* edits[] = {"mode=light\nshape=b\n", "mode=light\nshape=a\naa_old=1\n"};
  for (const char* edit : edits) {
    write("/etc/theme.conf", "mode=light\nshape=a\n");
    // Each edit has to start from shape a with a fresh poll clock, not from what the previous edit
    // left.
    theme_reset_all();
    theme_load();
    theme_poll_due();
    write("/etc/theme.conf", edit);
    half_second_later();
    EXPECT_TRUE(theme_poll()) << edit;
  }
  EXPECT_TRUE(theme_aa_old());
}

TEST_F(Load, PollsCloserThanHalfASecondDoNotReadTheFile) {
  write("/etc/theme.conf", "mode=light\n");
  theme_load();
  theme_poll();
  // Taken after the first poll, so that only opens made by the later polls are compared.
  const int opens = script.conf_opens;
  script.ticks += 20;  // 0.2 s
  theme_poll();
  EXPECT_EQ(script.conf_opens, opens);
  // 20 + 30 ticks make exactly half a second, and that is already enough for the next read.
  script.ticks += 30;
  theme_poll();
  EXPECT_EQ(script.conf_opens, opens + 1);
  // A clock that went back makes the poll due at once.
  script.ticks -= 10;
  EXPECT_TRUE(theme_poll_due());
  // A tick clock that fails also counts as due, so edits are still noticed when the time cannot be
  // read.
  script.ticks_fail = true;
  EXPECT_TRUE(theme_poll_due());
}

TEST_F(Load, FlakyConfSucceedsOnTheThirdTry) {
  write("/etc/theme.conf", "mode=light\n");
  write("/etc/themeflaky", "2");
  theme_load();
  // Two reads fail and the third succeeds within the same theme_load, so a brief failure does not
  // drop the user's mode for the dark fallback.
  EXPECT_EQ(theme_mode(), MODE_LIGHT);
  EXPECT_EQ(theme_conf_kept_length(), 11u);
  EXPECT_EQ(script.conf_opens, 1);

  theme_reset_all();
  write("/etc/themeflaky", "3");  // every try of one load fails: no usable theme.conf
  theme_load();
  EXPECT_EQ(theme_mode(), MODE_DARK);
}

TEST_F(Load, HighContrastSwitchReloadsAtOnce) {
  // Both scheme names are set so that the test can show the switch replacing the one and emptying
  // the other.
  write("/etc/theme.conf", "mode=light\nscheme=paper\ndark_scheme=night\n");
  write("/etc/schemas/paper", "accent=FF0000\n");
  write("/etc/schemas/contrast", "contrast=high\nmode=light\n");
  write("/etc/theme", "bg=ABCDEF\n");
  theme_load();
  theme_poll_due();
  EXPECT_EQ(role_get_colour(0), 0xABCDEFu);

  script.high_contrast = 1;
  // The ticks have not moved since the last check, so this reload can only come from the changed
  // switch.
  EXPECT_TRUE(theme_poll());  // no wait for the due check
  EXPECT_STREQ(theme_settings_ref().scheme, "contrast");
  EXPECT_EQ(theme_settings_ref().dark_scheme[0], 0);
  EXPECT_TRUE(theme_scheme_contrast());
  EXPECT_EQ(role_get_colour(0), 0xFFFFFFu);  // /etc/theme skipped; high-contrast light surface
  // Under high contrast an override file is refused as a whole: no line counts and the colours
  // stay as they are.
  EXPECT_EQ(theme_apply_override_file("/etc/theme"), 0u);
  EXPECT_EQ(role_get_colour(0), 0xFFFFFFu);

  script.high_contrast = 0;
  EXPECT_TRUE(theme_poll());
  // The switch back reloads everything, so the scheme from theme.conf and the override in
  // /etc/theme apply again.
  EXPECT_EQ(role_get_colour(0), 0xABCDEFu);
  // A value other than exactly 1 is off.
  script.high_contrast = 2;
  EXPECT_FALSE(theme_host_high_contrast());
}

TEST_F(Load, ScheduleFlipKeepsTheSchemeFileUntilTheNextFullLoad) {
  write("/etc/theme.conf", "scheme=day\ndark_scheme=night\nmode=auto\n");
  write("/etc/schemas/day", "accent=00AA00\n");
  write("/etc/schemas/night", "accent=AA00AA\n");
  // One minute before the default dark start, 19:00.
  at(18, 59);
  theme_load();
  theme_poll_due();
  EXPECT_FALSE(theme_is_dark());
  EXPECT_EQ(theme_base(PALETTE_ACCENT), 0x00AA00u);
  at(19, 0);
  EXPECT_TRUE(theme_poll());
  EXPECT_TRUE(theme_is_dark());
  // The flip rebuilds the colours from the scheme already in memory. dark_scheme is consulted only
  // when the files are loaded again, as the reload below does.
  EXPECT_EQ(theme_base(PALETTE_ACCENT), 0x00AA00u);
  theme_reload(false);
  EXPECT_EQ(theme_base(PALETTE_ACCENT), 0xAA00AAu);
}

TEST_F(Load, OverrideFileAfterLoad) {
  write("/etc/theme.conf", "mode=light\n");
  write("/etc/theme", "bg=111111\n");
  write("/etc/extra", "fg=222222\nline=333333\nbad\n");
  // Nothing has been loaded at this point, so the call does the load itself before it applies the
  // two valid lines.
  EXPECT_EQ(theme_apply_override_file("/etc/extra"), 2u);  // loads first
  EXPECT_EQ(role_get_colour(1), 0x222222u);
  EXPECT_EQ(role_get_colour(0), 0xF8FAFCu);  // the earlier overrides were cleared
  // A file that cannot be read gives no lines, but the earlier overrides are cleared all the same,
  // so role 1 goes back to its theme colour below.
  EXPECT_EQ(theme_apply_override_file("/etc/none"), 0u);
  EXPECT_EQ(role_get_colour(1), 0x0F172Au);
}

TEST_F(Load, InstallSetsTheSurfaceLoader) {
  write("/etc/theme.conf", "mode=light\n");
  theme_install();
  // Goes through the hook in base and not straight to theme_load, so the colour appears only if
  // theme_install has set the loader.
  base::surface_load_theme();
  EXPECT_EQ(role_get_colour(0), 0xF8FAFCu);
  // The hook outlives the test, so it is emptied here to keep the loader from later tests.
  base::surface_install_theme_loader(nullptr);
}

TEST_F(Load, HostLocalTimeDrivesTheSchedule) {
  // The scripted hour and minute are bypassed, so this test covers the real path from the emulated
  // host's clock to the schedule.
  script.pass_time_to_host = true;
  ASSERT_TRUE(host::clock_set_local_time(18, 59));
  EXPECT_EQ(theme_local_minutes(), 18u * 60 + 59);
  write("/etc/theme.conf", "mode=auto\n");
  theme_load();
  EXPECT_FALSE(theme_is_dark());
  // 60 seconds on the host clock take the local time from 18:59 to 19:00, the first dark minute.
  host::clock_sleep_ns(60ull * 1000000000ull);
  EXPECT_EQ(theme_local_minutes(), 19u * 60);
  EXPECT_TRUE(theme_poll());
  EXPECT_TRUE(theme_is_dark());
  // Hours end at 23 and minutes at 59; a time outside them is refused.
  EXPECT_FALSE(host::clock_set_local_time(24, 0));
  EXPECT_FALSE(host::clock_set_local_time(0, 60));
}

}  // namespace

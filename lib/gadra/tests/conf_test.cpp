// The library's start against the emulated host, its remembered debug switches and the short
// trace line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "bridge_fixture.h"
#include "gadra_fixture.h"
#include "host/display.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"
#include "theme/theme_load.h"

#if SM_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

// The call number that SurfaceRefusedEndsBeforeFontsAndTheme picks out to make the start fail.
constexpr uint64_t CALL_SURFACE = 1805;

// The paths the program opened, in order.
std::vector<std::string> opened(const gate_recorder& gate) {
  std::vector<std::string> paths;
  for (const test::host_call& c : gate.host().calls_of(base::NR_OPEN)) {
    // The recorder holds the raw argument, an address in this process, so the path must still be
    // in memory when this runs; the string made here is a copy.
    paths.emplace_back(reinterpret_cast<const char*>(c.a[0]));
  }
  return paths;
}

// The writes of the library's own lines (the font set reports its fallback on its own).
std::vector<std::string> gadra_lines(const gate_recorder& gate) {
  std::vector<std::string> lines;
  for (const std::string& w : gate.writes()) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (w.rfind("gadra: ", 0) == 0) lines.push_back(w);
  }
  return lines;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

class ConfInit : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    forget_below();
  }
  // The reverse order of SetUp: the lower layers are forgotten while the host fixture still
  // stands.
  void TearDown() override {
    forget_below();
    GadraHostTest::TearDown();
  }
  // The bridge, the font set and the glyph cache keep process-wide state that would carry over
  // from one start to the next. Static and separate from SetUp, so that tests looping over scales
  // can call it between passes.
  static void forget_below() {
    bridge_test::forget_all();
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
  }
};

TEST_F(ConfInit, FontLineNamesTheUiSizeAtEveryScale) {
  struct row {
    uint64_t scale;
    const char* line;
  } rows[] = {{1, "gadra: font ui px=15 asc="}, {2, "gadra: font ui px=30 asc="}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.scale);
    forget_below();
    gadra_test::forget_gadra();
    // Scale and marker file must be in place before wconf_init, which settles the font size and
    // writes the line during the start.
    host::display_set_scale(r.scale);
    write_file("/etc/uitrace", "", false);
    gate_recorder gate;
    ASSERT_TRUE(wconf_init(false, false));
    EXPECT_TRUE(wconf_trace_on());
    // Read only after the start, which sets the size: 15 at scale 1, 30 at scale 2.
    const uint64_t px = base::surface_font_px();
    const std::string want = r.line + std::to_string(tarn::glyph_ascent(tarn::FAMILY_SANS, px)) +
                             " h=" + std::to_string(tarn::glyph_line_height(px)) + "\n";
    EXPECT_EQ(gadra_lines(gate), std::vector<std::string>{want});
    // The expected line takes its height from the glyph code itself, so this pins the last four
    // characters to fixed numbers, 18 and 37. Without it a wrong height would agree with itself.
    EXPECT_EQ(want.substr(want.size() - 4), r.scale == 1 ? "=18\n" : "=37\n");
  }
}

#if SM_HAVE_FREETYPE
// The top of "l" in DejaVu Sans at px pixels, unhinted, as FreeType reads it.
int64_t freetype_top_of_l(const char* path, uint64_t px) {
  // Both handles start null so that the cleanup can tell what was opened, and top stays -1 if any
  // step fails.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int64_t top = -1;
  // The && chain stops at the first failure, so no step runs on a library or face that was not
  // opened.
  if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path, 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) == 0 &&
      FT_Load_Char(face, 'l', FT_LOAD_NO_HINTING) == 0) {
    // FreeType gives metrics in 64ths of a pixel; adding 32 first rounds to the nearest. 700 is
    // 10.94 pixels, and 732 / 64 gives 11.
    top = (face->glyph->metrics.horiBearingY + 32) / 64;
  }
  // The face belongs to the library and so is released before it.
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  return top;
}

TEST_F(ConfInit, FontLineAscentIsTheSansFontsTop) {
  const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(sans, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A machine without this font yields an empty string, and the test stops here instead of
  // measuring a fallback font.
  ASSERT_FALSE(bytes.empty()) << sans;
  // Puts the real font's bytes under the emulated root, so the library and FreeType measure the
  // same font.
  write_file("/lib/sans.ttf", bytes, false);
  for (const uint64_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    forget_below();
    gadra_test::forget_gadra();
    host::display_set_scale(scale);
    write_file("/etc/uitrace", "", false);
    gate_recorder gate;
    ASSERT_TRUE(wconf_init(false, false));
    const uint64_t px = base::surface_font_px();
    const int64_t asc = tarn::glyph_ascent(tarn::FAMILY_SANS, px);
    const std::string want = "gadra: font ui px=" + std::to_string(px) +
                             " asc=" + std::to_string(asc) +
                             " h=" + std::to_string(scale == 1 ? 18 : 37) + "\n";
    EXPECT_EQ(gadra_lines(gate), std::vector<std::string>{want});
    // One pixel of leeway, as the two sides may round the outline's top differently.
    EXPECT_NEAR(double(asc), double(freetype_top_of_l(sans, px)), 1.0);
  }
}
#endif

TEST_F(ConfInit, WithoutTheTraceFileNothingIsWritten) {
  gate_recorder gate;
  // Here the first argument is true, and wconf_passive answers true below. The caret blinks
  // although there is no blink file, because tracing is off.
  ASSERT_TRUE(wconf_init(true, false));
  EXPECT_FALSE(wconf_trace_on());
  EXPECT_TRUE(wconf_passive());
  EXPECT_TRUE(wconf_caret_blinks());
  EXPECT_EQ(gadra_lines(gate), std::vector<std::string>{});
}

TEST_F(ConfInit, SurfaceRefusedEndsBeforeFontsAndTheme) {
  write_file("/etc/theme", "accent=FF0000\n", false);
  write_file("/etc/uitrace", "", false);
  gate_recorder gate(
      [](const test::host_call& c) { return c.nr == CALL_SURFACE ? -38 : test::PASS_ON; });
  EXPECT_FALSE(wconf_init(false, false));
  // Must come before the wconf_trace_on question at the end, which opens the marker file itself.
  // An empty list shows that the theme file, though present, was not reached.
  EXPECT_EQ(opened(gate), std::vector<std::string>{});
  EXPECT_EQ(gadra_lines(gate), std::vector<std::string>{});
  EXPECT_TRUE(wconf_trace_on());  // the first question finds the marker all the same
}

TEST_F(ConfInit, ThemeFileAccentReachesTheRolesAndTheBridge) {
  write_file("/etc/theme", "accent=FF0000\n", false);
  gate_recorder gate;
  ASSERT_TRUE(wconf_init(false, false));
  EXPECT_TRUE(has(opened(gate), "/etc/theme"));
  EXPECT_EQ(theme::role_get_colour(theme::ROLE_ACCENT), 0xFF0000u);
  bridge_test::window_picture picture(32, 8);
  picture.lay_whole();
  ASSERT_TRUE(bridge_init());
  // Word 14 is the accent. The palette has red and blue swapped, so FF0000 becomes 0000FF.
  EXPECT_EQ(theme::scenetheme_get_palette(bridge_theme())[14], 0x0000FFu);
}

class ConfSwitches : public gadra_test::GadraHostTest {};

TEST_F(ConfSwitches, AnswerAtFirstQueryHoldsForTheProcess) {
  write_file("/etc/paintlog", "", false);
  EXPECT_TRUE(wconf_paintlog());
  EXPECT_FALSE(wconf_fulldamage());
  EXPECT_FALSE(wconf_paintdirect());
  // Each remembered answer is now contradicted by the files: the yes loses its file, and both noes
  // gain one.
  std::filesystem::remove(root + "/etc/paintlog");
  write_file("/etc/fulldamage", "", false);
  write_file("/etc/paintdirect", "", false);
  // Recording starts after the first queries, so any open seen here would be a second look.
  gate_recorder gate;
  EXPECT_TRUE(wconf_paintlog());
  EXPECT_FALSE(wconf_fulldamage());
  EXPECT_FALSE(wconf_paintdirect());
  EXPECT_EQ(opened(gate), std::vector<std::string>{});  // asked once, never again
}

class ConfTrace : public ConfInit {
 protected:
  // Whether the drawing bridge traces radii: a rounded fill then reports its radius.
  static bool bridge_traces_radii(const gate_recorder& gate) {
    // The count before the fill shows whether the fill itself wrote something. back() is reached
    // only if the list has grown, so it is never called on an empty one.
    const uint64_t before = gate.writes().size();
    bridge_round_fill(0, 0, 10, 10, 3, 0, 0, 0);
    return gate.writes().size() > before &&
           gate.writes().back().rfind("tarnb: tafel r=3 weg=", 0) == 0;
  }
  uint64_t marker_opens(const gate_recorder& gate) const {
    const std::vector<std::string> paths = opened(gate);
    return uint64_t(std::count(paths.begin(), paths.end(), "/etc/uitrace"));
  }
};

TEST_F(ConfTrace, MarkerIsLookedForOnceWhileTheSwitchIsOff) {
  struct row {
    const char* name;
    bool marker_at_first, marker_later, switch_before;
    bool first, later;  // what the two questions answer
    uint64_t opens;
    // In the third row the switch alone answers yes without an open, and the bridge stays silent:
    // only a found marker turns on its radius lines.
    bool bridge;  // the bridge traces radii after the first question
  } rows[] = {
      {"no marker, made later", false, true, false, false, false, 1, false},
      {"marker, removed later", true, false, false, true, true, 1, true},
      {"switch on, no marker", false, false, true, true, true, 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gadra_test::forget_gadra();
    bridge_test::forget_all();
    std::filesystem::remove(root + "/etc/uitrace");
    if (r.marker_at_first) write_file("/etc/uitrace", "", false);
    if (r.switch_before) wconf_set_trace(true);
    gate_recorder gate;
    EXPECT_EQ(wconf_trace_on(), r.first);
    // Asked after wconf_trace_on, since it is that question which passes a found marker on to the
    // bridge.
    EXPECT_EQ(bridge_traces_radii(gate), r.bridge);
    if (r.marker_later) write_file("/etc/uitrace", "", false);
    if (!r.marker_later) std::filesystem::remove(root + "/etc/uitrace");
    EXPECT_EQ(wconf_trace_on(), r.later);
    EXPECT_EQ(marker_opens(gate), r.opens);
  }
}

TEST_F(ConfTrace, SwitchTurnedOffStaysOffBesideTheMarker) {
  write_file("/etc/uitrace", "", false);
  gate_recorder gate;
  ASSERT_TRUE(wconf_init(false, false));
  // Checked while the switch is still on, to show that the start found the marker.
  EXPECT_TRUE(bridge_traces_radii(gate));
  wconf_set_trace(false);
  EXPECT_FALSE(wconf_trace_on());
  EXPECT_EQ(marker_opens(gate), 1u);  // the start's look counts as the one
}

class ConfLine : public gadra_test::GadraHostTest {};

TEST_F(ConfLine, TextIsCutAt180AndTheNewlineStillWritten) {
  gate_recorder gate;
  wconf_trace_text(std::string(200, 'a').c_str());
  // The line is already full at 180 characters, so this number is dropped whole; the newline still
  // follows as character 181.
  wconf_trace_number(-5);
  wconf_trace_flush();
  // Starts a new line after the flush. The result "n=-5" shows that neither the cut text nor the
  // dropped number is left over.
  wconf_trace_text("n=");
  wconf_trace_number(-5);
  wconf_trace_pid();
  wconf_trace_flush();
  const std::string pid = std::to_string(base::sys_trap1(base::NR_GETPID, 0));
  EXPECT_EQ(gate.writes(),
            (std::vector<std::string>{std::string(180, 'a') + "\n", "n=-5 pid=" + pid + "\n"}));
  EXPECT_EQ(pid, std::to_string(getpid()));
}

}  // namespace

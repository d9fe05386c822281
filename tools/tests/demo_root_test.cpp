// The assembled demo root in build/demo-root: its bundles, configuration, catalogues and user
// files in the formats the launcher reads, and its generated app symbols, which are also written
// as one picture beside this program's build output, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/compositor.h"
#include "tools/tests/demo_root_files.h"

namespace {

namespace fs = std::filesystem;
using demo_test::file_bytes;
using demo_test::lines_of;
using demo_test::quoted;
using demo_test::ROOT;
using demo_test::run;
using demo_test::run_result;

// Reads the assembled demo root from disk and checks it against tables of what it should hold. The
// bundle table drives most of the bundle and symbol tests and also tells the catalogue test which
// app names exist. Small readers for INFO files, symbols, catalogues and KEY=value texts follow
// the launcher's parsing rules, so that a test sees the values the launcher would. Start scripts
// and wrappers are run through the shell and judged by what they print. The tests share no
// changing state and need no order, but the root must be assembled first.
bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three; 0xF0 >> 3 is 30, so four. A continuation byte such as 0x80 matches none and gives 0.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // fails without an index past it.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// ---- App bundles ----

struct bundle_case {
  // The folder name without ".kpa". The same word must appear in the start script's output and
  // begins the app's title and info keys in the catalogues.
  const char* stem;
  uint32_t symbol_side;  // 0: no symbol file
  bool colour;           // an INFO icon colour
};

// One row for each folder in /apps: a bundle added to or taken from the root needs its row changed
// here too. Two have no symbol, and only photos has no icon colour.
const bundle_case BUNDLES[] = {
    {"launcher", 32, true}, {"files", 32, true},     {"browser", 32, true},   {"mail", 32, true},
    {"terminal", 32, true}, {"editor", 32, true},    {"calc", 16, true},      {"music", 0, true},
    {"photos", 0, false},   {"settings", 32, true},  {"help", 32, true},      {"clock", 32, true},
    {"installer", 32, true}, {"store", 32, true},    {"taskmgr", 32, true},   {"diskctl", 32, true},
    {"storefront", 32, true}, {"legacy", 32, true},
};

std::string bundle_path(const char* stem) { return ROOT + "/apps/" + stem + ".kpa"; }

// The INFO lines the launcher takes: key before the first "=", value after it, comments and lines
// without "=" passed over; a later line of the same key wins.
std::map<std::string, std::string> read_info(const char* stem) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : lines_of(file_bytes(bundle_path(stem) + "/INFO"))) {
    // Only the first "=" divides, so "a=b=c" gives key "a" and value "b=c". Nothing is trimmed:
    // "name = x" would yield the key "name " with a space, which the known-key check rejects.
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(DemoBundles, AppsHoldExactlyTheBundlesWithTheirFiles) {
  // Comparing the two sets finds a missing bundle as well as one the table does not list.
  std::set<std::string> want, found;
  for (const bundle_case& b : BUNDLES) want.insert(std::string(b.stem) + ".kpa");
  for (const fs::directory_entry& e : fs::directory_iterator(ROOT + "/apps")) found.insert(e.path().filename());
  EXPECT_EQ(found, want);

  for (const bundle_case& b : BUNDLES) {
    SCOPED_TRACE(b.stem);
    EXPECT_TRUE(fs::is_regular_file(bundle_path(b.stem) + "/INFO"));
    const fs::path start = bundle_path(b.stem) + "/start";
    ASSERT_TRUE(fs::is_regular_file(start));
    EXPECT_NE(fs::status(start).permissions() & fs::perms::owner_exec, fs::perms::none) << "exec bit lost";
    // Both directions count: a symbol file where the table says 0 fails just like a missing one.
    EXPECT_EQ(fs::exists(bundle_path(b.stem) + "/symbol"), b.symbol_side != 0);
    EXPECT_EQ(read_info(b.stem).count("icon"), b.colour ? 1u : 0u);
  }
}

TEST(DemoBundles, StartScriptsNameTheirApp) {
  for (const bundle_case& b : BUNDLES) {
    // Standard error goes to the pipe, standard output nowhere: the line must be on the former.
    const run_result r = run(quoted(bundle_path(b.stem) + "/start") + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 0) << b.stem;
    // The whole output is compared, so a shell warning or a second line on standard error fails
    // too.
    EXPECT_EQ(r.out, std::string("started ") + b.stem + "\n");
  }
}

TEST(DemoBundles, InfoFilesUseEveryKeyAndOnlyKnownOnes) {
  const std::set<std::string> known = {"name", "info", "keys", "fassung", "icon", "net", "menu", "hideif"};
  const std::set<std::string> modes = {"real", "filtered", "faked", "none"};
  // Gathered over all bundles and compared after the loop: together the INFO files must use every
  // known key and every net mode at least once, so the demo shows them all.
  std::set<std::string> used, used_modes;
  for (const bundle_case& b : BUNDLES) {
    SCOPED_TRACE(b.stem);
    const std::string text = file_bytes(bundle_path(b.stem) + "/INFO");
    // lines_of splits at LF only, so the CR of a CRLF line would stay at the end of the value.
    EXPECT_EQ(text.find('\r'), std::string::npos) << "a CR would end up in the values";
    EXPECT_TRUE(valid_utf8(text));
    const std::map<std::string, std::string> info = read_info(b.stem);
    for (const auto& [key, value] : info) {
      // A misspelt key is ignored by the launcher without a word: catch it here.
      EXPECT_EQ(known.count(key), 1u) << "unknown key " << key;
      used.insert(key);
    }
    // ASSERT, because the at() on the next line would throw if the key were missing.
    ASSERT_EQ(info.count("name"), 1u) << "without a name the app is not listed";
    EXPECT_FALSE(info.at("name").empty());
    if (info.count("icon")) {
      const std::string& v = info.at("icon");
      // Seven characters, "#" and six hex digits of either case, as in "#1E88e5"; the search
      // starts at 1 to pass over the "#".
      EXPECT_TRUE(v.size() == 7 && v[0] == '#' && v.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
          << v;
    }
    if (info.count("net")) {
      EXPECT_EQ(modes.count(info.at("net")), 1u) << info.at("net");
      used_modes.insert(info.at("net"));
    }
    if (info.count("hideif")) {
      const size_t n = info.at("hideif").size();
      // The shortest accepted path is a slash and one character.
      EXPECT_TRUE(n >= 2 && n <= 62) << "a path of other lengths is ignored";
    }
  }
  EXPECT_EQ(used, known);
  EXPECT_EQ(used_modes, modes);
}

TEST(DemoBundles, LauncherHiddenClockShownLegacyLeftOut) {
  const auto launcher = read_info("launcher");
  EXPECT_EQ(launcher.at("name"), "Start menu");
  EXPECT_EQ(launcher.at("menu"), "hidden");
  // Both apps carry hideif, but only one of the named files exists in the root: NoDebugSwitchIsOn
  // asserts that noclock is absent, while locale.conf is there. That shows the key with and
  // without effect.
  EXPECT_EQ(read_info("clock").at("hideif"), "/etc/noclock");
  EXPECT_EQ(read_info("legacy").at("hideif"), "/etc/locale.conf");

  std::vector<std::string> left_out;
  for (const bundle_case& b : BUNDLES) {
    const auto info = read_info(b.stem);
    // The paths in hideif are absolute from the demo root's own view, so ROOT goes in front to
    // find them on the host.
    if (info.count("hideif") && fs::exists(ROOT + info.at("hideif"))) left_out.push_back(b.stem);
    // Made a std::string so that the text is compared and not two pointers.
    if (b.stem != std::string("launcher")) {
      EXPECT_EQ(info.count("menu"), 0u) << b.stem << " would be hidden";
    }
  }
  EXPECT_EQ(left_out, std::vector<std::string>{"legacy"});
}

// ---- Symbols ----

constexpr uint64_t SYMBOL_HEADER_BYTES = 12;
// Counted in pixels, not bytes, and compared with width times height.
constexpr uint64_t SYMBOL_SLOT_PIXELS = 1024;  // an app's icon slot: 32 x 32

struct symbol {
  uint32_t width = 0, height = 0;
  std::string pixels;  // RGBA, straight alpha
  // Rows from the top, four bytes a pixel: x=1, y=2, channel 3 (alpha) at width 32 is byte 4 * (2
  // * 32 + 1) + 3 = 263. The caller keeps x and y within the symbol.
  uint8_t byte(uint32_t x, uint32_t y, int channel) const {
    return static_cast<uint8_t>(pixels[4 * (static_cast<size_t>(y) * width + x) + channel]);
  }
};

// Little-endian, taken from the highest byte down: 20 00 00 00 in hex gives 32. The caller must
// make sure that four bytes are there from at on.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Without the cast a byte from 0x80 up could be sign-extended and overwrite the upper bits.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(DemoSymbols, RecordsAreWholeAndFitTheSlot) {
  for (const bundle_case& b : BUNDLES) {
    if (b.symbol_side == 0) continue;
    SCOPED_TRACE(b.stem);
    const std::string data = file_bytes(bundle_path(b.stem) + "/symbol");
    // ASSERT, since the two sizes are read from the header next.
    ASSERT_GE(data.size(), SYMBOL_HEADER_BYTES);
    EXPECT_EQ(data.substr(0, 4), "KSYM");
    // 64 bits wide, so a wild size in the header cannot wrap the products below.
    const uint64_t w = le32(data, 4), h = le32(data, 8);
    EXPECT_EQ(w, b.symbol_side);
    EXPECT_EQ(h, b.symbol_side);
    EXPECT_LE(w * h, SYMBOL_SLOT_PIXELS);
    // A 32 x 32 symbol takes 12 + 4096 = 4108 bytes, a 16 x 16 one 12 + 1024 = 1036.
    EXPECT_EQ(data.size(), SYMBOL_HEADER_BYTES + 4 * w * h) << "no gap, no trailer";
  }
}

// Gives a symbol of width 0 when the file is missing, too short, or its length does not match its
// header. Callers test the width before they use byte(), so the pixels then cover every x and y.
symbol read_symbol(const char* stem) {
  const std::string data = file_bytes(bundle_path(stem) + "/symbol");
  symbol s;
  if (data.size() < SYMBOL_HEADER_BYTES) return s;
  s.width = le32(data, 4);
  s.height = le32(data, 8);
  s.pixels = data.substr(SYMBOL_HEADER_BYTES);
  // 4ull makes the product 64 bits wide before the multiplication by the sides.
  if (s.pixels.size() != 4ull * s.width * s.height) s = symbol{};
  return s;
}

TEST(DemoSymbols, ShapesStandOnATransparentGround) {
  for (const bundle_case& b : BUNDLES) {
    if (b.symbol_side == 0) continue;
    SCOPED_TRACE(b.stem);
    const symbol s = read_symbol(b.stem);
    ASSERT_GT(s.width, 0u);
    uint64_t opaque = 0, edge_opaque = 0, half = 0;
    for (uint32_t y = 0; y < s.height; ++y) {
      for (uint32_t x = 0; x < s.width; ++x) {
        const uint8_t a = s.byte(x, y, 3);
        // The widget library takes an alpha byte between 1 and 254 as a theme colour's kind.
        half += a != 0 && a != 255;
        opaque += a == 255;
        const bool edge = x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1;
        // Stricter than the opaque count: any alpha above 0 in the outermost row or column counts.
        edge_opaque += edge && a != 0;
        if (a == 0) {
          EXPECT_EQ(s.byte(x, y, 0) | s.byte(x, y, 1) | s.byte(x, y, 2), 0) << "transparent but coloured";
        }
      }
    }
    EXPECT_EQ(half, 0u);
    EXPECT_EQ(edge_opaque, 0u) << "the shape touches the border";
    // At least a fifth of the pixels must be opaque: 205 of 1024, or 52 of 256.
    EXPECT_GE(opaque * 5, uint64_t{s.width} * s.height) << "too little drawn to be seen";
  }
}

// Every symbol at 6 times its size, once on a light and once on a dark ground.
TEST(DemoSymbols, PictureOfAllSymbols) {
  // 192 for the largest symbol and 8 of margin on either side make 208. A 16-pixel symbol fills a
  // quarter of that area, at the upper left.
  constexpr uint32_t ZOOM = 6, CELL = 32 * ZOOM + 16;
  std::vector<const bundle_case*> drawn;
  for (const bundle_case& b : BUNDLES)
    if (b.symbol_side) drawn.push_back(&b);
  // Rounded up to full rows: the 16 symbols give (16 + 7) / 8 = 2. Each row takes two bands of
  // cells, one for each ground.
  const uint32_t columns = 8, rows = static_cast<uint32_t>((drawn.size() + columns - 1) / columns);
  const uint32_t width = columns * CELL, height = rows * 2 * CELL;
  std::vector<uint32_t> image(static_cast<size_t>(width) * height);
  // Bands one cell high alternate, the even ones light and the odd ones dark, which matches ground
  // 0 and 1 below.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) image[static_cast<size_t>(y) * width + x] = (y / CELL) % 2 ? 0x262B33 : 0xF2F2F2;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const symbol s = read_symbol(drawn[i]->stem);
    ASSERT_GT(s.width, 0u) << drawn[i]->stem;
    for (uint32_t ground = 0; ground < 2; ++ground) {
      const uint32_t x0 = static_cast<uint32_t>(i % columns) * CELL + 8;
      // Symbol 9 lies in column 1, row 1: x0 is 216, and y0 is 424 on light and 632 on dark.
      const uint32_t y0 = (static_cast<uint32_t>(i / columns) * 2 + ground) * CELL + 8;
      // Walks the enlarged pixels and divides back to the source pixel. Where alpha is 0 nothing
      // is written and the ground shows through, so no blending is needed.
      for (uint32_t y = 0; y < s.height * ZOOM; ++y)
        for (uint32_t x = 0; x < s.width * ZOOM; ++x)
          if (s.byte(x / ZOOM, y / ZOOM, 3))
            image[static_cast<size_t>(y0 + y) * width + x0 + x] = uint32_t{s.byte(x / ZOOM, y / ZOOM, 0)} << 16 |
                                                                  uint32_t{s.byte(x / ZOOM, y / ZOOM, 1)} << 8 |
                                                                  s.byte(x / ZOOM, y / ZOOM, 2);
    }
  }
  EXPECT_TRUE(host::png_write_rgb(SM_TOOLS_BINARY_DIR "/demo-root-symbols.png", image.data(), width, height));
}

// ---- Message catalogues ----

constexpr size_t CATALOGUE_KEY_MAX = 47;
// Both limits are compared with byte counts, so a German umlaut uses two; the value is measured
// after its escapes are decoded.
constexpr size_t CATALOGUE_VALUE_MAX = 191;

// A catalogue as the launcher reads it: key trimmed of spaces, one space after "=" skipped,
// backslash escapes n, t and backslash decoded. Keys given twice are reported: the later would win.
std::map<std::string, std::string> read_catalogue(const std::string& lang, std::vector<std::string>* twice) {
  std::map<std::string, std::string> out;
  for (const std::string& line : lines_of(file_bytes(ROOT + "/usr/share/locale/" + lang + "/messages"))) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const size_t k0 = line.find_first_not_of(' ');
    // In "  files.title = Files" the key runs from k0=2 to k1=12, with "=" at 14. When "=" is the
    // first character, eq - 1 wraps round, but the next line drops such a line before k1 is used.
    const size_t k1 = line.find_last_not_of(' ', eq - 1);
    // With nothing but spaces before "=", the search stops at the "=" itself, and a line without a
    // key is passed over.
    if (k0 >= eq) continue;
    const std::string key = line.substr(k0, k1 + 1 - k0);
    std::string raw = line.substr(eq + 1), value;
    // Only one space goes; a second one belongs to the value.
    if (!raw.empty() && raw[0] == ' ') raw.erase(0, 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      // The zero stands in for a character after the end, so a lone backslash at the end of a line
      // is kept as it is. So is one before a letter other than n or t.
      const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
      if (raw[i] == '\\' && (next == 'n' || next == 't' || next == '\\')) {
        value += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        // Skips the second character of the escape; otherwise the backslash decoded from a pair
        // could begin another escape.
        ++i;
      } else {
        value += raw[i];
      }
    }
    if (out.count(key) && twice) twice->push_back(key);
    out[key] = value;
  }
  return out;
}

struct launcher_key {
  const char* key;
  size_t items;  // LF-separated items the launcher splits the text into; 1 for a plain text
};

const launcher_key LAUNCHER_KEYS[] = {
    {"launcher.hint", 1},        {"launcher.all", 1},          {"launcher.back", 1},
    {"launcher.pinned", 1},      {"launcher.recommend", 1},    {"launcher.results", 1},
    {"launcher.nonerec", 1},     {"launcher.prompt", 1},       {"launcher.run", 1},
    {"launcher.ctx", 3},         {"launcher.full.title", 1},   {"launcher.full.text", 1},
    {"launcher.fail.title", 1},  {"launcher.fail.text", 1},    {"power.item", 1},
    {"power.menu", 4},           {"power.ask.off.title", 1},   {"power.ask.off", 1},
    {"power.btn.off", 1},        {"power.ask.reboot.title", 1}, {"power.ask.reboot", 1},
    {"power.btn.reboot", 1},     {"power.btn.cancel", 1},      {"power.standby.title", 1},
    {"power.standby.smp", 1},    {"power.standby.nos3", 1},    {"power.standby.fail", 1},
    {"power.btn.ok", 1},
};
// Stops the build when a key is added or dropped without the count being changed along with it.
static_assert(std::size(LAUNCHER_KEYS) == 28);

TEST(DemoCatalogues, BothLanguagesHoldTheLauncherKeys) {
  for (const char* lang : {"en", "de"}) {
    SCOPED_TRACE(lang);
    EXPECT_TRUE(valid_utf8(file_bytes(ROOT + "/usr/share/locale/" + lang + "/messages")));
    std::vector<std::string> twice;
    const auto cat = read_catalogue(lang, &twice);
    EXPECT_TRUE(twice.empty()) << twice.front();
    for (const launcher_key& k : LAUNCHER_KEYS) {
      ASSERT_EQ(cat.count(k.key), 1u) << k.key;
      const std::string& v = cat.at(k.key);
      EXPECT_FALSE(v.empty()) << k.key;
      // One more than the line feeds, so the four items of power.menu need three "\n" escapes in
      // the file.
      size_t items = 1;
      for (char c : v) items += c == '\n';
      EXPECT_EQ(items, k.items) << k.key;
      EXPECT_EQ(v.find("\n\n"), std::string::npos) << k.key << ": an empty item";
    }
    // Covers the whole catalogue, including keys that are not in the launcher's table.
    for (const auto& [key, value] : cat) {
      EXPECT_LE(key.size(), CATALOGUE_KEY_MAX) << key;
      EXPECT_LE(value.size(), CATALOGUE_VALUE_MAX) << key << " would be cut";
      EXPECT_EQ(value.find('\r'), std::string::npos) << key;
    }
  }
}

TEST(DemoCatalogues, GermanTranslatesOnlyKeysEnglishDefines) {
  // Null for the second argument: repeated keys are already reported by the test above.
  const auto en = read_catalogue("en", nullptr), de = read_catalogue("de", nullptr);
  for (const auto& [key, value] : de) EXPECT_EQ(en.count(key), 1u) << key << " would be dropped";
  EXPECT_EQ(en.at("files.title"), "Files");
  EXPECT_EQ(de.at("files.title"), "Dateien");
  // A title or description key names an app by its stem: one that names none does nothing.
  std::set<std::string> stems;
  for (const bundle_case& b : BUNDLES) stems.insert(b.stem);
  for (const auto& [key, value] : en) {
    // "files.title" splits into "files" and "title" and must name an app. "launcher.full.title"
    // leaves "launcher.full", whose dot marks it as a message rather than an app's title, so it is
    // passed over.
    const size_t dot = key.rfind('.');
    const std::string stem = key.substr(0, dot), tail = key.substr(dot + 1);
    if ((tail == "title" || tail == "info") && stem.find('.') == std::string::npos) {
      EXPECT_EQ(stems.count(stem), 1u) << key << ": no such app";
    }
  }
}

// ---- Configuration ----

TEST(DemoConfig, StartMenuAsksForTiles) {
  const std::string conf = file_bytes(ROOT + "/etc/startmenu.conf");
  // A plain search of the first 127 bytes, so the words would count even inside a comment line.
  EXPECT_EQ(conf.substr(0, 127).find("style=list"), std::string::npos) << "would give the list style";
  const auto lines = lines_of(conf);
  // A whole line must match, so a trailing space or a CR fails here.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "style=tiles"), lines.end());
}

// The value of the first line "KEY=..." of a configuration text, or nothing.
bool config_value(const std::string& text, const std::string& key, std::string* value) {
  // rfind from position 0 is a test for the beginning only. Spaces before the key or before "="
  // therefore prevent a match, and *value is left alone when no line fits.
  for (const std::string& line : lines_of(text))
    if (line.rfind(key + "=", 0) == 0) {
      *value = line.substr(key.size() + 1);
      return true;
    }
  return false;
}

// Spaces stay part of an item, and an empty text gives no items. A comma at the very end adds none
// either, since getline finds nothing after it.
std::vector<std::string> split_commas(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

TEST(DemoConfig, TaskbarAndStartPinsNameInstalledApps) {
  struct pins_case {
    const char* file;
    size_t read_bytes;  // what the launcher reads of the file
    std::vector<std::string> pins;
  };
  const pins_case cases[] = {
      {"/etc/taskbar.conf", 255, {"files", "browser", "terminal"}},
      {"/etc/startpins.conf", 599, {"files", "browser", "mail", "terminal", "editor", "calc", "music", "photos"}},
  };
  for (const pins_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = file_bytes(ROOT + c.file);
    // Text beyond that count would not be read, so a longer file could lose pins from its end.
    EXPECT_LE(text.size(), c.read_bytes);
    std::string value;
    ASSERT_TRUE(config_value(text, "pins", &value));
    // The order is compared too, not just which apps are named.
    EXPECT_EQ(split_commas(value), c.pins);
    for (const std::string& pin : c.pins) EXPECT_TRUE(fs::is_directory(ROOT + "/apps/" + pin + ".kpa")) << pin;
  }
  const std::string taskbar = file_bytes(ROOT + "/etc/taskbar.conf");
  std::string align, height;
  ASSERT_TRUE(config_value(taskbar, "align", &align));
  ASSERT_TRUE(config_value(taskbar, "height", &height));
  EXPECT_EQ(align, "left");
  EXPECT_EQ(height, "40");
}

TEST(DemoConfig, UsersAndTheirLanguages) {
  struct user_case {
    const char* name;
    const char* uid;
    const char* home;
    const char* language;  // the run of lower-case letters the launcher takes from the file
  };
  const user_case cases[] = {{"anna", "1000", "/users/anna", "en"}, {"ben", "1001", "/users/ben", "de"}};
  std::map<std::string, std::vector<std::string>> passwd;
  for (const std::string& line : lines_of(file_bytes(ROOT + "/etc/passwd"))) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ':');) fields.push_back(f);
    // getline yields no item after a final colon, so an entry with an empty last field counts 6
    // and fails: the shell must be filled in.
    ASSERT_EQ(fields.size(), 7u) << line;
    passwd[fields[0]] = fields;
  }
  ASSERT_EQ(passwd.count("root"), 1u);
  EXPECT_EQ(passwd["root"][2], "0");
  for (const user_case& u : cases) {
    SCOPED_TRACE(u.name);
    ASSERT_EQ(passwd.count(u.name), 1u);
    // In a passwd line, field 2 is the user id and field 5 the home directory, counted from 0.
    EXPECT_EQ(passwd[u.name][2], u.uid);
    EXPECT_EQ(passwd[u.name][5], u.home);
    const std::string file = file_bytes(ROOT + u.home + "/config/locale").substr(0, 15);
    // "de" followed by a line feed stops at index 2 and gives "de". If only letters are found,
    // npos takes the whole piece.
    EXPECT_EQ(file.substr(0, file.find_first_not_of("abcdefghijklmnopqrstuvwxyz")), u.language);
    EXPECT_TRUE(fs::is_directory(ROOT + "/usr/share/locale/" + u.language));
  }
  // The whole file is this one line, with its spaces around "=".
  EXPECT_EQ(lines_of(file_bytes(ROOT + "/etc/locale.conf")), std::vector<std::string>{"lang = en"});
}

TEST(DemoConfig, AnnasNetworkViewNamesAppTitles) {
  const auto lines = lines_of(file_bytes(ROOT + "/users/anna/config/netview"));
  // lines[0] and begin() + 1 below need at least one line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0][0], '#');
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"Files faked", "Terminal none"}));
  // The first word of a line is matched against an app's display title, Anna's being English.
  const auto en = read_catalogue("en", nullptr);
  // The catalogue's title comes first and the INFO name stands in where there is none. The checks
  // below tie the words in netview to these titles, so renaming an app in either place shows up
  // here.
  auto title = [&](const char* stem) {
    const std::string key = std::string(stem) + ".title";
    return en.count(key) ? en.at(key) : read_info(stem).at("name");
  };
  EXPECT_EQ(title("files"), "Files");
  EXPECT_EQ(title("terminal"), "Terminal");
}

TEST(DemoConfig, NoDebugSwitchIsOn) {
  for (const char* name : {"uitrace", "uiblink", "paintlog", "fulldamage", "paintdirect", "caretold", "themeflaky",
                           "theme", "noclock"})
    EXPECT_FALSE(fs::exists(ROOT + "/etc/" + name)) << name;
  // The real theme file is theme.conf; the bare name "theme" is among those that must be absent.
  EXPECT_TRUE(fs::exists(ROOT + "/etc/theme.conf"));
  ASSERT_TRUE(fs::is_directory(ROOT + "/run"));
  EXPECT_TRUE(fs::is_empty(ROOT + "/run"));
}

TEST(DemoConfig, NothingButFilesAndFolders) {
  // hideif and the index open what they meet: a FIFO would block them, a link lead elsewhere.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(ROOT)) {
    // symlink_status looks at the entry itself. status would follow a link and report the file it
    // points to, and the link would pass unnoticed.
    const fs::file_status s = e.symlink_status();
    EXPECT_TRUE(fs::is_regular_file(s) || fs::is_directory(s)) << e.path();
  }
}

TEST(DemoConfig, WrappersSayWhatTheyWereAsked) {
  for (const char* wrapper : {"netview", "elevate"}) {
    // The redirections send standard error into the pipe and drop standard output, so the message
    // must come on standard error.
    const run_result r = run(quoted(ROOT + "/bin/" + wrapper) + " faked /apps/files.kpa/start 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(wrapper) + " faked /apps/files.kpa/start\n");
  }
}

TEST(DemoHome, IndexFolderHoldsTheNameCases) {
  // Names are judged in bytes against this length: one exactly as long, one longer, and one whose
  // cut would fall within a character.
  constexpr size_t INDEX_NAME_BYTES = 24;
  size_t files = 0, deepest = 0;
  bool exact = false, longer = false, non_ascii = false, cut_inside_character = false;
  const fs::path home = ROOT + "/users/anna";
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(home)) {
    const std::string name = e.path().filename();
    files += e.is_regular_file();
    const fs::path inside = e.path().lexically_relative(home);
    // Counts the parts of the path below the home: "a/b/c.txt" has 3. At least 4 therefore means
    // something three folders down.
    deepest = std::max<size_t>(deepest, std::distance(inside.begin(), inside.end()));
    exact |= name.size() == INDEX_NAME_BYTES;
    longer |= name.size() > INDEX_NAME_BYTES;
    non_ascii |= std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Byte 24 is the first one cut off. If it is a continuation byte, the cut splits a character:
    // after 23 ASCII letters, a two-byte umlaut has its second byte exactly there.
    cut_inside_character |= name.size() > INDEX_NAME_BYTES && (static_cast<unsigned char>(name[INDEX_NAME_BYTES]) & 0xC0) == 0x80;
  }
  EXPECT_GE(files, 25u);
  EXPECT_LE(files, 40u);
  EXPECT_GE(deepest, 4u) << "nested folders";
  EXPECT_TRUE(exact);
  EXPECT_TRUE(longer);
  EXPECT_TRUE(non_ascii);
  EXPECT_TRUE(cut_inside_character);
}

}  // namespace

// The app directory: the installed apps, found once at start as the bundles "<name>.kpa" of a
// folder, described by their INFO files and drawn by their symbol files, kept in one fixed table in
// name order. Everything else names an app by its position in that order (0 .. count - 1); a
// position past the count reads as an app with no texts and numbers 0. Texts stay valid until the
// next scan. Nothing allocates.
#pragma once

#include <cstdint>

#include "base/symbol_image.h"

namespace launcher {

// The first bundles in directory order are kept; later ones are passed over unread.
constexpr uint64_t APPDIR_MAX_APPS = 24;
// Every text of every app shares one pool; a text that does not fit is stored as none ("").
constexpr uint64_t APPDIR_POOL_BYTES = 16384;
// An icon slot holds a symbol record of at most 32 x 32 pixels: its header and 4 bytes a pixel.
constexpr uint64_t APPDIR_SLOT_PIXELS = 1024;
constexpr uint64_t APPDIR_SYMBOL_HEADER_BYTES = base::SYMBOL_IMAGE_HEADER_BYTES;
constexpr uint64_t APPDIR_SLOT_BYTES = APPDIR_SYMBOL_HEADER_BYTES + 4 * APPDIR_SLOT_PIXELS;
static_assert(APPDIR_SLOT_BYTES == 4108);
// Only the first bytes of an INFO file count; a file that fills them is reported.
constexpr uint64_t APPDIR_INFO_BYTES = 8191;
// The scanned folder is cut to 99 bytes; a bundle path longer than what appdir_read_file takes
// whole is skipped, so no INFO, start or symbol path is ever cut.
constexpr uint64_t APPDIR_DIR_MAX = 99;
constexpr uint64_t APPDIR_BUNDLE_PATH_MAX = 119;
// Room for a bundle path and "/symbol", its longest file name, with a NUL.
constexpr uint64_t APPDIR_PATH_BYTES = 160;
// Directory entries are read in batches of this many bytes.
constexpr uint64_t APPDIR_DIRENT_BATCH_BYTES = 1024;

// The words of an app's record, the numbers appdir_field takes. Texts are pool references (0 for
// none); the network word holds mode + 1 so that 0 can mean "INFO gave none".
enum appdir_word : uint64_t {
  APPDIR_NAME = 0,
  APPDIR_INFO = 1,
  APPDIR_START_PATH = 2,
  APPDIR_ICON_COLOUR = 3,
  APPDIR_KEYS = 4,
  APPDIR_BUNDLE_NAME = 5,
  APPDIR_FASSUNG = 6,  // stored, read by nothing
  APPDIR_SYMBOL_PATH = 7,
  APPDIR_NET_MODE = 8,
  APPDIR_HIDDEN = 9,
  APPDIR_ENTRY_WORDS = 10,
};

// Empties the table and the pool, scans directory's bundles and sorts them; the app count.
uint64_t appdir_scan(const char* directory, bool nokeys);
uint64_t appdir_count();

// The raw word of the app at position (0 past the count).
uint64_t appdir_field(uint64_t position, uint64_t word);
// Texts: never null; "" for none and past the count.
const char* appdir_title(uint64_t position);
const char* appdir_info(uint64_t position);
const char* appdir_keys(uint64_t position);  // "" when the scan was told to ignore keys
const char* appdir_start_path(uint64_t position);
const char* appdir_bundle_name(uint64_t position);
const char* appdir_text(uint64_t reference);
// The address of the app's symbol record when its slot holds a whole one, else its colour
// 0xRRGGBB, 0 when it has neither.
uint64_t appdir_icon(uint64_t position);
uint64_t appdir_icon_colour(uint64_t position);
bool appdir_hidden(uint64_t position);
// The icon slots, APPDIR_MAX_APPS of APPDIR_SLOT_BYTES each, where every record appdir_icon
// answers lies.
const uint8_t* appdir_icon_slots();

// The app filter: positions of the apps whose title, info or keys contain query (ASCII letters
// folded), ascending, at most max. The empty query lists the apps not hidden from the menu.
uint64_t appdir_search(const char* query, uint64_t* out, uint64_t max);
bool appdir_matches(uint64_t position, const char* query);
bool appdir_contains(const char* haystack, const char* needle);
char appdir_fold(char c);

// The parts the scan is made of, over bytes already read, for tests and fuzzing.
// Empties the table and the pool and sets the ignore-keys flag.
void appdir_clear(bool nokeys);
// Parses INFO bytes into record k (not a position); whether the app is kept.
bool appdir_parse_info(const char* bytes, uint64_t n, uint64_t k);
uint64_t appdir_record_word(uint64_t k, uint64_t word);
// Stores n bytes and a NUL; the reference, or 0 (none) when the pool is full.
uint64_t appdir_pool_add(const char* bytes, uint64_t n);
bool appdir_is_bundle(const char* name);
// The next name of a getdents64 batch from *at, advancing *at; null at the batch's end.
const char* appdir_dirent_next(const uint8_t* batch, uint64_t n, uint64_t* at);
// Whether n bytes hold a whole symbol record that an icon slot can hold.
bool appdir_symbol_fits(const uint8_t* bytes, uint64_t n);

}  // namespace launcher

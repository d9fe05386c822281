// The host's own calls in one place, beside the Linux calls of base/linux_calls.h: the window calls
// with the window properties, the event record that call 2103 fills and the packed words that
// travel in them; the display, the clock, the glyph fallback, settings, the accessibility upload,
// the service call with its clipboard and drag sub-functions, process start; then the launcher's
// services (power key, session, network view, opening files, the file index) and the
// accessibility record. The system makes these calls and the host serves exactly these; the host
// includes this header instead of restating a number.
#pragma once

#include <cstdint>

namespace base {

// Argument words of each call, in order. Results are raw words; -4095..-1 is an error.
enum host_window_call : uint64_t {
  CALL_WIN_CREATE = 2100,    // x<<16|y, w<<16|h, title or null, parent, buffer descriptor + 1 or 0
  CALL_WIN_EVENT = 2103,     // handle, record (WIN_EVENT_WORDS words), 0 -> 1 stored, 0 none
  CALL_WIN_PROP = 2104,      // handle, property, 0 -> the value
  CALL_WIN_MOVE = 2106,      // handle, x<<16|y
  CALL_WIN_DESTROY = 2107,   // handle
  CALL_WIN_SET_PROP = 2109,  // handle, property, value
  CALL_WIN_TITLE = 2116,     // handle, text, byte length + 1
  CALL_WIN_ATTACH = 2140,    // handle, buffer descriptor, 0
  CALL_WIN_UPDATE = 2141,    // handle, x<<16|y, w<<16|h
};

// Which of them 2104 reads (R) and 2109 writes (W).
enum win_property : uint64_t {
  WIN_PROP_TYPE = 0,           // W: host window type
  WIN_PROP_HIDDEN = 1,         // RW: 1 hidden
  WIN_PROP_X = 2,              // R: screen x; W: a flag, "not shown by the system"
  WIN_PROP_Y = 3,              // R: screen y
  WIN_PROP_A11Y = 4,           // RW: a stored word
  WIN_PROP_IME_CARET = 6,      // W: input-method caret y<<32 | x
  WIN_PROP_ACTIVE = 8,         // R: 1 active
  WIN_PROP_STEADY_CARET = 10,  // R: 1 the caret stays visible
  WIN_PROP_AREA_TOP = 12,      // R: top y of the area the launcher keeps clear of
  WIN_PROP_AREA_HEIGHT = 14,   // R: its height (0 with a top of 0: no area)
  WIN_PROP_CLIENT_X = 16,      // R: client area offset in the window
  WIN_PROP_CLIENT_Y = 17,
  WIN_PROP_OWN_BUFFER = 30,  // R: 1 the host shows the window's own shared buffer
};

enum win_host_type : uint64_t { WIN_TYPE_LAUNCHER = 4, WIN_TYPE_TOOLTIP = 6 };

// The 2103 record: word 0 the type, word 1 the payload a<<32 | b<<16 | flags, 16 bits each.
constexpr uint64_t WIN_EVENT_TYPE_WORD = 0;
constexpr uint64_t WIN_EVENT_PAYLOAD_WORD = 1;
constexpr uint64_t WIN_EVENT_WORDS = 2;

enum win_event_type : uint64_t {
  WIN_EVENT_KEY = 1,      // a = the byte
  WIN_EVENT_PRESS = 2,    // a, b = window x, y; flags = buttons and modifiers
  WIN_EVENT_RELEASE = 3,  // likewise
  WIN_EVENT_MOVE = 4,     // likewise
  WIN_EVENT_CLOSED = 5,
  WIN_EVENT_RESIZED = 7,  // a, b = the new width and height
  WIN_EVENT_ACTION = 8,   // a = the accessibility record id
  WIN_EVENT_WHEEL = 9,    // flags = signed 16-bit notches, up positive
  WIN_EVENT_HWHEEL = 10,  // flags likewise, right positive
};

// Flag bits of pointer events: the button of the event and every one held, and the modifiers.
enum win_pointer_flag : uint64_t {
  WIN_FLAG_PRIMARY = 0x1,
  WIN_FLAG_SECONDARY = 0x2,
  WIN_FLAG_SHIFT = 0x8,
  WIN_FLAG_CTRL = 0x10,
};

constexpr uint64_t WIN_FIELD_MASK = 0xFFFF;

struct win_payload {
  uint64_t a, b, flags;
};

constexpr uint64_t win_payload_pack(win_payload p) {
  return (p.a & WIN_FIELD_MASK) << 32 | (p.b & WIN_FIELD_MASK) << 16 | (p.flags & WIN_FIELD_MASK);
}

constexpr win_payload win_payload_unpack(uint64_t word) {
  return {word >> 32 & WIN_FIELD_MASK, word >> 16 & WIN_FIELD_MASK, word & WIN_FIELD_MASK};
}

// Positions and sizes travel as hi<<16 | lo (x, y or w, h), each half 16-bit unsigned.
struct win_pair {
  uint64_t hi, lo;
};

constexpr uint64_t win_pair_pack(win_pair p) {
  return (p.hi & WIN_FIELD_MASK) << 16 | (p.lo & WIN_FIELD_MASK);
}

constexpr win_pair win_pair_unpack(uint64_t word) {
  return {word >> 16 & WIN_FIELD_MASK, word & WIN_FIELD_MASK};
}

// --- The display, the clock and the glyph fallback ---------------------------------------------

// 1805 (sub, a, b): the screen and its heads (base/surface.h reads them).
constexpr uint64_t CALL_DISPLAY = 1805;
constexpr uint64_t DISPLAY_SUB_WIDTH = 0;
constexpr uint64_t DISPLAY_SUB_HEIGHT = 1;
constexpr uint64_t DISPLAY_SUB_SCALE = 6;
constexpr uint64_t DISPLAY_SUB_HEAD_COUNT = 7;
constexpr uint64_t DISPLAY_SUB_HEAD_FIELD = 8;  // head, head_field
constexpr uint64_t DISPLAY_SUB_HEAD = 9;        // 0: which head is current; 1, head: select it
enum head_field : uint64_t { HEAD_X = 0, HEAD_Y = 1, HEAD_WIDTH = 2, HEAD_HEIGHT = 3, HEAD_VALID = 4 };
// 1800 (handle, x<<16|y, w<<16|h, source rows, source stride in pixels): push band rows.
constexpr uint64_t CALL_PRESENT_ROWS = 1800;
// 1806 (pointer_shape).
constexpr uint64_t CALL_POINTER_SHAPE = 1806;
enum pointer_shape : uint64_t { POINTER_ARROW = 0, POINTER_TEXT = 1, POINTER_HAND = 2, POINTER_COLUMN = 3 };

// 1002 (sub, 0, 0): the host clock.
constexpr uint64_t CALL_TIME = 1002;
constexpr uint64_t TIME_TICKS = 0;  // ticks of 10 ms
constexpr uint64_t TIME_LOCAL_HOUR = 15, TIME_LOCAL_MINUTE = 16;

// 1801 (face, size, code point, buffer, capacity) and 1802 (face, size, left, right): the host's
// own glyph raster and kerning, for when no font file loads (tarn/text/glyph_cache.h).
constexpr uint64_t CALL_GLYPH_RENDER = 1801;
constexpr uint64_t CALL_GLYPH_KERNING = 1802;
// 1801 fills a glyph record: six little-endian 64-bit header words (width, height, left, top,
// advance in 26.6, byte count), then one coverage byte a pixel, top row first.
constexpr uint64_t GLYPH_RECORD_HEADER_BYTES = 48;

// --- Settings, accessibility, the service call, the clipboard ------------------------------------

// 1914 (setting, 0, 0).
constexpr uint64_t CALL_SETTING = 1914;
constexpr uint64_t SETTING_HIGH_CONTRAST = 7;
constexpr uint64_t SETTING_A11Y_CONSUMER = 12;
// 1910: begin (0, 1, 0); a chunk (records, count, 0); end (0, 0, 0). Records: A11Y_RECORD_BYTES.
constexpr uint64_t CALL_A11Y = 1910;
// 1960 (sub, ...): clipboard and drag sub-functions.
constexpr uint64_t CALL_SERVICE = 1960;
constexpr uint64_t SERVICE_CLIP_PUT = 10;
constexpr uint64_t SERVICE_CLIP_GET = 11;
constexpr uint64_t SERVICE_DRAG_DONE = 17;
constexpr uint64_t SERVICE_DRAG_ACTIVE = 18;
// 1803 (text, length) and 1804 (buffer, capacity): the long half of the clipboard.
constexpr uint64_t CALL_CLIP_LONG_PUT = 1803;
constexpr uint64_t CALL_CLIP_LONG_GET = 1804;
// The service call carries a text's first CLIP_SHORT_MAX bytes inline (sub, kind, text, length);
// the long calls carry up to CLIP_LONG_MAX. Kind 1 is what a program puts, kind 0 what it reads.
constexpr uint64_t CLIP_SHORT_MAX = 192;
constexpr uint64_t CLIP_LONG_MAX = 4096;
constexpr uint64_t CLIP_KIND_GET = 0;
constexpr uint64_t CLIP_KIND_PUT = 1;

// --- Process start -------------------------------------------------------------------------

// 1005 (path, argument list, count [+ SPAWN_ELEVATE_FLAG]); 1001 (path, list, count), the older
// call, without elevation.
constexpr uint64_t CALL_SPAWN = 1005;
constexpr uint64_t CALL_SPAWN_OLD = 1001;
constexpr uint64_t SPAWN_ELEVATE_FLAG = 0x10000;

// --- The launcher's services ---------------------------------------------------------------

// 1750 (POWER_KEY_ARG): 1 while a power-key press is pending (each answer takes one), else 0.
constexpr uint64_t CALL_POWER_KEY = 1750;
constexpr uint64_t POWER_KEY_ARG = 54;

// 1870 (sub, 0, 0): the session.
constexpr uint64_t CALL_SESSION = 1870;
enum session_sub : uint64_t {
  SESSION_SUB_UID = 8,             // the logged-in user's id
  SESSION_SUB_REQUEST = 9,         // the power menu's third item: a request for the host
  SESSION_SUB_STANDBY = 11,        // start standby
  SESSION_SUB_STANDBY_RESULT = 12  // a session_standby result
};
enum session_standby : uint64_t {
  STANDBY_WAITING = 0,
  STANDBY_DONE = 1,
  // 2, 3 and anything above 3 are failures of their own kinds.
  STANDBY_FAILED_SMP = 2,
  STANDBY_FAILED_NO_S3 = 3,
};

// 1310 (0, NETVIEW_DEFAULT_KEY, 0): the system's default network-view mode, 0..3 (real,
// filtered, faked, none); the caller takes anything else as 0.
constexpr uint64_t CALL_NETVIEW = 1310;
constexpr uint64_t NETVIEW_DEFAULT_KEY = 14;

// 1901 (NUL-terminated full path, OPEN_RECORD_BYTES-byte record passed zeroed, 0): open the file
// with its app; a process id or an error.
constexpr uint64_t CALL_OPEN_FILE = 1901;
constexpr uint64_t OPEN_RECORD_BYTES = 32;

// 1809 (sub, 0, 0) made before the index is fetched; 1807 (cursor address, record buffer, count)
// writes the next records, advances the cursor and answers how many (0 at the end).
constexpr uint64_t CALL_INDEX_PREPARE = 1809;
constexpr uint64_t INDEX_SUB_WALK = 2;   // walk the index folder now: the record count
constexpr uint64_t INDEX_SUB_READY = 3;  // 0
constexpr uint64_t CALL_INDEX_FETCH = 1807;
// The launcher's batch buffer holds 63 records; the host never writes more at once.
constexpr uint64_t INDEX_BATCH_MAX = 63;

// One index record, little-endian; the unlisted bytes are zero.
constexpr uint64_t INDEX_ID_OFFSET = 0;       // u64, unique, from INDEX_FIRST_ID
constexpr uint64_t INDEX_PARENT_OFFSET = 8;   // u64, INDEX_ROOT_PARENT below "/"
constexpr uint64_t INDEX_SIZE_OFFSET = 16;    // u64, bytes
constexpr uint64_t INDEX_KIND_OFFSET = 24;    // u8, index_kind
constexpr uint64_t INDEX_NAME_OFFSET = 32;    // the entry's own name, NUL-filled; 24 bytes: no NUL
constexpr uint64_t INDEX_NAME_BYTES = 24;
constexpr uint64_t INDEX_RECORD_BYTES = 64;
static_assert(INDEX_NAME_OFFSET + INDEX_NAME_BYTES + 8 == INDEX_RECORD_BYTES);
constexpr uint64_t INDEX_ROOT_PARENT = 1;
constexpr uint64_t INDEX_FIRST_ID = 2;
enum index_kind : uint8_t { INDEX_KIND_OTHER = 1, INDEX_KIND_DIRECTORY = 2 };

// --- The accessibility record (uploaded by 1910, base/osapi.h) --------------------------------

// Little-endian; records in upload order: windows, widgets, then the fill hook's.
constexpr uint64_t A11Y_RECORD_BYTES = 96;
constexpr uint64_t A11Y_ROLE_OFFSET = 0;    // u8, a11y_role
constexpr uint64_t A11Y_FLAGS_OFFSET = 1;   // u8, a11y_flag bits
constexpr uint64_t A11Y_WINDOW_OFFSET = 2;  // u8, the window index
constexpr uint64_t A11Y_OWNER_OFFSET = 3;   // u8, the window index again; 0 in window records
constexpr uint64_t A11Y_PAD_OFFSET = 4;     // 2 bytes, 0
constexpr uint64_t A11Y_PAD_BYTES = 2;
constexpr uint64_t A11Y_ID_OFFSET = 6;      // u16: widget row, 0 for a window, scene nodes above
constexpr uint64_t A11Y_BOX_OFFSET = 8;     // x, y, w, h as u16, client pixels
constexpr uint64_t A11Y_VALUE_OFFSET = 16;  // u64 (windows: property 4)
constexpr uint64_t A11Y_NAME_OFFSET = 24;   // UTF-8, NUL-padded, its last byte always 0
constexpr uint64_t A11Y_NAME_BYTES = 40;
constexpr uint64_t A11Y_DESC_OFFSET = 64;   // likewise
constexpr uint64_t A11Y_DESC_BYTES = 32;
static_assert(A11Y_DESC_OFFSET + A11Y_DESC_BYTES == A11Y_RECORD_BYTES);
// Ids of scene nodes (the fill hook's records) start here; below it are widget rows.
constexpr uint64_t A11Y_NODE_ID_FIRST = 0x8000;

enum a11y_role : uint8_t {
  A11Y_ROLE_WINDOW = 1,
  A11Y_ROLE_LABEL = 2,
  A11Y_ROLE_BUTTON = 3,  // tiles too
  A11Y_ROLE_CHECKBOX = 4,
  A11Y_ROLE_TEXT = 5,
  A11Y_ROLE_PASSWORD = 6,
  A11Y_ROLE_LIST = 7,
  A11Y_ROLE_TABLE = 8,
  A11Y_ROLE_TABS = 9,
  A11Y_ROLE_MENU_BAR = 10,
  A11Y_ROLE_DROPDOWN = 11,
  A11Y_ROLE_SEPARATOR = 12,
  A11Y_ROLE_SCROLLBAR = 13,
  A11Y_ROLE_POPUP_MENU = 14,
  A11Y_ROLE_DIALOG = 15,
  A11Y_ROLE_SLIDER = 16,
  A11Y_ROLE_LAST = A11Y_ROLE_SLIDER,
};

enum a11y_flag : uint8_t {
  A11Y_FLAG_ENABLED = 0x01,  // windows carry only this one
  A11Y_FLAG_FOCUSABLE = 0x02,
  A11Y_FLAG_FOCUSED = 0x04,
  A11Y_FLAG_SELECTED = 0x08,  // scene tabs
  A11Y_FLAG_REMOVED = 0x10,
  A11Y_FLAG_CHECKED = 0x20,
  A11Y_FLAG_PASSWORD = 0x40,
};

}  // namespace base

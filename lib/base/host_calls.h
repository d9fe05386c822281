// The host's window calls in one place: their numbers, the window properties, the event record
// that call 2103 fills and the packed words that travel in them. The base library and the widget
// library make these calls; the host serves exactly these. (The band push 1800 and the pointer
// shape 1806 belong to the display surface, base/surface.h.)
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

}  // namespace base

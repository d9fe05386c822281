// The host clipboard: one text of up to 4096 bytes. The service call carries its first 192 bytes
// (sub-functions 10 put and 11 get); the long calls 1803 and 1804 carry all of it. A program puts
// a long text as 1803 followed by a short put of its first 192 bytes: that put keeps the long
// text. Any other short put replaces the text.
//
// A front end with a desktop clipboard joins it here: each put also hands the text to the desktop
// (when it is valid UTF-8 without NUL, as the desktop holds text), and each get first takes the
// desktop's text when it changed since the host last handed or took one, so that a copy made in
// another desktop program reaches the program, and the program's own copy is not read back as a
// change.
#pragma once

#include <cstdint>
#include <string>

#include "base/host_calls.h"

namespace host {

constexpr uint64_t CLIP_SHORT_BYTES = base::CLIP_SHORT_MAX;
constexpr uint64_t CLIP_LONG_BYTES = base::CLIP_LONG_MAX;

std::string clipboard_text();
// Sets the text from outside the program (a desktop clipboard, a test); cut to 4096 bytes.
void clipboard_set_text(const std::string& text);
void clipboard_reset();

// The hook's state, if any, lives in a record that begins with this one.
struct clipboard_desktop {
  void (*put)(clipboard_desktop* self, const std::string& text);
  std::string (*get)(clipboard_desktop* self);  // the desktop's text now, "" when it has none
};
// Null: no desktop clipboard (the headless front end).
void clipboard_set_desktop(clipboard_desktop* desktop);

}  // namespace host

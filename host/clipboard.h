// The host clipboard: one text of up to 4096 bytes. The service call carries its first 192 bytes
// (sub-functions 10 put and 11 get); the long calls 1803 and 1804 carry all of it. A program puts
// a long text as 1803 followed by a short put of its first 192 bytes: that put keeps the long
// text. Any other short put replaces the text.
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

}  // namespace host

/*
 * Formats host messages into one prefixed line on standard error, and escapes foreign bytes so
 * that they fit into such a line.
 */
#include "host/log.h"

#include <cstdarg>
#include <cstdio>

namespace host {

void log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Cuts the message at 1023 bytes; the prefix and line end are still written.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fprintf(stderr, "host: %s\n", line);
}

std::string line_text(std::string_view bytes, std::string_view also) {
  std::string out;
  for (const char ch : bytes) {
    // Unsigned, so that bytes from 0x80 up pass as they are instead of comparing as negative.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f && byte != '\\' && also.find(ch) == std::string_view::npos) {
      out += ch;
      continue;
    }
    char hex[5];
    snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
  }
  return out;
}

std::string log_text(const char* text) { return text ? line_text(text) : "(null)"; }

}  // namespace host

// The host log: one line per notable event on standard error, each beginning with "host: ".
#pragma once

#include <string>
#include <string_view>

namespace host {

// printf-style; the prefix and the line end are added here.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bytes the program passed, fit for one line of the log or of a dump: control bytes, DEL, the
// backslash and the bytes of `also` as \xNN, so that no text can end its line and forge the
// next one, nor close a bracket it was put in.
std::string line_text(std::string_view bytes, std::string_view also = {});
// A NUL-terminated text (a path) as line_text has it; null reads "(null)".
std::string log_text(const char* text);

}  // namespace host

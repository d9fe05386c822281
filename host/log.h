// The host log: one line per notable event on standard error, each beginning with "host: ".
#pragma once

namespace host {

// printf-style; the prefix and the line end are added here.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace host

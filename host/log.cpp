#include "host/log.h"

#include <cstdarg>
#include <cstdio>

namespace host {

void log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fprintf(stderr, "host: %s\n", line);
}

}  // namespace host

// The launcher program: the host runs it with the start block at its fixed address.
#include "host/program.h"
#include "launcher/launcher_main.h"

// The host's argument is left unused, and the value of launcher_entry is returned to the host
// unchanged.
int64_t program_main(uint64_t) { return launcher::launcher_entry(); }

// The adjacent literals join into one static string, so the pointer stays valid after the return
// and the caller has nothing to free.
const char* program_usage() {
  return "  nohit          no hit testing; popups ignore presses\n"
         "  noclip         no host clipboard\n"
         "  nokeys         the app search ignores the apps' INFO keys\n"
         "  versteckt      start hidden; the power key shows the window\n"
         "  liste          the list style instead of the tiles\n"
         "  --head N       make display head N (0..7, the first byte counts) current\n"
         "  noidx          no file index\n"
         "  debug          trace lines on standard output; also the preset query\n"
         "  any other word the preset query (the last one wins)\n";
}

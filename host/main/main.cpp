// The host's main(): host options, then "--" and the program's own arguments. It sets the host up,
// places the start block (argument 0 the program's start path) and runs the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/clock.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/program.h"
#include "host/root.h"
#include "host/session.h"
#include "host/start_block.h"

namespace {

const char* const USAGE =
    "usage: %s [host options] [-- program arguments]\n"
    "  --root DIR     the folder that stands for the system's \"/\" (required)\n"
    "  --start PATH   the program's start path, passed as argument 0\n"
    "                 (default /apps/launcher.kpa/start)\n"
    "  --uid N        the session user's id (default 1000)\n"
    "  --local-time H:MM  the host's local time of day at start\n"
    "  --help         this text\n";

struct options {
  const char* root = nullptr;
  const char* start = "/apps/launcher.kpa/start";
  std::vector<const char*> program_args;
};

bool parse(int argc, char** argv, options& o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    const bool has_value = i + 1 < argc;
    if (strcmp(a, "--") == 0) {
      for (i++; i < argc; i++) o.program_args.push_back(argv[i]);
      break;
    } else if (strcmp(a, "--root") == 0 && has_value) {
      o.root = argv[++i];
    } else if (strcmp(a, "--start") == 0 && has_value) {
      o.start = argv[++i];
    } else if (strcmp(a, "--uid") == 0 && has_value) {
      host::session_set_uid(strtoull(argv[++i], nullptr, 10));
    } else if (strcmp(a, "--local-time") == 0 && has_value) {
      char* end = nullptr;
      const uint64_t hour = strtoull(argv[++i], &end, 10);
      if (*end != ':' || !host::clock_set_local_time(hour, strtoull(end + 1, nullptr, 10))) return false;
    } else {
      return false;
    }
  }
  return o.root != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o)) {
    fprintf(stderr, USAGE, argv[0]);
    return 2;
  }
  if (!host::root_set(o.root)) {
    fprintf(stderr, "host: cannot open the system root %s\n", o.root);
    return 2;
  }
  host::install();
  std::vector<const char*> args{o.start};
  args.insert(args.end(), o.program_args.begin(), o.program_args.end());
  const uint64_t block = host::start_block_place(static_cast<int>(args.size()), args.data());
  if (block == 0) {
    fprintf(stderr, "host: cannot place the start block\n");
    return 2;
  }
  const int64_t status = program_main(block);
  fflush(stdout);
  return static_cast<int>(status);
}

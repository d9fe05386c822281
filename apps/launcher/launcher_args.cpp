#include "launcher/launcher_args.h"

#include "base/surface.h"
#include "base/syscall.h"

namespace launcher {

namespace {

// The switch words and the flag each sets. No word is both a switch and "--head", so testing
// the switches first keeps the table's order.
struct switch_word {
  const char* word;
  bool launcher_args::*flag;
};

constexpr switch_word SWITCHES[] = {
    {"nohit", &launcher_args::nohit},      {"noclip", &launcher_args::noclip},
    {"nokeys", &launcher_args::nokeys},    {"versteckt", &launcher_args::hidden},
    {"liste", &launcher_args::list_style}, {"noidx", &launcher_args::no_index},
};
constexpr const char* HEAD_WORD = "--head";

}  // namespace

uint64_t launcher_args_take(launcher_args* args, const char* word, const char* next) {
  for (const switch_word& s : SWITCHES) {
    if (base::str_equal(word, s.word)) {
      args->*s.flag = true;
      return 1;
    }
  }
  if (base::str_equal(word, HEAD_WORD) && next != nullptr) {
    // Only the first byte names the head; the word behind is used up whatever it holds.
    const uint8_t first = static_cast<uint8_t>(next[0]);
    if (first >= '0' && first < '0' + LAUNCHER_HEAD_WORDS) args->head = first - '0';
    return 2;
  }
  args->preset = word;
  return 1;
}

launcher_args launcher_args_parse(const uint64_t* start_block) {
  launcher_args args;
  const uint64_t count = base::sys_arg_count(start_block);
  for (uint64_t i = 1; i < count;) {
    const char* next = i + 1 < count ? base::sys_arg(start_block, i + 1) : nullptr;
    const int64_t kept = args.head;
    args.head = LAUNCHER_NO_HEAD;
    i += launcher_args_take(&args, base::sys_arg(start_block, i), next);
    if (args.head == LAUNCHER_NO_HEAD) {
      args.head = kept;
    } else {
      base::surface_select_head(static_cast<uint64_t>(args.head));
    }
  }
  return args;
}

}  // namespace launcher

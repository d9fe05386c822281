// The launcher's command-line words, each compared whole and case-sensitively, in table order:
// the switches, "--head" with the head word behind it, and any other word as the preset query
// (the last one wins; "debug" too, which also turns tracing on).
#pragma once

#include <cstdint>

namespace launcher {

// Heads a "--head" word can name: its first byte '0' .. '7'.
constexpr uint64_t LAUNCHER_HEAD_WORDS = 8;
constexpr int64_t LAUNCHER_NO_HEAD = -1;

struct launcher_args {
  bool nohit = false;
  bool noclip = false;
  bool nokeys = false;
  bool hidden = false;     // "versteckt"
  bool list_style = false; // "liste"
  bool no_index = false;   // "noidx"
  int64_t head = LAUNCHER_NO_HEAD;  // the last head "--head" selected
  const char* preset = nullptr;     // borrowed from the words
};

// Takes word (and next, null when word is the last one) into args; how many words it used: 2
// for "--head" with a word behind it, else 1.
uint64_t launcher_args_take(launcher_args* args, const char* word, const char* next);
// Arguments 1 .. count - 1 of the start block. Each head chosen is selected at once.
launcher_args launcher_args_parse(const uint64_t* start_block);

}  // namespace launcher

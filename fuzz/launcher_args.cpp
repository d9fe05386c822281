// The launcher's command line: the input split at NUL bytes into words (argument 0 first) and
// parsed as the start block holds them, with a host entry that records the heads selected.
// Checked against a plain reading of the argument table: the switches, each "--head" using up
// the word behind it and selecting a head for a first byte '0'..'7', and the last other word as
// the preset query, pointing at that very word.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/syscall.h"
#include "launcher/launcher_args.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

std::vector<uint64_t> g_heads;

int64_t record_heads(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t, uint64_t,
                     uint64_t) {
  if (nr == base::CALL_DISPLAY && a0 == base::DISPLAY_SUB_HEAD && a1 == 1) g_heads.push_back(a2);
  return 0;
}

struct expected {
  bool flags[6] = {};
  const char* preset = nullptr;
  std::vector<uint64_t> heads;
};

expected read_table(const std::vector<const char*>& words) {
  static const char* const SWITCHES[6] = {"nohit", "noclip", "nokeys", "versteckt", "liste", "noidx"};
  expected e;
  for (size_t i = 1; i < words.size(); i++) {
    bool matched = false;
    for (int k = 0; k < 6; k++) {
      if (std::strcmp(words[i], SWITCHES[k]) == 0) e.flags[k] = matched = true;
    }
    if (matched) continue;
    if (std::strcmp(words[i], "--head") == 0 && i + 1 < words.size()) {
      const char first = words[++i][0];
      if (first >= '0' && first <= '7') e.heads.push_back(static_cast<uint64_t>(first - '0'));
      continue;
    }
    e.preset = words[i];
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.push_back(0);
  std::vector<const char*> words;
  for (size_t at = 0; at < size || (at == size && words.empty()); at += std::strlen(text.c_str() + at) + 1) {
    words.push_back(text.c_str() + at);
  }
  std::vector<uint64_t> block{words.size()};
  for (const char* w : words) block.push_back(reinterpret_cast<uintptr_t>(w));

  g_heads.clear();
  const base::host_entry_fn previous = base::sys_install_host_entry(record_heads);
  const launcher::launcher_args a = launcher::launcher_args_parse(block.data());
  base::sys_install_host_entry(previous);

  const expected e = read_table(words);
  const bool got[6] = {a.nohit, a.noclip, a.nokeys, a.hidden, a.list_style, a.no_index};
  for (int k = 0; k < 6; k++) check(got[k] == e.flags[k]);
  check(a.preset == e.preset);
  check(g_heads == e.heads);
  check(a.head == (e.heads.empty() ? launcher::LAUNCHER_NO_HEAD : static_cast<int64_t>(e.heads.back())));
  return 0;
}

// The pin files' two readers and the taskbar's pins-line editor. The first byte picks the part,
// the rest is the file. The reader is checked against a plain split of the first pins line; the
// editor's answer must hold the old bytes with only ",name", "name" or a new line put in, the
// name once among at most 10, and be 0 only when the name was there or the line was full.
#include "launcher/launcher_pins.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_state.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

constexpr size_t NAME_MAX = launcher::LAUNCHER_SHORT_NAME_BYTES - 1;
constexpr size_t TASKBAR_BUFFER = 1400;
constexpr size_t TASKBAR_READ = 1023;

// The first line starting "pins=": its value's start, or npos.
size_t pins_value(const std::string& text) {
  for (size_t s = 0; s + 5 <= text.size(); s++)
    if ((s == 0 || text[s - 1] == '\n') && text.compare(s, 5, "pins=") == 0) return s + 5;
  return std::string::npos;
}

std::vector<std::string> value_names(const std::string& text, size_t value) {
  const size_t end = text.find('\n', value);
  const std::string line =
      text.substr(value, end == std::string::npos ? std::string::npos : end - value);
  std::vector<std::string> names;
  size_t from = 0;
  for (size_t k = 0; k <= line.size(); k++) {
    if (k < line.size() && line[k] != ',') continue;
    names.push_back(line.substr(from, k - from));
    from = k + 1;
  }
  return names;
}

void check_reader(const std::string& text) {
  launcher::launcher_state_reset();
  const bool found = launcher::launcher_pins_parse(text.data(), text.size());
  const size_t value = pins_value(text);
  check(found == (value != std::string::npos));
  std::vector<std::string> want;
  if (found) {
    for (const std::string& name : value_names(text, value)) {
      for (size_t at = 0; at < name.size(); at += NAME_MAX)
        want.push_back(name.substr(at, NAME_MAX));
    }
    if (want.size() > launcher::LAUNCHER_PIN_NAMES) want.resize(launcher::LAUNCHER_PIN_NAMES);
  }
  const launcher::launcher_state& s = launcher::state();
  check(s.pin_count == want.size());
  // A NUL byte of the file ends the name it falls in, as it would end any text of the launcher.
  for (size_t k = 0; k < want.size(); k++) check(std::string(want[k].c_str()) == s.pin_names[k]);
}

void check_editor(const std::string& text) {
  // The name is the input up to its first NUL, as short names go; the file the rest.
  const size_t cut = text.find('\0');
  std::string name = text.substr(0, cut == std::string::npos ? 0 : cut).substr(0, NAME_MAX);
  for (char c : name) {
    if (c == ',' || c == '=' || static_cast<unsigned char>(c) < 0x20) return;  // never offered
  }
  if (name.empty()) name = "n";
  const std::string file = cut == std::string::npos ? text : text.substr(cut + 1);
  if (file.size() > TASKBAR_READ) return;
  std::vector<char> buf(TASKBAR_BUFFER, 0);
  std::memcpy(buf.data(), file.data(), file.size());
  const uint64_t n =
      launcher::launcher_taskbar_add(buf.data(), file.size(), buf.size(), name.c_str());
  const size_t value = pins_value(file);
  std::vector<std::string> before;
  if (value != std::string::npos && value < file.size() && file[value] != '\n')
    before = value_names(file, value);
  bool present = false;
  for (const std::string& b : before) present = present || b == name;
  if (n == 0) {
    check(present || before.size() >= 10);
    return;
  }
  check(!present && before.size() < 10);
  const std::string after(buf.data(), n);
  const size_t new_value = pins_value(after);
  check(new_value != std::string::npos);
  std::vector<std::string> names = value_names(after, new_value);
  check(names.size() == before.size() + 1 || (before.empty() && names.size() == 1));
  check(names.back() == name);
  // Take the edit out again: the old bytes, every one of them.
  std::string undone = after;
  if (value == std::string::npos) {
    const std::string line = "pins=" + name + "\n";
    check(undone.size() >= line.size() &&
          undone.compare(undone.size() - line.size(), line.size(), line) == 0);
    undone.resize(undone.size() - line.size());
    if (!file.empty() && file.back() != '\n') {
      check(!undone.empty() && undone.back() == '\n');
      undone.pop_back();
    }
  } else {
    const std::string inserted = before.empty() ? name : "," + name;
    size_t at = new_value;
    while (at < after.size() && after[at] != '\n') at++;
    at -= inserted.size();
    check(after.compare(at, inserted.size(), inserted) == 0);
    undone.erase(at, inserted.size());
  }
  check(undone == file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    check_editor(text);
  else
    check_reader(text);
  return 0;
}

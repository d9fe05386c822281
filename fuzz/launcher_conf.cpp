// The taskbar's and the start menu's configuration readers. Input: byte 0 picks the reader (even:
// taskbar, odd: start menu), the rest is the file as far as the launcher reads it. The list
// style is asked for exactly when "style=list" occurs; a taskbar height other than the default
// lies in the accepted range and comes from a line that begins with "height=", and a centred
// taskbar from a line that begins with "align=center" with nothing but a CR behind it.
#include "launcher/launcher_conf.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A line of text (LF first) that begins with prefix and whose rest satisfies ok.
template <class Rest>
bool some_line(const std::string& text, const std::string& prefix, Rest ok) {
  for (size_t at = text.find("\n" + prefix); at != std::string::npos; at = text.find("\n" + prefix, at + 1)) {
    const size_t from = at + 1 + prefix.size();
    const size_t end = text.find('\n', from);
    if (ok(text.substr(from, end == std::string::npos ? std::string::npos : end - from))) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 1) {
    if (file.size() > launcher::LAUNCHER_STARTMENU_CONF_MAX) return 0;
    const bool lists = launcher::launcher_startmenu_conf_lists(file.data(), file.size());
    if (lists != (file.find("style=list") != std::string::npos)) abort();
    return 0;
  }
  if (file.size() > launcher::LAUNCHER_TASKBAR_CONF_MAX) return 0;
  constexpr uint64_t unset = 1000;
  launcher::taskbar_conf conf{unset, false};
  launcher::launcher_taskbar_conf_parse(file.data(), file.size(), &conf);
  const std::string text = "\n" + file;
  if (conf.height != unset) {
    if (conf.height < 1 || conf.height > launcher::LAUNCHER_TASKBAR_HEIGHT_MAX) abort();
    if (!some_line(text, "height=", [](const std::string&) { return true; })) abort();
  }
  const auto centre = [](const std::string& rest) { return rest.empty() || rest[0] == '\r'; };
  if (conf.centred && !some_line(text, "align=center", centre)) abort();
  if (!conf.centred && some_line(text, "align=center", centre)) abort();
  return 0;
}

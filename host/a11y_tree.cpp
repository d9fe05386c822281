// The accessibility upload decoded for people and tests (the script's dump-a11y). Each record is
// one line:
//
//   <role> id=<id> flags=<names joined by ",", or -> box=<x>,<y>,<w>,<h> value=<v> name=[<name>]
//
// followed by " desc=[<desc>]" when the description is set and " bad=<what>,..." when the record
// breaks the layout: "role" (0 or above the last), "pad" (bytes 4-5 set), "name" or "desc" (the
// field's last byte is not 0), "window" (no window record carries its window index). Ids from
// 0x8000 (scene nodes) are written in hex. Text bytes below 0x20, 0x7f, brackets and the
// backslash are written \xNN. Window records are those of the roles window, popup menu and
// dialog; each is followed by the records whose byte 3 names its window, indented by two
// blanks. The records are the program's: every field is read within its record, never trusted.
#include <cstdio>
#include <string>
#include <string_view>

#include "host/a11y.h"
#include "host/log.h"

namespace host {
namespace {

struct role_row {
  uint8_t role;
  const char* name;
};

constexpr role_row ROLES[] = {
    {0, nullptr},
    {base::A11Y_ROLE_WINDOW, "window"},
    {base::A11Y_ROLE_LABEL, "label"},
    {base::A11Y_ROLE_BUTTON, "button"},
    {base::A11Y_ROLE_CHECKBOX, "checkbox"},
    {base::A11Y_ROLE_TEXT, "text"},
    {base::A11Y_ROLE_PASSWORD, "password"},
    {base::A11Y_ROLE_LIST, "list"},
    {base::A11Y_ROLE_TABLE, "table"},
    {base::A11Y_ROLE_TABS, "tabs"},
    {base::A11Y_ROLE_MENU_BAR, "menubar"},
    {base::A11Y_ROLE_DROPDOWN, "dropdown"},
    {base::A11Y_ROLE_SEPARATOR, "separator"},
    {base::A11Y_ROLE_SCROLLBAR, "scrollbar"},
    {base::A11Y_ROLE_POPUP_MENU, "popupmenu"},
    {base::A11Y_ROLE_DIALOG, "dialog"},
    {base::A11Y_ROLE_SLIDER, "slider"},
};
static_assert(sizeof ROLES / sizeof ROLES[0] == base::A11Y_ROLE_LAST + 1);

struct flag_row {
  uint8_t bit;
  const char* name;
};

constexpr flag_row FLAGS[] = {
    {base::A11Y_FLAG_ENABLED, "enabled"},   {base::A11Y_FLAG_FOCUSABLE, "focusable"},
    {base::A11Y_FLAG_FOCUSED, "focused"},   {base::A11Y_FLAG_SELECTED, "selected"},
    {base::A11Y_FLAG_REMOVED, "removed"},   {base::A11Y_FLAG_CHECKED, "checked"},
    {base::A11Y_FLAG_PASSWORD, "password"},
};

constexpr std::string_view BRACKETS = "[]";

uint64_t read_le(const uint8_t* at, uint64_t bytes) {
  uint64_t v = 0;
  for (uint64_t i = 0; i < bytes; i++) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  return v;
}

bool is_window(const uint8_t* r) {
  const uint8_t role = r[base::A11Y_ROLE_OFFSET];
  return role == base::A11Y_ROLE_WINDOW || role == base::A11Y_ROLE_POPUP_MENU ||
         role == base::A11Y_ROLE_DIALOG;
}

std::string role_text(uint8_t role) {
  if (role != 0 && role <= base::A11Y_ROLE_LAST) return ROLES[role].name;
  return "role" + std::to_string(role);
}

std::string flags_text(uint8_t flags) {
  std::string s;
  uint8_t named = 0;
  for (const flag_row& f : FLAGS) {
    named |= f.bit;
    if (flags & f.bit) s += (s.empty() ? "" : ",") + std::string(f.name);
  }
  if (flags & ~named) {
    char hex[8];
    snprintf(hex, sizeof hex, "0x%02X", flags & ~named);
    s += (s.empty() ? "" : ",") + std::string(hex);
  }
  return s.empty() ? "-" : s;
}

// A NUL-padded field: its bytes up to the first NUL, the whole field when it has none.
std::string_view field_text(const uint8_t* r, uint64_t offset, uint64_t bytes) {
  const auto* start = reinterpret_cast<const char*>(r + offset);
  uint64_t n = 0;
  while (n < bytes && start[n] != 0) n++;
  return {start, n};
}

std::string id_text(uint64_t id) {
  if (id < base::A11Y_NODE_ID_FIRST) return std::to_string(id);
  char hex[8];
  snprintf(hex, sizeof hex, "0x%04llX", static_cast<unsigned long long>(id));
  return hex;
}

std::string bad_text(const uint8_t* r, bool orphan) {
  std::string bad;
  const auto mark = [&bad](const char* what) {
    bad += (bad.empty() ? "" : ",") + std::string(what);
  };
  const uint8_t role = r[base::A11Y_ROLE_OFFSET];
  if (role == 0 || role > base::A11Y_ROLE_LAST) mark("role");
  if (read_le(r + base::A11Y_PAD_OFFSET, base::A11Y_PAD_BYTES) != 0) mark("pad");
  if (r[base::A11Y_NAME_OFFSET + base::A11Y_NAME_BYTES - 1] != 0) mark("name");
  if (r[base::A11Y_DESC_OFFSET + base::A11Y_DESC_BYTES - 1] != 0) mark("desc");
  if (orphan) mark("window");
  return bad;
}

std::string record_line(const uint8_t* r, bool orphan) {
  const uint8_t* box = r + base::A11Y_BOX_OFFSET;
  std::string s = role_text(r[base::A11Y_ROLE_OFFSET]);
  s += " id=" + id_text(read_le(r + base::A11Y_ID_OFFSET, 2));
  s += " flags=" + flags_text(r[base::A11Y_FLAGS_OFFSET]);
  s += " box=" + std::to_string(read_le(box, 2)) + "," + std::to_string(read_le(box + 2, 2)) + "," +
       std::to_string(read_le(box + 4, 2)) + "," + std::to_string(read_le(box + 6, 2));
  s += " value=" + std::to_string(read_le(r + base::A11Y_VALUE_OFFSET, 8));
  s += " name=[" +
       line_text(field_text(r, base::A11Y_NAME_OFFSET, base::A11Y_NAME_BYTES), BRACKETS) + "]";
  const std::string_view desc = field_text(r, base::A11Y_DESC_OFFSET, base::A11Y_DESC_BYTES);
  if (!desc.empty()) s += " desc=[" + line_text(desc, BRACKETS) + "]";
  const std::string bad = bad_text(r, orphan);
  if (!bad.empty()) s += " bad=" + bad;
  return s + "\n";
}

}  // namespace

std::string a11y_tree_text(const uint8_t* records, uint64_t n) {
  const auto record = [records](uint64_t i) { return records + i * A11Y_RECORD_BYTES; };
  // The window record that owns window index w: the first one uploaded.
  const auto owner_of = [&](uint8_t w) -> uint64_t {
    for (uint64_t i = 0; i < n; i++) {
      if (is_window(record(i)) && record(i)[base::A11Y_WINDOW_OFFSET] == w) return i;
    }
    return n;
  };
  std::string out;
  for (uint64_t i = 0; i < n; i++) {
    if (!is_window(record(i))) continue;
    out += record_line(record(i), false);
    const uint8_t w = record(i)[base::A11Y_WINDOW_OFFSET];
    if (owner_of(w) != i) continue;
    for (uint64_t k = 0; k < n; k++) {
      if (!is_window(record(k)) && record(k)[base::A11Y_OWNER_OFFSET] == w) {
        out += "  " + record_line(record(k), false);
      }
    }
  }
  for (uint64_t k = 0; k < n; k++) {
    if (!is_window(record(k)) && owner_of(record(k)[base::A11Y_OWNER_OFFSET]) == n) {
      out += record_line(record(k), true);
    }
  }
  return out;
}

bool a11y_dump(const char* path) {
  const a11y_upload& last = a11y_last_upload();
  const std::string text =
      last.serial == 0 ? "none\n" : a11y_tree_text(last.bytes.data(), last.records);
  FILE* f = fopen(path, "w");
  if (!f) return false;
  const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && written;
}

}  // namespace host

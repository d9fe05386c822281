// The walk reads each folder through a descriptor opened below the one before it with
// O_NOFOLLOW, so that neither a link nor a rename during the walk leads out of the folder; the
// folder itself is opened inside the root like every path the program passes.
#include "host/file_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_calls.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/root.h"
#include "host/services.h"
#include "host/session.h"

namespace host {
namespace {

enum folder_source { FROM_HOME, FROM_PATH, FROM_NONE };

struct index_state {
  folder_source source = FROM_HOME;
  std::string path;
  bool walked = false;
  std::vector<uint8_t> records;  // INDEX_RECORD_BYTES each
};

index_state state;

// One call's worth of a folder's listing: a few dozen names each.
constexpr size_t INDEX_LISTING_BATCH_BYTES = 8192;

// The longest a UTF-8 character runs past its first byte.
constexpr uint64_t UTF8_MAX_CONTINUATION = 3;

void put_u64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; i++) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool is_continuation(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

// The name cut to the field, never inside a character (a name that is not UTF-8 is cut where the
// search for a character's start gives up).
size_t name_length(std::string_view name) {
  if (name.size() <= base::INDEX_NAME_BYTES) return name.size();
  size_t cut = base::INDEX_NAME_BYTES;
  for (uint64_t k = 0; k < UTF8_MAX_CONTINUATION && cut > 0 && is_continuation(name[cut]); k++)
    cut--;
  return cut;
}

struct walker {
  std::vector<uint8_t>& out;
  uint64_t next_id = base::INDEX_FIRST_ID;

  bool full() const { return out.size() / base::INDEX_RECORD_BYTES >= INDEX_MAX_RECORDS; }

  // The new record's id, 0 when the index is full.
  uint64_t add(uint64_t parent, std::string_view name, const struct stat& st) {
    if (full()) return 0;
    uint8_t r[base::INDEX_RECORD_BYTES] = {};
    const uint64_t id = next_id++;
    put_u64(r + base::INDEX_ID_OFFSET, id);
    put_u64(r + base::INDEX_PARENT_OFFSET, parent);
    put_u64(r + base::INDEX_SIZE_OFFSET, static_cast<uint64_t>(st.st_size));
    r[base::INDEX_KIND_OFFSET] =
        S_ISDIR(st.st_mode) ? base::INDEX_KIND_DIRECTORY : base::INDEX_KIND_OTHER;
    memcpy(r + base::INDEX_NAME_OFFSET, name.data(), name_length(name));
    out.insert(out.end(), r, r + sizeof r);
    return id;
  }

  void walk(int dir, uint64_t parent, uint64_t depth) {
    for (const std::string& name : sorted_names(dir)) {
      struct stat st {};
      if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const uint64_t id = add(parent, name, st);
      if (id == 0) return;
      if (!S_ISDIR(st.st_mode) || depth + 1 >= INDEX_MAX_DEPTH) continue;
      const int child = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) continue;
      walk(child, id, depth + 1);
      close(child);
    }
  }

  // In byte order (std::string compares as unsigned bytes). The names come straight from the
  // folder's descriptor, which is the walk's own and fresh, so it reads from the start: a start
  // of the launcher walks a home of a few dozen folders, and a directory stream costs a buffer
  // and four more calls for each of them.
  static std::vector<std::string> sorted_names(int dir) {
    std::vector<std::string> names;
    alignas(dirent64) char batch[INDEX_LISTING_BATCH_BYTES];
    for (ssize_t n; (n = getdents64(dir, batch, sizeof batch)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(batch + at);
        at += e->d_reclen;
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The folders of a root path, "." and empty ones dropped and ".." going up, never above "/" (as
// the root's own resolution treats them).
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  return parts;
}

// Field i (from 0) of a passwd line.
std::string_view field(std::string_view line, int i) {
  for (; i > 0; i--) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    line.remove_prefix(colon + 1);
  }
  return line.substr(0, line.find(':'));
}

// The session user's home from the root's "/etc/passwd"; empty when the user has no line.
std::string home_folder() {
  const int64_t fd = root_open("/etc/passwd", O_RDONLY, 0);
  if (fd < 0) return {};
  std::string text(INDEX_PASSWD_MAX_BYTES, '\0');
  size_t got = 0;
  for (ssize_t n;
       got < text.size() && (n = read(static_cast<int>(fd), &text[got], text.size() - got)) > 0;) {
    got += static_cast<size_t>(n);
  }
  close(static_cast<int>(fd));
  text.resize(got);
  const std::string uid = std::to_string(session_uid());
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (field(line, 2) == uid) return std::string(field(line, 5));
  }
  return {};
}

std::string folder_path() {
  switch (state.source) {
    case FROM_HOME: return home_folder();
    case FROM_PATH: return state.path;
    case FROM_NONE: break;
  }
  return {};
}

void walk_folder(const std::string& path, std::vector<uint8_t>& out) {
  const std::vector<std::string> parts = components(path);
  std::string normal;
  for (const std::string& p : parts) normal += "/" + p;
  if (normal.empty()) normal.push_back('/');
  const int64_t fd = root_open(normal.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) {
    log("index %s: cannot open it: %lld", log_text(normal.c_str()).c_str(),
        static_cast<long long>(fd));
    return;
  }
  walker w{out};
  uint64_t parent = base::INDEX_ROOT_PARENT;
  std::string ancestor;
  for (const std::string& p : parts) {
    ancestor += "/" + p;
    struct stat st {};
    root_stat(ancestor.c_str(), &st);
    st.st_mode = S_IFDIR;  // what the walk opened is a folder, whatever a link on the way says
    parent = w.add(parent, p, st);
  }
  w.walk(static_cast<int>(fd), parent, 0);
  close(static_cast<int>(fd));
  log("index %s: %llu records", log_text(normal.c_str()).c_str(),
      static_cast<unsigned long long>(out.size() / base::INDEX_RECORD_BYTES));
}

uint64_t record_count() { return state.records.size() / base::INDEX_RECORD_BYTES; }

void ensure_walked() {
  if (!state.walked) file_index_walk();
}

int64_t prepare_call(const call_args& c) {
  const uint64_t sub = c.a[0];
  switch (sub) {
    case base::INDEX_SUB_WALK: return static_cast<int64_t>(file_index_walk());
    case base::INDEX_SUB_READY: return 0;
    default: return -EINVAL;
  }
}

int64_t fetch_call(const call_args& c) {
  auto* cursor = reinterpret_cast<uint64_t*>(c.a[0]);
  auto* buffer = reinterpret_cast<uint8_t*>(c.a[1]);
  const uint64_t count = c.a[2];
  if (!cursor || !buffer) return -EFAULT;
  ensure_walked();
  const uint64_t at = *cursor;
  const uint64_t total = record_count();
  if (at >= total) return 0;
  const uint64_t n = std::min({count, base::INDEX_BATCH_MAX, total - at});
  memcpy(buffer, &state.records[at * base::INDEX_RECORD_BYTES], n * base::INDEX_RECORD_BYTES);
  *cursor = at + n;
  return static_cast<int64_t>(n);
}

}  // namespace

void file_index_set_folder(const char* path) {
  state.source = FROM_PATH;
  state.path = path;
  state.walked = false;
}

void file_index_set_none() {
  state.source = FROM_NONE;
  state.walked = false;
}

uint64_t file_index_walk() {
  state.records.clear();
  state.walked = true;
  const std::string path = folder_path();
  if (!path.empty()) walk_folder(path, state.records);
  return record_count();
}

void file_index_reset() { state = index_state{}; }

void install_file_index_service() {
  register_call(base::CALL_INDEX_PREPARE, prepare_call);
  register_call(base::CALL_INDEX_FETCH, fetch_call);
}

}  // namespace host

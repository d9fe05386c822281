// The system root: the folder that stands for the host's "/". Every path the program passes is
// resolved inside it (openat2 with RESOLVE_IN_ROOT), so neither ".." nor a symbolic link leaves it.
#pragma once

#include <cstdint>

namespace host {

// Opens dir as the root; false when it is not a folder that can be opened.
bool root_set(const char* dir);
// The root folder's descriptor, or -1 before root_set.
int root_fd();
// The real path of the root as given to root_set.
const char* root_path();

// open inside the root: a descriptor, or a negated error number.
int64_t root_open(const char* path, uint64_t flags, uint64_t mode);
// stat inside the root into a 144-byte record: 0 or a negated error number.
int64_t root_stat(const char* path, void* record);
// rename and unlink inside the root: the folders are resolved there, the last names are taken
// as they are (a link is renamed or removed, never followed). 0 or a negated error number.
int64_t root_rename(const char* from, const char* to);
int64_t root_unlink(const char* path);

}  // namespace host

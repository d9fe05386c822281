// The file index (calls 1809 and 1807): the entries of one folder of the system root, after that
// folder's ancestors as directory records, so that a path rebuilt from the parent ids is a full
// path of the root ("/users/anna/Documents/notes.txt"). Depth first, names in byte order;
// symbolic links are listed, never followed, and nothing outside the folder is read. The folder is
// the session user's home (the sixth field of the user's line in the root's "/etc/passwd") unless
// another one, or none, was set. The walk happens on 1809 sub 2, or on the first 1807.
#pragma once

#include <cstdint>

namespace host {

// A home of a million files is cut here rather than held by the host; the launcher keeps only
// its first 4,200 records anyway.
constexpr uint64_t INDEX_MAX_RECORDS = 100000;
// Each level holds one descriptor open while its children are walked; the launcher rebuilds
// paths of at most 24 levels. Folders deeper down are listed, not entered.
constexpr uint64_t INDEX_MAX_DEPTH = 64;
// The part of "/etc/passwd" read for the home folder: far more than a desktop's few users need.
constexpr uint64_t INDEX_PASSWD_MAX_BYTES = 65536;

// The folder to index, a path of the root; the next walk uses it.
void file_index_set_folder(const char* path);
// An empty index.
void file_index_set_none();
// Walks the folder now: the record count.
uint64_t file_index_walk();
// Back to the home folder, nothing walked.
void file_index_reset();

}  // namespace host

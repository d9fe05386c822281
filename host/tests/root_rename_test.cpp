// Renaming, removing and syncing through the gate: paths stay inside the root whatever ".." or a
// link says, and the last name is taken as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file.h"
#include "base/linux_calls.h"
#include "host/gate.h"
#include "host/test_root.h"

namespace {

// Enters the host's side of the gate directly, without a trap. A call with one path leaves b null,
// which goes in as 0.
int64_t call(uint64_t nr, const char* a, const char* b = nullptr) {
  return host::host_entry(nr, reinterpret_cast<uint64_t>(a), reinterpret_cast<uint64_t>(b), 0, 0, 0,
                          0);
}

// The cases share one root and depend on their order: the first rename uses up a.new, so the same
// call then finds nothing, and the link goes last because earlier cases pass through it.
TEST(RootRename, RenamesAndRemovesOnlyInsideTheRoot) {
  host::test_root root;
  // A folder beside the root that ".." and an absolute link would reach on the real file system.
  const std::string outside = root.dir() + "-outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside + "/x") << "outside";
  root.write("/etc/a.new", "new");
  root.write("/etc/a", "old");
  // The link's target is an absolute path on the real file system. Through the gate it is looked
  // up below the root, where no such folder exists, hence the ENOENT for /etc/out/x.
  std::filesystem::create_directory_symlink(outside, root.real("/etc/out"));
  struct {
    const char* name;
    uint64_t nr;
    const char* from;
    const char* to;
    int64_t answer;
  } cases[] = {
      {"Rename", base::NR_RENAME, "/etc/a.new", "/etc/a", 0},
      {"RenameMissing", base::NR_RENAME, "/etc/a.new", "/etc/a", -ENOENT},
      {"DotDotStaysInside", base::NR_RENAME, "/../../x", "/etc/b", -ENOENT},
      {"LinkFolderStaysInside", base::NR_RENAME, "/etc/out/x", "/etc/b", -ENOENT},
      {"NoName", base::NR_RENAME, "/etc/", "/etc/b", -EINVAL},
      {"DotDotName", base::NR_UNLINK, "/etc/..", nullptr, -EINVAL},
      {"UnlinkThroughALink", base::NR_UNLINK, "/etc/out/x", nullptr, -ENOENT},
      {"UnlinkAFolder", base::NR_UNLINK, "/etc", nullptr, -EISDIR},
      {"UnlinkTheLinkItself", base::NR_UNLINK, "/etc/out", nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.nr, c.from, c.to), c.answer) << c.name;
  EXPECT_EQ(root.read("/etc/a"), "new");
  EXPECT_FALSE(std::filesystem::exists(root.real("/etc/a.new")));
  EXPECT_FALSE(std::filesystem::is_symlink(root.real("/etc/out")));
  // The helper, unlike the gate, follows ".." out of the root, which is how the test sees that the
  // file beside it was neither moved nor removed.
  EXPECT_EQ(root.read("/../" + std::filesystem::path(outside).filename().string() + "/x"),
            "outside");
  // This folder lies beside the root, so the test removes it itself.
  std::filesystem::remove_all(outside);
}

TEST(RootRename, TheFileLayerSyncsFilesAndFolders) {
  host::test_root root;
  root.write("/etc/a", "x");
  for (uint64_t flags : {base::OPEN_READ, base::OPEN_DIRECTORY}) {
    const int64_t fd = base::file_open(flags == base::OPEN_READ ? "/etc/a" : "/etc", flags);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(base::file_sync(fd), 0);
    base::file_close(fd);
  }
  // No such descriptor is open. The file layer answers a plain -1 here, where the gate calls above
  // give the negative errno.
  EXPECT_EQ(base::file_sync(9999), -1);
  EXPECT_EQ(base::file_rename("/etc/a", "/etc/b"), 0);
  EXPECT_EQ(base::file_unlink("/etc/b"), 0);
  EXPECT_EQ(base::file_unlink("/etc/b"), -1);
}

}  // namespace

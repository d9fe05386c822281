// Starting an app over the emulated host with spawning off: the program and argument vector the
// host records for each network-view mode and user, the box a refused start shows, and what a
// start changes in the launcher.
#include "launcher/launcher_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/file_index.h"
#include "host/open_file.h"
#include "host/session.h"
#include "host/spawn.h"
#include "host/tests/host_fixture.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_state.h"
#include "launcher/tests/launcher_fixture.h"
#include "launcher/users.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"

namespace {

using strings = std::vector<std::string>;

// Installs three bundles that differ in their network mode and keeps spawning off, so a start
// leaves a record to compare instead of a running program.
class LauncherStart : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    launcher::launcher_state_reset();
    // A dialog left open by an earlier test would otherwise fail the checks that no box is shown.
    tarn::form_context_forget_for_tests();
    // Only uids 0 and 1000 have a line; the case with uid 1001 relies on being absent here.
    write_file("/etc/passwd", "root:x:0:0::/root:/bin/sh\nanna:x:1000:1000::/users/anna:/bin/sh\n", false);
    for (const char* bundle : {"files", "installer", "mail"}) {
      write_file(std::string("/apps/") + bundle + ".kpa/start", "", true);
    }
    // Files asks for the real network, Mail for the faked one and Installer names no mode, so the
    // cases can tell a mode from the INFO file from one in the user's file.
    write_file("/apps/files.kpa/INFO", "name=Files\nnet=real\n", false);
    write_file("/apps/installer.kpa/INFO", "name=Installer\n", false);
    write_file("/apps/mail.kpa/INFO", "name=Mail\nnet=faked\n", false);
    write_file("/bin/netview", "", true);
    write_file("/bin/elevate", "", true);
    host::spawn_set_enabled(false);
    // The scan reads what was written above, so it comes after the files.
    ASSERT_EQ(launcher::appdir_scan("/apps", false), 3u);
    // A successful start hides the launcher, which shows only if it was visible before.
    launcher::state().visible = 1;
  }
  void TearDown() override {
    tarn::form_context_forget_for_tests();
    launcher::launcher_state_reset();
    HostTest::TearDown();
  }

  // The position of the app with that title.
  static uint64_t app(const char* title) {
    // Looked up by title because the position depends on the order of the scan.
    for (uint64_t i = 0; i < launcher::appdir_count(); i++) {
      if (std::string(launcher::appdir_title(i)) == title) return i;
    }
    ADD_FAILURE() << "no app " << title;
    return 0;
  }

  // The load must report more than 0 even for uid 1001, who has no passwd line. As a helper's
  // assertion, a failure here does not stop the calling test.
  void log_in(uint64_t uid) {
    host::session_set_uid(uid);
    ASSERT_GT(launcher::users_load_passwd(), 0);
  }
};

// Covers the precedence of the rules: the user's file beats the bundle's INFO, a network wrapper
// replaces elevation, and elevation applies to the installer only when the user is not root.
TEST_F(LauncherStart, TheHostStartsWhatTheModeAndUserSay) {
  struct {
    const char* name;
    uint64_t uid;
    const char* user_file;  // anna's network-view file, "" for none
    const char* title;
    const char* path;
    // The last argument is the app's own start program in every case, even when path is a wrapper;
    // the expected trace line below is built from it.
    strings args;
    bool elevated;
    const char* trace;  // the netview line, "" for none
  } cases[] = {
      {"RealAsRoot", 0, "", "Files", "/apps/files.kpa/start", {"/apps/files.kpa/start"}, false, ""},
      {"RealAsAnna", 1000, "", "Files", "/apps/files.kpa/start", {"/apps/files.kpa/start"}, false, ""},
      {"InstallerAsAnnaIsElevated", 1000, "", "Installer", "/bin/elevate",
       {"/bin/elevate", "/apps/installer.kpa/start"}, true, ""},
      {"InstallerAsRootIsNot", 0, "", "Installer", "/apps/installer.kpa/start",
       {"/apps/installer.kpa/start"}, false, ""},
      {"FakedFromTheInfo", 1000, "", "Mail", "/bin/netview",
       {"/bin/netview", "faked", "/apps/mail.kpa/start"}, false, "launcher: netview faked\n"},
      {"TheUsersFileWins", 1000, "Files none\n", "Files", "/bin/netview",
       {"/bin/netview", "none", "/apps/files.kpa/start"}, false, "launcher: netview none\n"},
      {"TheWrapperIsNotElevated", 1000, "Installer filtered\n", "Installer", "/bin/netview",
       {"/bin/netview", "filtered", "/apps/installer.kpa/start"}, false, "launcher: netview filtered\n"},
      // Without a passwd line the name is empty: no user's file is read.
      {"UnknownUserReadsNoFile", 1001, "Files none\n", "Files", "/apps/files.kpa/start",
       {"/apps/files.kpa/start"}, false, ""},
  };
  for (const auto& c : cases) {
    host::spawn_reset();
    // Switched off again after the reset, so that no case depends on what the reset leaves set.
    host::spawn_set_enabled(false);
    // Clears the recents of the case before, without which recent_count could not be 1 each time.
    // It also clears visible and trace_on, hence the two lines that follow.
    launcher::launcher_state_reset();
    launcher::state().visible = 1;
    launcher::state().trace_on = 1;
    // Written in every case, even with empty text, so that a mode from an earlier case does not
    // carry over into the next.
    write_file("/users/anna/config/netview", c.user_file, false);
    // With an empty user name, a path put together from it would come down to
    // /users/config/netview. The file placed there would switch Files to "none" if it were read.
    if (c.uid == 1001) write_file("/users/config/netview", c.user_file, false);
    log_in(c.uid);
    // Created after the login, so it holds only what the start writes and the text can be compared
    // as a whole.
    test::trace_catcher out;
    // The scan in SetUp happened once; app() counts on the app table outliving the state reset
    // above.
    launcher::launcher_start_app(app(c.title));
    // Has to stop the test on failure, because the next line takes element 0.
    ASSERT_EQ(host::spawn_records().size(), 1u) << c.name;
    const host::spawn_record& r = host::spawn_records()[0];
    EXPECT_EQ(r.path, c.path) << c.name;
    EXPECT_EQ(r.args, c.args) << c.name;
    EXPECT_EQ(r.elevated, c.elevated) << c.name;
    // The trace names the app rather than the wrapper: Mail runs through /bin/netview but is
    // logged as /apps/mail.kpa/start. The pid comes from the record because it isn't known
    // beforehand.
    const std::string started = "launcher: start " + c.args.back() + " pid=" + std::to_string(r.pid) + "\n";
    EXPECT_EQ(out.text(), std::string(c.trace) + started + "launcher: zugemacht\n") << c.name;
    EXPECT_EQ(launcher::state().recent_count, 1u) << c.name;
    EXPECT_EQ(launcher::state().recents[0], app(c.title)) << c.name;
    EXPECT_EQ(launcher::state().visible, 0) << c.name;
    EXPECT_FALSE(tarn::form_ctx().dialog.open) << c.name;
  }
}

// A refused start shows the one-button box, keeps the window and records no recent; -38 sends
// the start on to the older call, which starts the app.
TEST_F(LauncherStart, ARefusedStartShowsItsBox) {
  struct {
    const char* name;
    // The positive error number. The launcher gets it negated, so 11 shows up in the trace as
    // pid=-11.
    uint64_t error;
    const char* title;  // nullptr: started after all
    const char* text;
  } cases[] = {
      {"TryAgain", 11, "launcher.full.title", "launcher.full.text"},
      {"NoMemory", 12, "launcher.full.title", "launcher.full.text"},
      {"NoSuchFile", 2, "launcher.fail.title", "launcher.fail.text"},
      {"NotPermitted", 1, "launcher.fail.title", "launcher.fail.text"},
      {"OlderCall", 38, nullptr, nullptr},
  };
  log_in(1000);
  for (const auto& c : cases) {
    host::spawn_reset();
    host::spawn_set_enabled(false);
    // The box of a refused case stays open, and "OlderCall", which comes after four of them, would
    // find it.
    tarn::form_context_forget_for_tests();
    launcher::launcher_state_reset();
    launcher::state().visible = 1;
    launcher::state().trace_on = 1;
    // Set after spawn_reset and meant for the next spawn alone, so in "OlderCall" the second
    // attempt goes through and leaves the single record.
    host::spawn_fail_next(c.error);
    test::trace_catcher out;
    launcher::launcher_start_app(app("Files"));
    const tarn::form_dialog& box = tarn::form_ctx().dialog;
    if (c.title == nullptr) {
      ASSERT_EQ(host::spawn_records().size(), 1u) << c.name;
      EXPECT_EQ(host::spawn_records()[0].args, strings{"/apps/files.kpa/start"}) << c.name;
      EXPECT_FALSE(box.open) << c.name;
      EXPECT_EQ(launcher::state().visible, 0) << c.name;
      continue;
    }
    EXPECT_TRUE(host::spawn_records().empty()) << c.name;
    // Comparing the whole text also shows that no closing line was written.
    EXPECT_EQ(out.text(), "launcher: start refused pid=-" + std::to_string(c.error) + "\n") << c.name;
    ASSERT_TRUE(box.open) << c.name;
    EXPECT_EQ(box.kind, tarn::DIALOG_MESSAGE) << c.name;
    // The expected strings are bare text keys; this fixture loads no locale itself.
    EXPECT_STREQ(box.title, c.title) << c.name;
    EXPECT_STREQ(box.text, c.text) << c.name;
    EXPECT_STREQ(box.first_button, "power.btn.ok") << c.name;
    EXPECT_EQ(box.second_button, nullptr) << c.name;
    EXPECT_EQ(launcher::state().visible, 1) << c.name;
    EXPECT_EQ(launcher::state().closed, 0) << c.name;
    EXPECT_EQ(launcher::state().recent_count, 0u) << c.name;
  }
}

// A file row asks the host to open the file's full path in the root with a zeroed record; the
// window stays shown and nothing is started.
TEST_F(LauncherStart, AFileRowOpensItsPath) {
  write_file("/users/anna/Documents/recipes/pancakes.txt", "eggs\n", false);
  write_file("/users/anna/notes.txt", "", false);
  // The folder is chosen before the load, and the files are written before both, so that the index
  // finds them.
  host::file_index_set_folder("/users/anna");
  ASSERT_GT(launcher::fileindex_load(), 0u);
  // Room for two although one is expected: a wrong second match then shows as a count of 2 instead
  // of being cut off.
  uint64_t found[2];
  ASSERT_EQ(launcher::fileindex_search("pancakes", found, 2), 1u);
  launcher::launcher_state& s = launcher::state();
  s.trace_on = 1;
  // Rows run through the app hits first and then the file hits. With one app hit, row 1 is
  // file_hits[1 - 1], and row_count must cover both or the row would be ignored.
  s.app_hits[0] = app("Mail");
  s.app_hit_count = 1;
  s.file_hits[0] = found[0];
  s.row_count = 2;
  test::trace_catcher out;
  launcher::launcher_open_row(1);
  ASSERT_EQ(host::open_file_records().size(), 1u);
  const host::open_record& r = host::open_file_records()[0];
  EXPECT_EQ(r.path, "/users/anna/Documents/recipes/pancakes.txt");
  // Built with an explicit length, because a string made from the pointer alone would end at the
  // first zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.record), sizeof r.record),
            std::string(sizeof r.record, '\0'));
  EXPECT_EQ(out.text(), "launcher: oeffne datei [/users/anna/Documents/recipes/pancakes.txt] pid=" +
                            std::to_string(r.pid) + "\n");
  EXPECT_STREQ(s.path_buffer, "/users/anna/Documents/recipes/pancakes.txt");
  EXPECT_TRUE(host::spawn_records().empty());
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.closed, 0);
}

// Rows past the count, as row 0 of an empty list after Enter, start and open nothing.
TEST_F(LauncherStart, RowsPastTheCountDoNothing) {
  launcher::launcher_state& s = launcher::state();
  s.app_hits[0] = app("Files");
  s.app_hit_count = 1;
  for (uint64_t rows : {0, 1}) {
    s.row_count = rows;
    launcher::launcher_open_row(rows);
    launcher::launcher_open_row(rows + 5);
  }
  EXPECT_TRUE(host::spawn_records().empty());
  EXPECT_TRUE(host::open_file_records().empty());
  EXPECT_EQ(s.visible, 1);
}

}  // namespace

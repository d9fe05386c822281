// Journey: a search as a screen reader follows it. An accessibility consumer listens from the
// start; the user types a query, moves the selection down and back up, and opens the power menu
// through the host's action on the power button. After each step the upload names the field by
// the query, gives the result table's selected row, and shows every button and tile where the
// layout trace puts it.
#include <string>
#include <vector>

#include "gallery.h"
#include "launcher/tests/launcher_a11y_tree.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using namespace a11y_test;

// Long enough for the pump's next publication after a step: it uploads every fourth turn.
constexpr const char* UPLOAD_WAIT = "wait 1100\n";
constexpr uint64_t FIELD_ID = 1, LIST_ID = 2, POWER_ID = 4;
constexpr int64_t NO_LIST = -1;

struct step {
  const char* name;
  const char* input;
  const char* query;  // what the field holds after it
  int64_t selected;   // the result table's selected row; NO_LIST in the home view
};

const step STEPS[] = {
    {"home", "", "", NO_LIST},
    {"query", "type fi\n", "fi", 0},
    {"first-down", "key down\n", "fi", 1},
    {"second-down", "key down\n", "fi", 2},
    {"up", "key up\n", "fi", 1},
};

class JourneyA11y : public test::launcher_run {
 protected:
  std::string dump_path(const std::string& name) const { return root + "." + name + ".a11y"; }

  // Every step, its upload dumped after a mark; then the action on power_id when it is not 0.
  std::string script(uint64_t power_id, const std::string& shot) const {
    std::string s = "consumer on\nwait 300\n";
    for (const step& st : STEPS) {
      s += std::string(st.input) + UPLOAD_WAIT + "mark " + st.name + "\ndump-a11y " + dump_path(st.name) + "\n";
    }
    if (power_id) s += "act " + std::to_string(power_id) + "\nwait 300\nmark power\nshot " + shot + "\n";
    return s + test::CLOSE_AND_END;
  }
};

TEST_F(JourneyA11y, QueryAndSelectionFollowedByTheConsumerPowerMenuByAction) {
  const std::string shot = root + ".png";
  // A consumer reads the upload before it acts; the script cannot, so a first run of the same
  // steps stands in for the reading and gives the power button's id in the last view.
  const test::run_result first = run(script(0, shot), "");
  ASSERT_TRUE(exited(first, 0)) << first.log;
  const step& last = STEPS[std::size(STEPS) - 1];
  const uint64_t power =
      uploaded_id(first, read_tree(dump_path(last.name)), POWER_ID, first.find("host: mark " + std::string(last.name)));
  ASSERT_NE(power, 0u) << first.log;

  const test::run_result r = run(script(power, shot), "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  for (const step& st : STEPS) {
    SCOPED_TRACE(st.name);
    const size_t mark = r.find("host: mark " + std::string(st.name));
    ASSERT_NE(mark, std::string::npos) << r.log;
    const a11y_tree tree = read_tree(dump_path(st.name));
    const std::string text = test::slurp(dump_path(st.name));
    EXPECT_TRUE(tree.strays.empty()) << text;
    const std::vector<traced> layout = last_layout(r, mark);
    ASSERT_FALSE(layout.empty()) << r.log;
    bool list_seen = false;
    for (const traced& c : layout) {
      const record* rec = record_at(tree, c.b);
      if (!rec) {
        ADD_FAILURE() << "no single record at " << box_text(c.b) << " (id " << c.id << ")\n" << text;
        continue;
      }
      if (c.id == FIELD_ID) {
        EXPECT_EQ(rec->role, "text") << rec->line;
        EXPECT_EQ(rec->name, st.query) << rec->line;
        EXPECT_EQ(rec->flags, "enabled,focusable,focused") << rec->line;
      } else if (c.id == LIST_ID) {
        list_seen = true;
        // Two columns make the result list a table.
        EXPECT_EQ(rec->role, "table") << rec->line;
        EXPECT_EQ(static_cast<int64_t>(rec->value), st.selected) << rec->line;
        EXPECT_EQ(rec->name, "") << rec->line;
      } else {
        // The view's buttons and the pinned tiles and recommended rows: pressable, named.
        EXPECT_EQ(rec->role, "button") << rec->line;
        EXPECT_FALSE(rec->name.empty()) << rec->line;
        if (!c.title.empty()) {
          EXPECT_EQ(rec->name, c.title) << rec->line;
        }
      }
    }
    EXPECT_EQ(list_seen, st.selected != NO_LIST) << r.log;
    std::filesystem::remove(dump_path(st.name));
  }

  // The action reaches the launcher as a press of the power button: its menu opens over the
  // window, which stays shown.
  const size_t before_act = r.find("host: mark " + std::string(last.name));
  EXPECT_TRUE(in_order(r, {"host: mark " + std::string(last.name), "launcher: energie auf", "host: mark power"}));
  EXPECT_EQ(r.find("launcher: zugemacht", before_act), std::string::npos) << r.log;
  journey::gallery_keep(shot, "a11y-power-menu",
                        "The power menu opened by the accessibility action on the power button, after a query and a moved selection");
  std::filesystem::remove(shot);
}

}  // namespace

// The scene nodes' accessibility records as the host receives them, and the host's actions on
// them: a small form of a password field, a field, two labels, buttons, a check box, lists, tabs,
// a separator and nodes that are not exported, published through the widget library to the
// emulated host and read back from its last upload.
#include <cstring>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "gadra/a11y.h"
#include "gadra/widgets.h"
#include "host/a11y.h"
#include "host/settings.h"
#include "step_fixture.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_instance.h"

namespace {

using namespace tarn;
using form_test::virtual_time;

// Flags by name, as the records carry them.
constexpr uint8_t EN = base::A11Y_FLAG_ENABLED, FOC = base::A11Y_FLAG_FOCUSABLE,
                  FOCUSED = base::A11Y_FLAG_FOCUSED, SEL = base::A11Y_FLAG_SELECTED,
                  PW = base::A11Y_FLAG_PASSWORD;

// These are user ids, not the ids of the upload, which come from a node's index: OK_ID is 3, but
// its button sits at index 5 and is uploaded as 0x8005.
constexpr uint32_t PASSWORD_ID = 1, FIELD_ID = 7, OK_ID = 3, OFF_ID = 8, CHECK_ID = 11,
                   LIST_ID = 2, TABLE_ID = 9, TAB_ID = 10, DROP_ID = 12;
constexpr uint32_t ICON_ID = 4, TILE_ID = 100;
constexpr uint64_t ICON_POWER = 0xE8AC;
// An icon button's text is not drawn, but names it.
constexpr const char* ICON_TEXT = "power.item";
constexpr const char* TILE_TEXT = "Text editor";
constexpr const char* TYPED_SECRET = "hunter2";
constexpr const char* FIELD_TEXT = "hello";
// 50 bytes: the name keeps the first 39.
constexpr const char* LONG_LABEL = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
// The exported name stops before the newline, so this label is expected as "first".
constexpr const char* LF_LABEL = "first\nsecond";
// Five rows give valid selections 0 to 4; the list value test uses 5 as the first index past the
// end.
constexpr const char* FIVE_ROWS = "a\nb\nc\nd\ne\n";
constexpr const char* TWO_COLUMNS = "a\tb\nc\td\n";

// One record of the upload, read field by field.
struct record {
  uint8_t role = 0, flags = 0, window = 0, owner = 0;
  uint64_t pad = 0, id = 0, x = 0, y = 0, w = 0, h = 0, value = 0;
  std::string name, desc;
};

// Byte i goes to bits 8 * i and up, so the bytes 05 80 read as 0x8005. n may be at most 8: a ninth
// byte would shift by the full width of the result.
uint64_t read_le(const uint8_t* at, uint64_t n) {
  uint64_t v = 0;
  for (uint64_t i = 0; i < n; i++) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  return v;
}

// The text ends at the first zero byte or after n bytes, so a field with no terminator is still
// read within its bounds.
std::string field_text(const uint8_t* at, uint64_t n) {
  return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), n));
}

// The box is four 2-byte numbers in a row, in the order x, y, w, h. r must point at a full record,
// since each field is read at its fixed offset without a length check.
record decode(const uint8_t* r) {
  record out;
  out.role = r[base::A11Y_ROLE_OFFSET];
  out.flags = r[base::A11Y_FLAGS_OFFSET];
  out.window = r[base::A11Y_WINDOW_OFFSET];
  out.owner = r[base::A11Y_OWNER_OFFSET];
  out.pad = read_le(r + base::A11Y_PAD_OFFSET, base::A11Y_PAD_BYTES);
  out.id = read_le(r + base::A11Y_ID_OFFSET, 2);
  out.x = read_le(r + base::A11Y_BOX_OFFSET, 2);
  out.y = read_le(r + base::A11Y_BOX_OFFSET + 2, 2);
  out.w = read_le(r + base::A11Y_BOX_OFFSET + 4, 2);
  out.h = read_le(r + base::A11Y_BOX_OFFSET + 6, 2);
  out.value = read_le(r + base::A11Y_VALUE_OFFSET, 8);
  out.name = field_text(r + base::A11Y_NAME_OFFSET, base::A11Y_NAME_BYTES);
  out.desc = field_text(r + base::A11Y_DESC_OFFSET, base::A11Y_DESC_BYTES);
  return out;
}

// Records lie back to back, A11Y_RECORD_BYTES each. The result owns its strings, so it stays valid
// when a later publish replaces the host's last upload.
std::vector<record> uploaded() {
  const host::a11y_upload& u = host::a11y_last_upload();
  std::vector<record> out;
  for (uint64_t i = 0; i < u.records; i++) out.push_back(decode(&u.bytes[i * base::A11Y_RECORD_BYTES]));
  return out;
}

// The node records of the upload, in upload order.
std::vector<record> node_records() {
  // Smaller ids belong to the window record and the widget library's own widgets, so this filter
  // leaves the scene's nodes.
  std::vector<record> out;
  for (const record& r : uploaded())
    if (r.id >= FA11Y_ID_FIRST) out.push_back(r);
  return out;
}

// The pointer leads into the caller's vector, so the vector must be kept in a variable while the
// result is used; passing node_records() directly would leave it dangling.
const record* find(const std::vector<record>& records, uint64_t id) {
  for (const record& r : records)
    if (r.id == id) return &r;
  return nullptr;
}

void paint_nothing(uint64_t, int64_t, int64_t, int64_t, int64_t, uint64_t, const form_paint_hook*) {}
const form_paint_hook no_paint{paint_nothing};

// A test starts the form, changes its state, publishes once and then reads the host's last upload.
// State changed after publish() is not in that upload until the next one.
class FormA11y : public form_test::StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    host::settings_set_a11y_consumer(true);
    // The build runs again on form_rebuild, and build_form then stores the new node indexes in
    // this fixture. Derived fixtures replace fn after this SetUp to get another scene.
    build.fn = [this] { build_form(); };
  }
  void TearDown() override {
    // Some tests raise the instance count to 2, so it is put back before the host they share is
    // taken down.
    inst_set_count_for_tests(0);
    StepHost::TearDown();
  }

  // Node indexes are those of this build order: the button with id 3 lands at index 5.
  void build_form() {
    // The root has index 0, the password field 1, the field 2 and the labels 3 and 4, which gives
    // the OK button 5. A node added before the button breaks the tests that write 0x8005 or 0x8000
    // + 3 as plain numbers.
    const uint64_t parent = form_content_root();
    form_add_field(parent, PASSWORD_ID, 200, nullptr);
    form_add_field(parent, FIELD_ID, 200, FIELD_TEXT);
    // The labels get no user id, so form_find_node cannot reach them and their indexes are kept.
    long_label = form_add_label(parent, LONG_LABEL);
    lf_label = form_add_label(parent, LF_LABEL);
    form_add_button(parent, "OK", OK_ID);
    form_add_button(parent, "Off", OFF_ID);
    control(NODE_CHECK, CHECK_ID, "Wrap", 80, 28);
    list_add_text_list(parent, LIST_ID, 200, 100, 1, FIVE_ROWS);
    list_add_text_list(parent, TABLE_ID, 200, 60, 2, TWO_COLUMNS);
    // User id 0 means none. This tab must stay out of the upload, while the tab with TAB_ID below
    // must be in it.
    untagged_tab = control(NODE_TAB, 0, "Loose", 60, 28);
    control(NODE_TAB, TAB_ID, "Tab", 60, 28);
    separator = form_add_separator(parent);
    control(NODE_DROP_DOWN, DROP_ID, "Pick", 80, 28);
    // In spite of its name, a NODE_LABEL control is not exported as a label, even with user id 40;
    // real labels come from form_add_label.
    canvas_like = control(NODE_LABEL, 40, "caption", 80, 20);
    form_add_icon_button(parent, ICON_POWER, ICON_TEXT, ICON_ID);
    form_add_tile(parent, TILE_ID, TILE_TEXT, 96, 96, 0, &no_paint);
    // What the test sets on the nodes of each build.
    form_ctx().fields.password[form_field_slot(PASSWORD_ID)] = 1;
    // Disabling takes away the focusable flag along with the enabled one, so this button is
    // expected with flags 0.
    node_set_disabled(scene_node_of(tree(), form_find_node(OFF_ID)), 1);
    // A checked tab shows up twice in its record: as the selected flag and as value 1.
    node_set_checked(scene_node_of(tree(), form_find_node(TAB_ID)), 1);
  }

  // Opens the window, runs its first step and sets the password field's text.
  void start_form() {
    // The field must exist before its text can be set, so the window is opened and the scene built
    // first.
    start();
    form_field_set_text(PASSWORD_ID, TYPED_SECRET);
  }

  // One pump turn's publication, with activity: the consumer is asked on the first.
  static void publish() { gadra::a11y_tick(true); }

  // Holds for instance 0. With several instances each one takes 256 ids, so index 5 of instance 1
  // would be 0x8000 + 256 + 5.
  static uint64_t id_of_node(uint64_t node) { return FA11Y_ID_FIRST + node; }
  static uint64_t id_of_user(uint64_t user) { return id_of_node(form_find_node(user)); }

  uint64_t long_label = 0, lf_label = 0, untagged_tab = 0, separator = 0, canvas_like = 0;
};

TEST_F(FormA11y, EachNodeExportsItsRoleFlagsValueAndName) {
  start_form();
  // The selection and the focus are set before publishing, so that one record carries a nonzero
  // row value and exactly one expected row carries the focused flag.
  list_select(LIST_ID, 2);
  form_focus_id(OK_ID);
  publish();
  // Guards the literal 0x8005 in the table below: if the build order changes, the test stops here
  // with the cause instead of failing on a wrong record.
  ASSERT_EQ(form_find_node(OK_ID), 5u) << "the build order puts the button at index 5";
  const std::vector<record> nodes = node_records();
  struct row {
    const char* what;
    uint64_t id;
    uint8_t role, flags;
    uint64_t value;
    std::string name;
  } rows[] = {
      {"password field", id_of_user(PASSWORD_ID), base::A11Y_ROLE_PASSWORD, EN | FOC | PW, 0,
       FA11Y_PASSWORD_NAME},
      {"field", id_of_user(FIELD_ID), base::A11Y_ROLE_TEXT, EN | FOC, 0, FIELD_TEXT},
      {"label of 50 bytes", id_of_node(long_label), base::A11Y_ROLE_LABEL, EN, 0,
       std::string(LONG_LABEL, 39)},
      {"label with a newline", id_of_node(lf_label), base::A11Y_ROLE_LABEL, EN, 0, "first"},
      {"focused button", 0x8005, base::A11Y_ROLE_BUTTON, EN | FOC | FOCUSED, 0, "OK"},
      {"disabled button", id_of_user(OFF_ID), base::A11Y_ROLE_BUTTON, 0, 0, "Off"},
      {"check box, nothing bound", id_of_user(CHECK_ID), base::A11Y_ROLE_CHECKBOX, EN | FOC, 0,
       "Wrap"},
      {"list of 5 rows, row 2 selected", id_of_user(LIST_ID), base::A11Y_ROLE_LIST, EN | FOC, 2,
       ""},
      {"two-column list", id_of_user(TABLE_ID), base::A11Y_ROLE_TABLE, EN | FOC, 0, ""},
      {"checked tab", id_of_user(TAB_ID), base::A11Y_ROLE_TABS, EN | FOC | SEL, 1, "Tab"},
      {"separator", id_of_node(separator), base::A11Y_ROLE_SEPARATOR, EN, 0, ""},
      {"drop-down", id_of_user(DROP_ID), base::A11Y_ROLE_DROPDOWN, EN | FOC, 0, "Pick"},
      {"icon button", id_of_user(ICON_ID), base::A11Y_ROLE_BUTTON, EN | FOC, 0, ICON_TEXT},
      {"tile", id_of_user(TILE_ID), base::A11Y_ROLE_BUTTON, EN | FOC, 0, TILE_TEXT},
  };
  for (const row& r : rows) {
    const record* got = find(nodes, r.id);
    ASSERT_NE(got, nullptr) << r.what;
    EXPECT_EQ(got->role, r.role) << r.what;
    // The whole flag byte is compared, so a flag too many fails as well as a missing one.
    EXPECT_EQ(got->flags, r.flags) << r.what;
    EXPECT_EQ(got->value, r.value) << r.what;
    EXPECT_EQ(got->name, r.name) << r.what;
    EXPECT_EQ(got->desc, "") << r.what << ": no accessible labels are set";
    EXPECT_EQ(got->window, form_window_index()) << r.what;
    EXPECT_EQ(got->owner, form_window_index()) << r.what;
    EXPECT_EQ(got->pad, 0u) << r.what;
  }
  // Every row was found above under its own id, so equal counts prove that no further node was
  // exported. The three lookups below then name the likely intruders.
  EXPECT_EQ(nodes.size(), std::size(rows)) << "nothing else is exported";
  EXPECT_EQ(find(nodes, id_of_node(untagged_tab)), nullptr) << "a tab without id";
  EXPECT_EQ(find(nodes, id_of_node(canvas_like)), nullptr) << "a canvas node";
  EXPECT_EQ(find(nodes, id_of_node(form_content_root())), nullptr) << "a container";
  // Strictly rising ids also rule out a node exported twice.
  for (uint64_t k = 1; k < nodes.size(); k++) {
    EXPECT_LT(nodes[k - 1].id, nodes[k].id) << "tree order";
  }
}

TEST_F(FormA11y, BoxesAreTheNodesLaidOutGeometry) {
  start_form();
  publish();
  for (const record& r : node_records()) {
    // With a single instance, taking off the first node id gives back the node's index.
    const uint64_t node = r.id - FA11Y_ID_FIRST;
    EXPECT_EQ(r.x, form_node_x(node)) << node;
    EXPECT_EQ(r.y, form_node_y(node)) << node;
    EXPECT_EQ(r.w, form_node_w(node)) << node;
    EXPECT_EQ(r.h, form_node_h(node)) << node;
    // Without this, a form that was never laid out would pass the four comparisons above with
    // zeros on both sides.
    EXPECT_GT(r.w, 0u) << node;
  }
}

// start_form has already laid the nodes out once, so the rebuild is what makes them unplaced. Such
// a node keeps its record and gets zeros for its box; it is not left out.
TEST_F(FormA11y, AnUnplacedNodeExportsAZeroBox) {
  start_form();
  // Built afresh but not yet painted, so not laid out.
  form_rebuild();
  publish();
  const std::vector<record> nodes = node_records();
  const record* ok = find(nodes, id_of_user(OK_ID));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(std::vector<uint64_t>({ok->x, ok->y, ok->w, ok->h}), std::vector<uint64_t>(4, 0));
}

// Value 0 stands both for row 0 and for no valid selection. With five rows, 4 is exported as it
// is, while 5 and FORM_NONE become 0.
TEST_F(FormA11y, ListValueIsTheSelectedRowOnlyBelowTheRowCount) {
  start_form();
  struct row {
    uint64_t selected, value;
  } rows[] = {{0, 0}, {2, 2}, {4, 4}, {5, 0}, {FORM_NONE, 0}};
  for (const row& r : rows) {
    // The slot is written directly, so the out-of-range selections reach the export whatever
    // list_select would do with them.
    form_ctx().lists.selected[list_slot_of_id(LIST_ID)] = r.selected;
    publish();
    const std::vector<record> nodes = node_records();
    const record* list = find(nodes, id_of_user(LIST_ID));
    ASSERT_NE(list, nullptr) << r.selected;
    EXPECT_EQ(list->value, r.value) << r.selected;
  }
}

TEST_F(FormA11y, ThePasswordNeverLeavesTheProgram) {
  start_form();
  // Shows that the secret really is in the field; otherwise its absence from the upload would
  // prove nothing.
  ASSERT_STREQ(form_field_text(PASSWORD_ID), TYPED_SECRET);
  form_focus_id(PASSWORD_ID);
  publish();
  const host::a11y_upload& u = host::a11y_last_upload();
  ASSERT_GT(u.records, 0u);
  // Built from the byte range and not from a C string, so the search runs on past the zero bytes
  // that pad each field.
  const std::string bytes(u.bytes.begin(), u.bytes.end());
  // Searching for the first four letters also catches a secret that was cut short on its way into
  // a record.
  EXPECT_EQ(bytes.find("hunt"), std::string::npos);
  EXPECT_NE(bytes.find(FIELD_TEXT), std::string::npos) << "the plain field's text is there";
}

TEST_F(FormA11y, AccessibleLabelsNameAPasswordFieldAndDescribeOtherNodes) {
  start_form();
  form_a11y_labels& l = form_ctx().a11y_labels;
  // ids and texts are parallel arrays, and count tells how many of their entries are in use. On
  // the password field the label takes the place of FA11Y_PASSWORD_NAME; on the button it fills
  // the description, and the name stays the button's own text.
  l.ids[0] = PASSWORD_ID;
  l.texts[0] = "PIN";
  l.ids[1] = OK_ID;
  l.texts[1] = "Saves the form";
  l.count = 2;
  publish();
  const std::vector<record> nodes = node_records();
  const record* pin = find(nodes, id_of_user(PASSWORD_ID));
  const record* ok = find(nodes, id_of_user(OK_ID));
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(pin->name, "PIN");
  EXPECT_EQ(pin->desc, "") << "a password field's label is its name only";
  EXPECT_EQ(ok->name, "OK");
  EXPECT_EQ(ok->desc, "Saves the form");
}

TEST_F(FormA11y, TheHostDecodesEveryRecordUnderTheWindow) {
  start_form();
  publish();
  const host::a11y_upload& u = host::a11y_last_upload();
  const std::string tree_text = host::a11y_tree_text(u.bytes.data(), u.records);
  EXPECT_EQ(tree_text.find("bad="), std::string::npos) << tree_text;
  // The leading newline pins the two-space indent to the start of a line, so the button must stand
  // exactly one level below the window.
  EXPECT_NE(tree_text.find("\n  button id=0x8005 flags=enabled,focusable box="), std::string::npos)
      << tree_text;
  EXPECT_NE(tree_text.find("  password id=0x8001 flags=enabled,focusable,password "),
            std::string::npos)
      << tree_text;
}

TEST_F(FormA11y, AnInstanceWithItsSkipWordSetExportsNothing) {
  start_form();
  form_ctx().a11y_skip = 1;
  publish();
  // The window's record does not come from the form instance, so it remains and shows that an
  // upload took place.
  EXPECT_GT(host::a11y_last_upload().records, 0u) << "the window record";
  EXPECT_TRUE(node_records().empty());
}

// One node of each kind under the root, user id 100 + kind, and the other tree kinds.
class FormA11yRoles : public FormA11y {
 protected:
  // The base SetUp installs its own build function, so it has to run before this one is assigned.
  void SetUp() override {
    FormA11y::SetUp();
    build.fn = [] {
      for (int32_t kind = NODE_BOX; kind <= NODE_GLASS; kind++)
        control(kind, static_cast<uint32_t>(100 + kind), "k", 10, 10);
      list_add_text_list(form_content_root(), 200, 40, 40, 1, FIVE_ROWS);
      // One column as in the list above, but with a header, which is enough to turn the role from
      // list into table.
      list_add(form_content_root(), 201, 40, 40, 1, true, 3, &list_empty_cell);
      form_add_field(form_content_root(), 202, 40, nullptr);
      // These nodes are made in the tree directly, without a node kind, so their role can come
      // from the tree kind alone. The user id is what lets the test find them.
      for (uint32_t kind : {TREE_CONTAINER, TREE_TEXT, TREE_ICON, TREE_IMAGE, TREE_SCROLL}) {
        const uint64_t n = scene_create(tree(), form_content_root(), kind);
        scene_set_id(tree(), n, 300 + kind);
      }
    };
  }
};

TEST_F(FormA11yRoles, RolesByTreeKindNodeKindAndFormSlot) {
  start();
  struct row {
    const char* what;
    uint32_t user;
    uint64_t role;
  } rows[] = {
      {"box", 100 + NODE_BOX, 0},
      {"canvas node (node kind 1)", 100 + NODE_LABEL, 0},
      {"button", 100 + NODE_BUTTON, base::A11Y_ROLE_BUTTON},
      {"switch", 100 + NODE_SWITCH, 0},
      {"check box", 100 + NODE_CHECK, base::A11Y_ROLE_CHECKBOX},
      {"radio", 100 + NODE_RADIO, 0},
      {"text field of no slot", 100 + NODE_TEXT_FIELD, base::A11Y_ROLE_TEXT},
      {"slider", 100 + NODE_SLIDER, base::A11Y_ROLE_SLIDER},
      {"progress", 100 + NODE_PROGRESS, 0},
      {"drop-down", 100 + NODE_DROP_DOWN, base::A11Y_ROLE_DROPDOWN},
      {"list of no slot", 100 + NODE_LIST, base::A11Y_ROLE_LIST},
      {"tab with id", 100 + NODE_TAB, base::A11Y_ROLE_TABS},
      {"header", 100 + NODE_HEADER, 0},
      {"card", 100 + NODE_CARD, 0},
      {"scroll bar", 100 + NODE_SCROLL_BAR, 0},
      {"separator", 100 + NODE_SEPARATOR, base::A11Y_ROLE_SEPARATOR},
      {"group box", 100 + NODE_GROUP_BOX, 0},
      {"item", 100 + NODE_ITEM, 0},
      {"chip", 100 + NODE_CHIP, 0},
      {"glass", 100 + NODE_GLASS, 0},
      {"form list of one column", 200, base::A11Y_ROLE_LIST},
      {"form list with a header", 201, base::A11Y_ROLE_TABLE},
      {"form field", 202, base::A11Y_ROLE_TEXT},
      {"container", 300 + TREE_CONTAINER, 0},
      {"text node", 300 + TREE_TEXT, base::A11Y_ROLE_LABEL},
      {"icon node", 300 + TREE_ICON, 0},
      {"image node", 300 + TREE_IMAGE, 0},
      {"scroll node", 300 + TREE_SCROLL, 0},
  };
  for (const row& r : rows) {
    const uint64_t node = form_find_node(r.user);
    // Role 0 is also the answer for a missing node, so a node that was not built would otherwise
    // pass each row that expects 0.
    ASSERT_FALSE(form_is_none(node)) << r.what;
    EXPECT_EQ(fa11y_role(node), r.role) << r.what;
  }
  EXPECT_EQ(fa11y_role(scene_node_count(tree())), 0u) << "past the tree";
  EXPECT_EQ(fa11y_role(FORM_NONE), 0u);
}

// An action through the host on an id of its upload, then the step that follows it.
class FormA11yAction : public FormA11y {
 protected:
  // The action may only be seen in the step after it, whose result is the user id of the activated
  // control or 0. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  uint64_t act_and_step(uint64_t id) {
    EXPECT_TRUE(host::window_act(host_window().number, id));
    return form_step();
  }
};

// The host is given the node's uploaded id and the step returns its user id: 0x8005 goes in and 3
// comes out.
TEST_F(FormA11yAction, ActingOnANodeMakesTheNextStepReturnItsId) {
  virtual_time clock;
  start_form();
  publish();
  struct row {
    const char* what;
    uint32_t user;
  } rows[] = {
      {"button", OK_ID},    {"check box", CHECK_ID}, {"list", LIST_ID},
      {"table", TABLE_ID},  {"tab", TAB_ID},         {"drop-down", DROP_ID},
      {"icon button", ICON_ID}, {"tile", TILE_ID},
  };
  for (const row& r : rows) {
    EXPECT_EQ(act_and_step(id_of_user(r.user)), r.user) << r.what;
    EXPECT_EQ(form_step(), 0u) << r.what << ": reported once";
  }
}

// The host accepts both actions, as act_and_step checks, but the step stays at 0 even for the
// field, which does have a user id.
TEST_F(FormA11yAction, ActingOnAFieldOrALabelReportsNothing) {
  virtual_time clock;
  start_form();
  publish();
  EXPECT_EQ(act_and_step(id_of_user(FIELD_ID)), 0u);
  EXPECT_EQ(act_and_step(id_of_node(long_label)), 0u);
}

// fa11y_act itself, on any id.
TEST_F(FormA11yAction, IdsOfNoNodeChangeNothing) {
  start_form();
  // With two instances the offset from 0x8000 splits into 256s: 256 + 5 is index 5 of instance 1,
  // and 0xFFFF is index 255 of instance 127. Just the count is raised, so neither instance exists.
  struct row {
    const char* what;
    uint64_t instances;
    uint64_t id;
  } rows[] = {
      {"below the node ids", 1, 0x7FFF},
      {"an index past the node count", 1, 0x8000 + 4000},
      {"a node without user id", 1, 0x8000 + 3},
      {"a separator without user id", 1, 0},  // filled below
      {"a missing instance", 2, 0x8000 + 256 + 5},
      {"the last id of a missing instance", 2, 0xFFFF},
  };
  // The separator's index is known only after the build, so its row is completed here.
  rows[3].id = id_of_node(separator);
  for (const row& r : rows) {
    inst_set_count_for_tests(r.instances);
    // Uses up any repaint still pending, so that one seen after the action must come from the
    // action.
    form_step();
    ASSERT_FALSE(input_needs_redraw(form_dispatcher())) << r.what;
    fa11y_action(r.id);
    EXPECT_EQ(form_ctx().a11y_labels.activated_id, 0u) << r.what;
    EXPECT_FALSE(input_needs_redraw(form_dispatcher())) << r.what << ": no repaint";
    // Looking up another instance must not leave it as the current one.
    EXPECT_EQ(inst_current(), 0u) << r.what;
    EXPECT_EQ(form_step(), 0u) << r.what;
  }
}

TEST_F(FormA11yAction, AButtonActionAsksForARepaint) {
  start_form();
  form_step();
  ASSERT_FALSE(input_needs_redraw(form_dispatcher()));
  fa11y_action(0x8005);
  EXPECT_TRUE(input_needs_redraw(form_dispatcher()));
  EXPECT_EQ(form_step(), OK_ID);
}

// A scene of 400 buttons, ids 1000 + index.
class FormA11yLarge : public FormA11y {
 protected:
  // Counts the root at index 0 as well: the loop starts at 1 and makes 399 buttons. That keeps k
  // equal to the node index, so index 300 has user id 1300.
  static constexpr uint64_t BUTTONS = 400;
  void SetUp() override {
    FormA11y::SetUp();
    build.fn = [] {
      for (uint64_t k = 1; k < BUTTONS; k++) control(NODE_BUTTON, static_cast<uint32_t>(1000 + k), "b", 4, 4);
    };
  }
};

TEST_F(FormA11yLarge, IndexThreeHundredIsActedOnWithOneInstance) {
  start();
  ASSERT_EQ(scene_node_count(tree()), BUTTONS);
  std::vector<gadra::a11y_record> records(BUTTONS);
  ASSERT_EQ(fa11y_fill_instance(records.data(), 0, BUTTONS, 0), BUTTONS - 1);
  // The root gets no record, so index 300 is found at position 299.
  const record r300 = decode(records[299].bytes);
  EXPECT_EQ(r300.id, 0x8000u + 300);
  fa11y_action(0x8000 + 300);
  // activated_id holds the user id, not the uploaded one. An index cut to 8 bits would turn 300
  // into 44 and give 1044 here.
  EXPECT_EQ(form_ctx().a11y_labels.activated_id, 1300u);
  EXPECT_EQ(form_step(), 1300u);
}

TEST_F(FormA11yLarge, WithSeveralInstancesEachExportsOnlyIndexesBelow256) {
  start();
  inst_set_count_for_tests(2);
  std::vector<gadra::a11y_record> records(BUTTONS);
  // Each instance has 256 indexes once there are several, and index 0 is the root, which is not
  // exported.
  EXPECT_EQ(fa11y_fill(records.data(), 0, BUTTONS), 255u) << "nodes 1..255 of instance 0";
  EXPECT_EQ(decode(records[254].bytes).id, 0x8000u + 255);
  // 300 is 256 + 44, so with two instances this id means index 44 of instance 1. The action on
  // plain 44 further down shows what a wrong fallback to instance 0 would have activated.
  fa11y_action(0x8000 + 300);
  EXPECT_EQ(form_ctx().a11y_labels.activated_id, 0u) << "instance 1 does not exist";
  fa11y_action(0x8000 + 44);
  EXPECT_EQ(form_ctx().a11y_labels.activated_id, 1044u);
}

TEST_F(FormA11yLarge, TheRoomBoundsTheRecordsWritten) {
  start();
  std::vector<gadra::a11y_record> records(BUTTONS);
  for (uint64_t room : {0u, 1u, 24u}) {
    // The scene has 399 nodes to export, so room is the limit in each case. The result counts the
    // records written by this call and does not include the 200.
    EXPECT_EQ(fa11y_fill(records.data(), 200, room), room) << room;
  }
}

TEST_F(FormA11yLarge, TwoHundredWidgetRecordsLeaveRoomForTwentyFourNodes) {
  start();
  // The frame's window record and 199 labels of the widget library (made in the frame's window,
  // the current one) before the scene's.
  for (int i = 0; i < 199; i++) gadra::widget_create(gadra::KIND_LABEL, "w", 0, 0, false);
  publish();
  EXPECT_EQ(host::a11y_last_upload().records, gadra::A11Y_MAX_RECORDS);
  // The window and 199 labels take 200 records and leave 24. They go to the first nodes in tree
  // order, indexes 1 to 24, so the last id is 0x8000 + 24 = 0x8018 and the later nodes are
  // dropped.
  const std::vector<record> nodes = node_records();
  ASSERT_EQ(nodes.size(), 24u);
  EXPECT_EQ(nodes.front().id, 0x8001u);
  EXPECT_EQ(nodes.back().id, 0x8018u);
}

TEST(FormA11yText, CopyStopsAtTheFieldTheLengthAndControlBytesAndNeverSplitsACharacter) {
  // A field of 40 holds 39 bytes of text and a zero. After 38 letters a two-byte character would
  // need byte 40, so it is dropped whole; after 36 letters a three-byte one ends exactly at 39 and
  // stays. A length that ends inside a character is not corrected: 2 bytes of "a\xC3\xA9" stay as
  // they are.
  struct row {
    const char* what;
    std::string text;
    uint64_t length;  // 0: the text's size
    uint64_t size;
    std::string want;
  } rows[] = {
      {"short", "OK", 0, 40, "OK"},
      {"cut at the field", std::string(50, 'a'), 0, 40, std::string(39, 'a')},
      {"description field", std::string(50, 'a'), 0, 32, std::string(31, 'a')},
      {"exactly the room", std::string(39, 'a'), 0, 40, std::string(39, 'a')},
      {"bounded by the length", "abcdef", 3, 40, "abc"},
      {"stops before a tab", "a\tb", 0, 40, "a"},
      {"stops before a newline", "a\nb", 0, 40, "a"},
      {"stops before a NUL", std::string("a\0b", 3), 0, 40, "a"},
      {"two-byte character across the cut", std::string(38, 'a') + "\xC3\xA9", 0, 40,
       std::string(38, 'a')},
      {"four-byte character across the cut", std::string(37, 'a') + "\xF0\x9F\x98\x80", 0, 40,
       std::string(37, 'a')},
      {"three-byte character ending at the cut", std::string(36, 'a') + "\xE2\x82\xAC" + "b", 0,
       40, std::string(36, 'a') + "\xE2\x82\xAC"},
      {"a stray continuation byte after a whole character", std::string(37, 'a') + "\xC3\xA9\x80",
       0, 40, std::string(37, 'a') + "\xC3\xA9"},
      {"a length inside a character keeps what it gives", "a\xC3\xA9", 2, 40, "a\xC3"},
      {"field of one byte", "abc", 0, 1, ""},
  };
  for (const row& r : rows) {
    uint8_t field[64];
    // The filler is not zero, so both missing zero padding and a write past the field become
    // visible. The buffer is larger than the largest size in the table, which leaves room for the
    // byte checked behind the field.
    std::memset(field, 0xEE, sizeof field);
    const uint64_t length = r.length ? r.length : r.text.size();
    fa11y_copy_text(field, r.text.data(), length, r.size);
    // Compares a fixed number of bytes, so a text that ended too early shows up as a zero inside
    // it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), r.want.size()), r.want) << r.what;
    for (uint64_t i = r.want.size(); i < r.size; i++) {
      EXPECT_EQ(field[i], 0) << r.what << " at " << i;
    }
    EXPECT_EQ(field[r.size], 0xEE) << r.what << ": nothing past the field";
  }
  uint8_t field[8];
  std::memset(field, 0xEE, sizeof field);
  // A null text counts as empty even with length 5: the whole field is still zeroed, so no old
  // bytes stay in the record.
  fa11y_copy_text(field, nullptr, 5, sizeof field);
  EXPECT_EQ(std::vector<uint8_t>(field, field + 8), std::vector<uint8_t>(8, 0)) << "no text";
}

}  // namespace

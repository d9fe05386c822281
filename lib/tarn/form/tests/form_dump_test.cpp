// The text dump through the emulated host: silence without the switch files, the header and the
// window origin, one line per text node with its fields by node kind, the widths of a text cut by
// its control, and the text copy's blanks and cut.
#include <map>
#include <string>
#include <vector>

#include "life_fixture.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_dump.h"
#include "tarn/scene/ctl_geometry.h"
#include "theme/roles.h"

namespace {

using form_test::LifeHost;
using gadra_test::gate_recorder;
using namespace tarn;

constexpr uint64_t W = 400, H = 460;
constexpr uint64_t WINDOW_X = 10, WINDOW_Y = 10;  // where open_app puts the window
// 2 to the power of 40, far beyond any coordinate of these windows. It is what a line prints as x
// when the node's own x is -1.
constexpr uint64_t UNPLACED = 1099511627776;
// The one id put on the focus ring list, so its button is expected in the accent colours.
constexpr uint32_t RING_ID = 12;

// One dump line taken apart: its fields in order, and its text.
struct dump_line {
  // The names as printed, kept apart because the map sorts them and would lose the order.
  std::vector<std::string> order;
  std::map<std::string, std::string> fields;
  std::string text;
  // A missing field reads as all ones, so a comparison with a real value fails instead of
  // throwing.
  uint64_t number(const std::string& name) const {
    const auto it = fields.find(name);
    return it == fields.end() ? ~uint64_t{0} : std::stoull(it->second);
  }
};

// Splits a line at its first " t=": name=value pairs before it, the text after it. The field "
// tw=" does not match, and the text may hold blanks or further equals signs. The line must have
// the head and a " t=", as the positions found are used unchecked.
dump_line parse(const std::string& line) {
  dump_line d;
  const std::string head = "gadra: text ";
  const size_t t = line.find(" t=");
  std::string rest = line.substr(head.size(), t - head.size());
  // From the split, three characters are " t=" and one is the LF, hence the 4 taken off the
  // length.
  d.text = line.substr(t + 3, line.size() - t - 4);  // without the LF
  // The added blank ends the last pair like the others, so p lands exactly on rest.size() and the
  // loop stops.
  rest += ' ';
  for (size_t p = 0; p < rest.size();) {
    const size_t eq = rest.find('=', p), end = rest.find(' ', p);
    d.order.push_back(rest.substr(p, eq - p));
    d.fields[d.order.back()] = rest.substr(eq + 1, end - eq - 1);
    p = end + 1;
  }
  return d;
}

uint64_t role(uint64_t r) { return theme::role_get_colour(r); }

// A test sets build.fn first, then calls start(), which opens the window and steps one frame so
// that the nodes have positions. Only then does it dump. Changes made to nodes or frame state
// after start() reach the dump directly, because dump() steps no frame that would lay them out
// again.
class FormDump : public LifeHost {
 protected:
  // Tracing as the files say, the window open and its first frame painted.
  void start(bool uitrace = true, bool uiblink = false) {
    if (uitrace) write_file("/etc/uitrace", "", false);
    if (uiblink) write_file("/etc/uiblink", "", false);
    open_app(W, H);
    step_frame();
  }
  // Every write of one dump.
  static std::vector<std::string> dump() {
    // The recorder lives only for this call, so writes made while opening or painting are not
    // among those returned.
    gate_recorder gate;
    form_dump_texts();
    return gate.writes();
  }
  // The text lines of one dump, parsed.
  static std::vector<dump_line> text_lines() {
    std::vector<dump_line> out;
    for (const std::string& w : dump()) {
      // The " win=" is part of the prefix because the header starts with "gadra: texts" and would
      // match a shorter one.
      if (w.rfind("gadra: text win=", 0) == 0) out.push_back(parse(w));
    }
    return out;
  }
  // The first line with that text, or null. The pointer goes into the caller's vector and is valid
  // only as long as that is.
  static const dump_line* line_of(const std::vector<dump_line>& lines, const std::string& text) {
    for (const dump_line& l : lines) {
      if (l.text == text) return &l;
    }
    return nullptr;
  }
  static uint64_t text_node(const char* text) {
    const uint64_t i = scene_create(tree(), form_content_root(), TREE_TEXT);
    scene_set_text(tree(), i, text, std::strlen(text));
    return i;
  }
  // Measured at the surface's font size, so the UI scale is already in the result.
  static uint64_t sans_width(const char* text) {
    return static_cast<uint64_t>(
        glyph_text_width(FAMILY_SANS, base::surface_font_px(), text, std::strlen(text)));
  }
};

TEST_F(FormDump, SpeaksOnlyWhileTracingWithASteadyCaret) {
  struct row {
    bool uitrace, uiblink, speaks;
  };
  const row rows[] = {
      {false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.uitrace) + " " + std::to_string(r.uiblink));
    // Each row needs a fresh host, or the switch files of the row before would still be there.
    // Tearing down first keeps the calls paired with the framework's own SetUp and TearDown.
    TearDown();
    SetUp();
    build.fn = [] { text_node("Hello"); };
    start(r.uitrace, r.uiblink);
    EXPECT_EQ(form_dump_enabled(), r.speaks);
    const std::vector<std::string> writes = dump();
    // The header and the line for "Hello"; a silent dump does not write even the header.
    EXPECT_EQ(writes.size(), r.speaks ? 2u : 0u);
  }
}

TEST_F(FormDump, HeaderAndLinesGiveTheWindowsScreenPositionAndTheForeignInset) {
  build.fn = [] { text_node("Hello"); };
  start();
  struct row {
    const char* name;
    bool own;
    uint64_t dx, dy;
  };
  // In someone else's window the origin moves by 2 across and 22 down, so the window at 10,10 is
  // reported as ax=12 ay=32.
  const row rows[] = {{"own window", true, 0, 0}, {"someone else's window", false, 2, 22}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Only the ownership flag of the current state is changed and loaded back. With no frame
    // stepped after it, the node keeps its layout and the two rows differ in the origin alone.
    frame_state s = state();
    s.own_window = r.own ? 1 : 0;
    ASSERT_TRUE(frame_load_state(&s));
    const std::string ax = std::to_string(WINDOW_X + r.dx), ay = std::to_string(WINDOW_Y + r.dy);
    const std::vector<std::string> writes = dump();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], "gadra: texts ax=" + ax + " ay=" + ay + "\n");
    const dump_line l = parse(writes[1]);
    EXPECT_EQ(l.fields.at("ax"), ax);
    EXPECT_EQ(l.fields.at("ay"), ay);
  }
}

// The width and the baseline's ascent are the sans family's at the UI font size, 15 per scale.
TEST_F(FormDump, ATextNodeLineHasEveryFieldInOrderAtBothScales) {
  for (const uint64_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    TearDown();
    SetUp();
    // Set after the fresh SetUp and before start(), so that the window is opened at this scale.
    host::display_set_scale(scale);
    uint64_t node = FORM_NONE;
    build.fn = [&] { node = text_node("Hello"); };
    start();
    const uint64_t px = 15 * scale;
    const std::vector<std::string> writes = dump();
    ASSERT_EQ(writes.size(), 2u);
    const uint64_t x = form_node_x(node), y = form_node_y(node), h = form_node_h(node);
    const uint64_t ascent = static_cast<uint64_t>(glyph_ascent(FAMILY_SANS, px));
    const uint64_t tw = static_cast<uint64_t>(glyph_text_width(FAMILY_SANS, px, "Hello", 5));
    // The baseline puts the ascent in the middle of the node's height: with a height of 24 and an
    // ascent of 14 it lies 19 below y, and an odd sum is rounded down. The origin stays 10,10 at
    // scale 2, as a window position is not scaled.
    const std::string want = "gadra: text win=" + std::to_string(frame_window()) +
                             " kind=1 x=" + std::to_string(x) +
                             " base=" + std::to_string(y + (h + ascent) / 2) +
                             " fg=" + std::to_string(role(theme::ROLE_WINDOW_TEXT)) +
                             " bg=" + std::to_string(role(theme::ROLE_WINDOW_BG)) +
                             " tw=" + std::to_string(tw) + " ax=10 ay=10 t=Hello\n";
    EXPECT_EQ(writes[1], want);
  }
}

TEST_F(FormDump, ControlsGiveTheirKindColoursAndTextX) {
  // Where the text must start: at the node's left edge, in the middle of its width, or behind the
  // mark and its gap.
  enum x_rule { AT_X, CENTRED, AFTER_MARK };
  struct row {
    int32_t node_kind;
    uint32_t id;
    const char* text;
    uint64_t kind;
    x_rule x;
    uint64_t fg, bg;
  };
  const row rows[] = {
      {NODE_BUTTON, 11, "OK", 2, CENTRED, theme::ROLE_WINDOW_TEXT, theme::ROLE_BUTTON_FACE},
      {NODE_BUTTON, RING_ID, "Go", 2, CENTRED, theme::ROLE_ON_ACCENT, theme::ROLE_ACCENT},
      {NODE_CHECK, 0, "Check", 3, AFTER_MARK, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
      {NODE_TEXT_FIELD, 0, "Field", 4, AT_X, theme::ROLE_WINDOW_TEXT, theme::ROLE_INPUT_BG},
      {NODE_SLIDER, 0, "Slide", 17, AT_X, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
      {NODE_DROP_DOWN, 0, "Drop", 9, AT_X, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
      {NODE_LIST, 0, "List", 6, AT_X, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
      {NODE_TAB, 0, "Tab", 7, CENTRED, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
      {NODE_CARD, 0, "Card", 0, AT_X, theme::ROLE_WINDOW_TEXT, theme::ROLE_WINDOW_BG},
  };
  std::vector<uint64_t> nodes;
  uint64_t icon_button = FORM_NONE;
  build.fn = [&] {
    nodes.clear();
    for (const row& r : rows) nodes.push_back(control(r.node_kind, r.id, r.text, 120, 24));
    form_context& c = form_ctx();
    // Puts id 12 on the ring list. The button with id 11 is not on it and so shows that the plain
    // colours remain for the others.
    c.focus_ring_ids[c.focus_ring_count++] = RING_ID;
    // An icon button carries its glyph in the value: its text prints no line.
    icon_button = control(NODE_BUTTON, 13, "Power", 40, 24);
    node_set_value(scene_node_of(tree(), icon_button), 0xE700);
  };
  start();
  const std::vector<dump_line> lines = text_lines();
  // Ten controls are built and nine lines expected, so the icon button may not print under another
  // text either.
  EXPECT_EQ(lines.size(), std::size(rows));
  EXPECT_EQ(line_of(lines, "Power"), nullptr);
  for (uint64_t k = 0; k < std::size(rows); k++) {
    const row& r = rows[k];
    SCOPED_TRACE(r.text);
    const dump_line* l = line_of(lines, r.text);
    ASSERT_NE(l, nullptr);
    const uint64_t x0 = form_node_x(nodes[k]), w = form_node_w(nodes[k]);
    const uint64_t tw = sans_width(r.text);
    // The text has to fit for two reasons: tw is held to the node's width when the text is wider,
    // and the unsigned w - tw below would wrap.
    ASSERT_LT(tw, w);
    uint64_t x = x0;
    if (r.x == CENTRED) x = x0 + (w - tw) / 2;
    if (r.x == AFTER_MARK) {
      scenepaint_ctx* ctx = frame_painter();
      const double gap =
          scenepaint_scaled(ctx, static_cast<uint64_t>(
                                     ctx->theme->metrics.word[theme::SCENE_METRIC_LABEL_GAP]))
              .value;
      // Size and gap are added before the cast, so their fractions count together: 16.5 and 6.5
      // give 23, where casting each alone would give 22.
      x = x0 + static_cast<uint64_t>(ctl_control_size(ctx, scene_node_of(tree(), nodes[k])) + gap);
      EXPECT_GT(x, x0);
    }
    EXPECT_EQ(l->number("kind"), r.kind);
    EXPECT_EQ(l->number("x"), x);
    EXPECT_EQ(l->number("tw"), tw);
    EXPECT_EQ(l->number("fg"), role(r.fg));
    EXPECT_EQ(l->number("bg"), role(r.bg));
  }
  // Index order.
  for (uint64_t k = 0; k < std::size(rows); k++) EXPECT_EQ(lines[k].text, rows[k].text);
}

// The fields ow and bw belong to a text wider than its control on a single line. Each of the other
// rows changes one condition, a second line, an image or the canvas widget class, and must lose
// both fields while tw stays the node's width.
TEST_F(FormDump, ATextCutByItsControlOnOneLineAddsBothWidths) {
  const char* text = "A caption far wider than its button";
  enum node_change { NONE, WRAPPED, IMAGE };
  struct row {
    const char* name;
    node_change change;
    bool canvas_widget;
    bool widths;
  };
  const row rows[] = {
      {"cut on one line", NONE, false, true},
      {"wrapped", WRAPPED, false, false},
      {"with an image", IMAGE, false, false},
      {"a canvas widget", NONE, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    uint64_t node = FORM_NONE;
    build.fn = [&] {
      // In a row, which keeps the button's width.
      const uint64_t row = scene_create_container(tree(), form_content_root(), 0, FLEX_ROW,
                                                  JUSTIFY_START, ALIGN_START);
      node = scene_create(tree(), row, TREE_CONTROL);
      scene_set_control_kind(tree(), node, NODE_BUTTON);
      scene_set_text(tree(), node, text, std::strlen(text));
      scene_set_fixed_size(tree(), node, 80, 24);
      if (r.canvas_widget) scene_add_class(tree(), node, FORM_CLASS_CANVAS_WIDGET);
    };
    start();
    scene_node* n = scene_node_of(tree(), node);
    static const int image_stand_in = 0;  // only its presence counts
    if (r.change == WRAPPED) node_set_line_count(n, 2);
    if (r.change == IMAGE) {
      n->content = &image_stand_in;
      n->content_type = CONTENT_IMAGE;
    }
    const std::vector<dump_line> lines = text_lines();
    ASSERT_EQ(lines.size(), 1u);
    const dump_line& l = lines[0];
    const uint64_t w = form_node_w(node);
    // Without this the text would not be cut, and missing widths would prove nothing.
    ASSERT_LT(w, sans_width(text));
    EXPECT_EQ(l.number("tw"), w);  // the node's width, narrower than the text
    if (!r.widths) {
      EXPECT_EQ(l.fields.count("ow"), 0u);
      EXPECT_EQ(l.fields.count("bw"), 0u);
      continue;
    }
    // Nine fields are on every line, win to ay at 0 to 8; the two widths come after them, directly
    // before the text.
    ASSERT_EQ(l.order.size(), 11u);
    EXPECT_EQ(l.order[8], "ay");
    EXPECT_EQ(l.order[9], "ow");
    EXPECT_EQ(l.order[10], "bw");
    EXPECT_GT(l.number("ow"), l.number("bw"));
    EXPECT_GT(l.number("bw"), 0u);
    EXPECT_LT(l.number("bw"), w);
  }
}

TEST_F(FormDump, ANodeNotLaidOutPrintsItsSentinelX) {
  uint64_t node = FORM_NONE;
  build.fn = [&] { node = text_node("Away"); };
  start();
  // Written by hand after the frame, because the layout has already given the node a real
  // position.
  scene_tree_node(tree(), node)->x = -1;
  const std::vector<dump_line> lines = text_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].number("x"), UNPLACED);
}

// A line feed inside a text would otherwise split its line in two and let the rest pass for a line
// of the dump. The 400 characters are more than a line has room for.
TEST_F(FormDump, TextBytesBelowBlankBecomeBlanksAndALongTextIsCut) {
  const std::string long_text(400, 'x');
  build.fn = [&] {
    text_node("one\ntwo\tthree\rfour");
    text_node(long_text.c_str());
  };
  start();
  const std::vector<std::string> writes = dump();
  ASSERT_EQ(writes.size(), 3u);
  const std::string& forged = writes[1];
  EXPECT_EQ(std::count(forged.begin(), forged.end(), '\n'), 1);
  // The tail is 22 bytes: 3 for " t=", 18 for the text and 1 for the LF. Each control byte became
  // one blank, so the length is unchanged.
  EXPECT_EQ(forged.substr(forged.size() - 22), " t=one two three four\n");
  const std::string& cut = writes[2];
  // The text stops at FORM_DUMP_TEXT_END whatever the length of the fields before it, and the one
  // byte more is the LF, which a cut must not lose.
  EXPECT_EQ(cut.size(), FORM_DUMP_TEXT_END + 1);
  EXPECT_LE(cut.size(), FORM_DUMP_LINE_BYTES);
  EXPECT_EQ(cut.back(), '\n');
  EXPECT_EQ(cut.find(" t=xxx"), cut.find(" t="));
}

}  // namespace

// Which painter every node kind reaches through the two dispatchers: each route is compared
// pixel for pixel with the painter the kind should reach, and, for the dedicated painters, shown
// to differ from the plain node sequence (so that a wrong route could not pass unseen).
#include <gtest/gtest.h>

#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tests/ctl_fixture.h"

namespace tarn {
namespace {

using painter_fn = void (*)(scenepaint_ctx*, scene_node*);

// Its address doubles as a marker: the first test compares a row's painter with it to tell the
// kinds that keep the plain node sequence from those with a look of their own.
void plain_node(scenepaint_ctx* ctx, scene_node* node) { scenepaint_node(ctx, node); }

struct route {
  int32_t kind;
  painter_fn any;      // what ctl_paint_any must reach
  painter_fn control;  // what ctl_paint_control must reach
};

// The columns differ for kinds 10, 17, 18, 20 and 21 only: ctl_paint_any gives them a dedicated
// look, while ctl_paint_control falls back to the plain sequence. A new kind needs a row here and
// a change to the loops that stop at 24.
const route ROUTES[] = {
    {0, plain_node, plain_node},
    {1, plain_node, plain_node},
    {2, plain_node, plain_node},
    {3, ctl_paint_switch, ctl_paint_switch},
    {4, ctl_paint_check_box, ctl_paint_check_box},
    {5, ctl_paint_radio, ctl_paint_radio},
    {6, plain_node, plain_node},
    {7, ctl_paint_slider, ctl_paint_slider},
    {8, ctl_paint_progress, ctl_paint_progress},
    {9, ctl_paint_drop_down, ctl_paint_drop_down},
    {10, ctl_paint_list_box, plain_node},
    {11, ctl_paint_tab, ctl_paint_tab},
    {12, ctl_paint_header_strip, ctl_paint_header_strip},
    {13, ctl_paint_card, ctl_paint_card},
    {14, ctl_paint_scroll_bar, ctl_paint_scroll_bar},
    {15, ctl_paint_separator, ctl_paint_separator},
    {16, ctl_paint_group_box, ctl_paint_group_box},
    {17, ctl_paint_list_box, plain_node},
    {18, ctl_paint_list_box, plain_node},
    {19, plain_node, plain_node},
    {20, ctl_paint_chip, plain_node},
    {21, ctl_paint_status_badge, plain_node},
    {22, ctl_paint_glass_panel, ctl_paint_glass_panel},
    {23, plain_node, plain_node},
};

// Each paint helper clears the canvas and builds a fresh node, so leftovers of an earlier paint
// cannot make two pixel copies agree or differ.
struct control_routes : testing::control_canvas {
  scene_node node_of(int32_t kind) {
    scene_node n = testing::make_node(kind, 20, 20, 160, 40);
    node_set_text(&n, "Route", 5);
    node_set_value(&n, 2);  // also a badge sub-type and a mixed check box
    // The node is wider than high, so a scroll bar takes its visible fraction from the first
    // number, 400 per mille.
    node_set_measured(&n, 400, 0);
    node_set_flags(&n, NODE_FOCUSED | NODE_CHECKED);
    return n;
  }
  std::vector<uint32_t> paint(painter_fn fn, int32_t kind) {
    clear();
    scene_node n = node_of(kind);
    fn(&ctx, &n);
    return pixels();
  }
  std::vector<uint32_t> paint_any(int32_t kind) {
    clear();
    scene_node n = node_of(kind);
    ctl_paint_any(&ctx, &n);
    return pixels();
  }
  std::vector<uint32_t> paint_control(int32_t kind) {
    clear();
    scene_node n = node_of(kind);
    ctl_paint_control(&ctx, &n);
    return pixels();
  }
};

TEST_F(control_routes, every_kind_reaches_its_painter) {
  make(200, 80);
  for (const route& r : ROUTES) {
    const std::vector<uint32_t> want_any = paint(r.any, r.kind);
    const std::vector<uint32_t> want_control = paint(r.control, r.kind);
    EXPECT_TRUE(paint_any(r.kind) == want_any) << "ctl_paint_any, kind " << r.kind;
    EXPECT_TRUE(paint_control(r.kind) == want_control) << "ctl_paint_control, kind " << r.kind;
    // Checking the any column is enough: in each row whose control painter is dedicated, the any
    // painter is the same one.
    if (r.any != plain_node) {
      EXPECT_FALSE(want_any == paint(plain_node, r.kind)) << "kind " << r.kind << " looks plain";
    }
  }
}

// Only return values are compared, so the canvas is not cleared between kinds. Kinds -1 and 24 lie
// just outside the route table and must be refused by both functions.
TEST_F(control_routes, the_tables_answer_for_their_kinds_only) {
  make(200, 80);
  for (int32_t kind = -1; kind <= 24; ++kind) {
    scene_node n = node_of(kind);
    const bool control = kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 8 ||
                         (kind >= 9 && kind <= 16 && kind != 10) || kind == 22;
    EXPECT_EQ(ctl_paint_by_kind(&ctx, &n), control) << kind;
    // These are the kinds whose two columns differ in the route table; none of them is also in the
    // control set.
    const bool look = kind == 10 || kind == 17 || kind == 18 || kind == 20 || kind == 21;
    EXPECT_EQ(ctl_paint_default_look(&ctx, &n), look) << kind;
  }
}

// Taking a transform does not follow from the route: kind 11 has a dedicated painter yet is in the
// base set, while 6 and 23 are painted plain and are not.
TEST(control_transform_kinds, plain_kinds_chips_and_badges_take_the_transform) {
  for (int32_t kind = -1; kind <= 24; ++kind) {
    const bool base = kind == 0 || kind == 1 || kind == 2 || kind == 11 || kind == 19;
    EXPECT_EQ(ctl_transform_kind_base(kind), base) << kind;
    EXPECT_EQ(ctl_transform_kind(kind), base || kind == 20 || kind == 21) << kind;
  }
}

}  // namespace
}  // namespace tarn

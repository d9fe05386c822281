// A scene shaped like the launcher's window, for the frame gallery test and the frame benchmark:
// a header, a search field, a side list of categories, 18 icon tiles with labels and captions, 6
// two-line rows, and a footer of buttons; about 300 nodes styled by 30 rules. The field, the
// labels and the buttons carry paint hooks, as the form layer's painters do (these draw nothing),
// so they and their ancestors are never culled.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/page_alloc.h"
#include "tarn/image.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/style_sheet.h"

namespace tarn::testing {

// Both sides of the icon are 32, so a buffer for launcher_icon_pixels needs 32 * 32 * 4 = 4096
// bytes, four for a pixel.
constexpr uint64_t LAUNCHER_ICON = 32;  // pixels of the icon picture, square
// The tile and row counts index the apps and titles arrays in launcher_tree directly, so raising
// them past 18 and 6 needs more strings there. The category count may exceed its 12 names, because
// that loop wraps round.
constexpr uint64_t LAUNCHER_TILES = 18, LAUNCHER_ROWS = 6, LAUNCHER_CATEGORIES = 16;

// Values start at 1 because launcher_tree passes class 0 for a node that has no class.
enum launcher_class : uint32_t {
  L_HEADER = 1, L_TITLE, L_FIELD, L_SIDE, L_CATEGORY, L_GRID, L_TILE, L_TILE_LABEL, L_CAPTION, L_ROW,
  L_ROW_TITLE, L_ROW_SUB, L_TIME, L_FOOTER, L_BUTTON, L_HEADING, L_BADGE, L_ICON, L_MAIN, L_CHIP,
};

// A round icon with a ring, premultiplied-free BGRA bytes of LAUNCHER_ICON square.
inline void launcher_icon_pixels(uint8_t* px) {
  // With 32 pixels the centre is 15.5, between pixels 15 and 16, which keeps the circle
  // symmetrical.
  const double c = (LAUNCHER_ICON - 1) / 2.0;
  for (uint64_t y = 0; y < LAUNCHER_ICON; ++y)
    for (uint64_t x = 0; x < LAUNCHER_ICON; ++x) {
      const double dx = static_cast<double>(x) - c, dy = static_cast<double>(y) - c;
      const double d2 = dx * dx + dy * dy;
      uint8_t* p = px + 4 * (y * LAUNCHER_ICON + x);
      // The disc ends at radius 15.5 and the ring begins at 11.5, compared as squares (240.25 and
      // 132.25) to avoid a root. ring is also true outside the disc: the corner (0, 0) has d2 =
      // 480.5, so it gets the ring colour with alpha 0.
      const bool in = d2 < c * c, ring = d2 > (c - 4) * (c - 4);
      // At 32 pixels the gradients stay within a byte: this one falls from 200 to 76 at x = 31,
      // the next rises from 60 to 215 at y = 31. Pixel (15, 15) becomes 140, 135, 120, 255.
      p[0] = static_cast<uint8_t>(ring ? 40 : 200 - 4 * x);
      p[1] = static_cast<uint8_t>(ring ? 90 : 60 + 5 * y);
      p[2] = static_cast<uint8_t>(ring ? 200 : 120);
      p[3] = in ? 255 : 0;
    }
}

// The sheet is overwritten before rules are added, so it may arrive uninitialised, and a second
// call does not pile up rules.
inline void launcher_sheet(style_sheet* sheet) {
  *sheet = style_sheet{};
  // Adds one rule: a class selector, narrowed by a state unless that is STATE_ANY, and a fresh
  // block that fill writes into. The helpers below return such fills.
  auto rule = [&](uint32_t cls, uint32_t state, auto&& fill) {
    style_selector sel;
    sheet_selector_class(&sel, cls);
    if (state != STATE_ANY) sheet_selector_with_state(&sel, &sel, state);
    layout_style block;
    sheet_block_init(&block);
    fill(block.base);
    sheet_add(sheet, &sel, &block);
  };
  // The returned fill captures rgb by value, since it runs after this call has ended.
  auto bg = [](uint32_t rgb) {
    return [rgb](style_base& b) {
      b.background = style_colour_rgb(rgb);
      // Flags are ORed in, so several fills can work on one block, as the L_TILE rule does with
      // background and radius.
      b.set_flags |= STYLE_BACKGROUND;
    };
  };
  auto text = [](uint32_t rgb, uint16_t size, uint16_t weight) {
    return [=](style_base& b) {
      b.text_colour = style_colour_rgb(rgb);
      b.text_size = size;
      b.weight = weight;
      b.set_flags |= STYLE_TEXT_COLOUR | STYLE_TEXT_SIZE | STYLE_WEIGHT;
    };
  };
  auto radius = [](uint16_t r) {
    return [r](style_base& b) {
      b.radius = r;
      b.set_flags |= STYLE_RADIUS;
    };
  };
  rule(L_HEADER, STATE_ANY, bg(0x20304A));
  rule(L_TITLE, STATE_ANY, text(0xFFFFFF, 18, 700));
  rule(L_FIELD, STATE_ANY, radius(12));
  rule(L_FIELD, 3, bg(0xFFFFFF));
  rule(L_SIDE, STATE_ANY, bg(0xE8ECF2));
  rule(L_CATEGORY, STATE_ANY, text(0x283040, 13, 400));
  rule(L_CATEGORY, 1, bg(0xD0D8E4));
  rule(L_CATEGORY, 5, bg(0x4070C0));
  rule(L_GRID, STATE_ANY, bg(0xF6F7F9));
  rule(L_TILE, STATE_ANY, [&](style_base& b) {
    bg(0xFFFFFF)(b);
    radius(10)(b);
  });
  rule(L_ICON, STATE_ANY, [](style_base& b) {
    // The flags mark these two zeros as values the rule sets.
    b.padding_x = b.padding_y = 0;
    b.set_flags |= STYLE_PADDING_X | STYLE_PADDING_Y;
  });
  rule(L_TILE, 1, bg(0xE4ECF8));
  rule(L_TILE_LABEL, STATE_ANY, text(0x202020, 12, 600));
  rule(L_CAPTION, STATE_ANY, text(0x707880, 10, 400));
  rule(L_ROW, STATE_ANY, bg(0xFFFFFF));
  rule(L_ROW, 1, bg(0xEEF2F8));
  rule(L_ROW, STATE_ANY, radius(6));
  rule(L_ROW_TITLE, STATE_ANY, text(0x101820, 14, 600));
  rule(L_ROW_SUB, STATE_ANY, text(0x606870, 12, 400));
  rule(L_TIME, STATE_ANY, text(0x8890A0, 11, 400));
  rule(L_FOOTER, STATE_ANY, bg(0xDDE2EA));
  rule(L_BUTTON, STATE_ANY, radius(8));
  rule(L_BUTTON, 1, bg(0xC8D4E8));
  rule(L_BUTTON, 2, bg(0xA8B8D8));
  rule(L_HEADING, STATE_ANY, text(0x303848, 15, 700));
  // The three L_BADGE rules that follow share one selector but set different properties:
  // background, text and radius.
  rule(L_BADGE, STATE_ANY, bg(0xD04040));
  rule(L_BADGE, STATE_ANY, text(0xFFFFFF, 9, 700));
  rule(L_BADGE, STATE_ANY, radius(7));
  rule(L_CHIP, STATE_ANY, bg(0xDCE6F4));
  rule(L_MAIN, STATE_ANY, bg(0xF6F7F9));
}

inline void launcher_noop_hook(uint64_t, scenepaint_ctx*, scene_node*, const scene_paint_hook_cell*) {}
// One cell with static storage serves all the hooked nodes, so its address stays valid for as long
// as a tree refers to it.
inline const scene_paint_hook_cell launcher_hook_cell = {launcher_noop_hook};

// Builds the tree afresh; answers the node count.
inline uint64_t launcher_tree(scene_tree* tree, const image_view* icon) {
  scene_reset(tree);
  // Shared by node and box, so ids follow creation order across both: root 1, header 2, the
  // "Start" label 3.
  uint32_t next_id = 1;
  auto node = [&](uint64_t parent, uint32_t kind, uint32_t cls) {
    const uint64_t i = scene_create(tree, parent, kind);
    if (cls != 0) scene_add_class(tree, i, cls);
    scene_set_id(tree, i, next_id++);
    return i;
  };
  auto label = [&](uint64_t parent, uint32_t cls, const char* s) {
    const uint64_t i = node(parent, TREE_TEXT, cls);
    scene_set_text(tree, i, s, std::strlen(s));
    scene_set_paint_hook(tree, i, i, &launcher_hook_cell);
    return i;
  };
  // Attaches no paint hook. Callers add one where they want it: the settings button, the search
  // field and the footer buttons.
  auto control = [&](uint64_t parent, int32_t kind, uint32_t cls, const char* s) {
    const uint64_t i = node(parent, TREE_CONTROL, cls);
    scene_set_control_kind(tree, i, kind);
    scene_set_text(tree, i, s, std::strlen(s));
    return i;
  };
  // The size is given both as content size and as fixed layout size. The callers pass 16, 24 or
  // 32, so the integer casts lose nothing.
  auto picture = [&](uint64_t parent, double size) {
    const uint64_t i = node(parent, TREE_ICON, L_ICON);
    node_set_image(scene_node_of(tree, i), icon);
    node_set_content_size(scene_node_of(tree, i), static_cast<int64_t>(size), static_cast<int64_t>(size));
    scene_set_fixed_size(tree, i, size, size);
    return i;
  };
  auto box = [&](uint64_t parent, uint32_t cls, uint32_t dir, uint32_t justify, uint32_t align) {
    const uint64_t i = scene_create_container(tree, parent, cls, dir, justify, align);
    scene_set_id(tree, i, next_id++);
    return i;
  };

  const uint64_t root = box(SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  const uint64_t header = box(root, L_HEADER, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
  scene_set_padding(tree, header, 12, 8, 12, 8);
  scene_set_gaps(tree, header, 8, 0);
  label(header, L_TITLE, "Start");
  const uint64_t spacer = box(header, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  // The empty box takes the free width and so pushes the clock, badge, chip and button to the
  // right end.
  scene_set_grow_shrink(tree, spacer, 1000, 1000);
  label(header, L_CAPTION, "12:41");
  control(header, NODE_BADGE, L_BADGE, "2");
  control(header, NODE_CHIP, L_CHIP, "Robin");
  const uint64_t settings = control(header, NODE_BUTTON, L_BUTTON, "Settings");
  scene_set_paint_hook(tree, settings, settings, &launcher_hook_cell);

  const uint64_t search = box(root, 0, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
  scene_set_padding(tree, search, 12, 8, 12, 8);
  scene_set_gaps(tree, search, 8, 0);
  const uint64_t field = control(search, NODE_TEXT_FIELD, L_FIELD, "Search apps, files and settings");
  scene_set_grow_shrink(tree, field, 1000, 1000);
  scene_set_paint_hook(tree, field, field, &launcher_hook_cell);
  control(search, NODE_BUTTON, L_BUTTON, "Clear");

  const uint64_t body = box(root, 0, FLEX_ROW, JUSTIFY_START, ALIGN_STRETCH);
  scene_set_grow_shrink(tree, body, 1000, 1000);
  // The root is a column, so the main axis here is height: the body may become shorter than its
  // contents.
  tree->nodes[body].min_main = 1;
  const uint64_t side = box(body, L_SIDE, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  scene_set_padding(tree, side, 6, 6, 6, 6);
  // The width is fixed at 130; the 0 leaves the height to the layout.
  scene_set_fixed_size(tree, side, 130, 0);
  scene_set_gaps(tree, side, 2, 0);
  static const char* const categories[] = {"All", "Office", "Graphics", "Games", "System", "Network",
                                           "Sound", "Video", "Science", "Tools", "Education", "Other"};
  for (uint64_t k = 0; k < LAUNCHER_CATEGORIES; ++k) {
    const uint64_t item = control(side, NODE_ITEM, L_CATEGORY, "");
    // The item is a control with children, so it needs a flex setup of its own; its visible name
    // is the label inside it.
    scene_set_flex(tree, item, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
    scene_set_gaps(tree, item, 6, 0);
    picture(item, 16);
    // Sixteen items share 12 names, so k = 12 to 15 show "All", "Office", "Graphics" and "Games"
    // again.
    const uint64_t name = label(item, L_CATEGORY, categories[k % 12]);
    scene_set_grow_shrink(tree, name, 1000, 1000);
    // A badge by kind but styled as a caption, so the L_BADGE rules with their red background do
    // not apply. Items 0, 4, 8 and 12 show "12".
    control(item, NODE_BADGE, L_CAPTION, k % 4 == 0 ? "12" : "4");
    if (k == 0) node_set_checked(scene_node_of(tree, item), 1);
  }

  const uint64_t main = box(body, L_MAIN, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  scene_set_grow_shrink(tree, main, 1000, 1000);
  tree->nodes[main].min_main = 1;  // narrower than its widest row: the rows cut their texts
  scene_set_padding(tree, main, 10, 8, 10, 8);
  scene_set_gaps(tree, main, 8, 0);
  label(main, L_HEADING, "Pinned");
  const uint64_t grid = box(main, L_GRID, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  tree->nodes[grid].flex.wrap = WRAP;
  // Six tiles of 74 with five gaps of 6 take 474; a seventh would need 554 and wraps. The 18 tiles
  // make three lines.
  scene_set_fixed_size(tree, grid, 480, 0);  // six tiles a line
  scene_set_gaps(tree, grid, 6, 6);
  static const char* const apps[] = {"Files", "Mail", "Calendar", "Photos", "Music", "Notes",
                                     "Terminal", "Browser", "Maps", "Clock", "Calculator", "Paint",
                                     "Weather", "Contacts", "Videos", "Store", "Settings", "Help"};
  for (uint64_t k = 0; k < LAUNCHER_TILES; ++k) {
    const uint64_t tile = box(grid, L_TILE, FLEX_COLUMN, JUSTIFY_START, ALIGN_CENTRE);
    scene_set_fixed_size(tree, tile, 74, 0);
    scene_set_padding(tree, tile, 4, 6, 4, 6);
    scene_set_gaps(tree, tile, 2, 0);
    picture(tile, 32);
    label(tile, L_TILE_LABEL, apps[k]);
    label(tile, L_CAPTION, k % 3 == 0 ? "Updated" : "App");
    // The badge shows on some tiles, the pin button only under the pointer.
    const uint64_t badge = control(tile, NODE_BADGE, L_BADGE, "3");
    // Tiles 0, 5, 10 and 15 show the badge. On the others it is still created and merely hidden,
    // so the tiles all have the same six nodes.
    tree->nodes[badge].hidden = k % 5 == 0 ? 0 : 1;
    tree->nodes[control(tile, NODE_BUTTON, L_BUTTON, "Pin")].hidden = 1;
  }

  label(main, L_HEADING, "Recent");
  const uint64_t list = box(main, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  scene_set_gaps(tree, list, 4, 0);
  static const char* const titles[] = {"Quarterly report.odt", "Holiday photos", "Budget 2027.ods",
                                       "Meeting notes", "Band practice.ogg", "Thesis draft.tex"};
  for (uint64_t k = 0; k < LAUNCHER_ROWS; ++k) {
    const uint64_t row = box(list, L_ROW, FLEX_ROW, JUSTIFY_START, ALIGN_CENTRE);
    scene_set_padding(tree, row, 8, 4, 8, 4);
    scene_set_gaps(tree, row, 8, 0);
    picture(row, 24);
    // The lines give way to the chips; stretched to the narrowed column, the texts are cut with
    // "..." instead of running on under the chips.
    const uint64_t lines = box(row, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
    scene_set_grow_shrink(tree, lines, 1000, 1000);
    tree->nodes[lines].min_main = 1;
    label(lines, L_ROW_TITLE, titles[k]);
    label(lines, L_ROW_SUB, "Documents / Work / Shared with the team");
    static const char* const tags[] = {"work", "team"};
    // Two chips a row, created after the lines box and so placed to its right.
    for (const char* t : tags) control(row, NODE_CHIP, L_CHIP, t);
    picture(row, 16);
    label(row, L_CAPTION, "24 KB");
    label(row, L_TIME, "2 h ago");
    control(row, NODE_BUTTON, L_BUTTON, "...");
  }

  const uint64_t footer = box(root, L_FOOTER, FLEX_ROW, JUSTIFY_END, ALIGN_CENTRE);
  scene_set_padding(tree, footer, 12, 6, 12, 6);
  scene_set_gaps(tree, footer, 8, 0);
  picture(footer, 24);
  label(footer, L_ROW_TITLE, "Robin Example");
  const uint64_t gap = box(footer, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  // The growing gap takes the spare width, which keeps the picture and name at the left and the
  // buttons at the right.
  scene_set_grow_shrink(tree, gap, 1000, 1000);
  static const char* const buttons[] = {"Lock", "Log out", "Sleep", "Restart", "Power off"};
  for (const char* b : buttons) {
    const uint64_t i = control(footer, NODE_BUTTON, L_BUTTON, b);
    scene_set_paint_hook(tree, i, i, &launcher_hook_cell);
  }
  // The calls above create 265 nodes, hidden ones included: 108 in tiles, 66 in rows, 64 in
  // categories and 27 elsewhere.
  return scene_node_count(tree);
}

// The scene ready for frames, as the frame benchmarks hold it: the icon picture, the rules and
// the tree with culling on. The tree's nodes go back to the page allocator with the holder.
struct launcher_scene {
  // Starts out empty, so the destructor finds null nodes if build_launcher never ran.
  scene_tree tree{};
  style_sheet sheet;
  uint8_t icon[LAUNCHER_ICON * LAUNCHER_ICON * 4];
  // The tree's pictures are given this member's address and the view is set up over icon, so the
  // holder has to stay where it was built.
  image_view icon_view;

  void build_launcher() {
    launcher_icon_pixels(icon);
    // The view has to be ready before launcher_tree hands it to the picture nodes.
    image_view_init(icon_view, icon, LAUNCHER_ICON, LAUNCHER_ICON, 0);
    launcher_sheet(&sheet);
    scene_reset(&tree);
    launcher_tree(&tree, &icon_view);
    // Comes last because launcher_tree resets the tree before it builds.
    scene_set_culling(&tree, 1);
  }
  ~launcher_scene() {
    // The size is that of the full node array, not of the nodes in use.
    if (tree.nodes != nullptr) base::page_free(tree.nodes, SCENE_MAX_NODES * sizeof(tree_node));
  }
};

}  // namespace tarn::testing

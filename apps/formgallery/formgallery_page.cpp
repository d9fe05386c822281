/*
 * Builds the gallery's first page and keeps the one piece of state it owns, the chosen chip. The
 * build callback runs build_page, which adds the nodes and hands the current choice to the chips.
 * A chip's code goes through take_code, which stores the choice and asks for a rebuild, so the
 * chips get the new choice when the page is next built. Labels and tooltips are registered apart
 * by id, and a build does not repeat them.
 */
#include "formgallery_page.h"

#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_textarea.h"
#include "tarn/form/form_tooltip.h"
#include "tarn/form/form_values.h"

namespace formgallery {
namespace {

using namespace tarn;

// Logical sizes of the page's rows.
constexpr uint64_t ROW_W = 320, SWITCH_H = 36, WRAPPED_W = 220, WRAPPED_H = 58;
constexpr uint64_t CHIP_W = 84, CHIP_H = 30, SLIDER_W = 220, GAP = 8;
constexpr uint64_t BUTTON_W = 96, BUTTON_H = 30, AREA_W = 320, AREA_H = 90;

constexpr const char* CHIP_TEXTS[CHIP_COUNT] = {"Small", "Medium", "Large"};

uint64_t choice = 1;  // the chip group's current option

uint64_t row_under(uint64_t parent) {
  const uint64_t row = form_add_row(parent);
  form_node_set_gap(row, GAP);
  return row;
}

}  // namespace

void register_page() {
  // Comes first because the program prints label entry 0 as the percent slider's.
  fnode_add_slider_label(SLIDER_PERCENT, 0, 100, true);
  fnode_add_slider_label(SLIDER_RANGE, 10, 40, false);
  form_set_tooltip(SWITCH_PLAIN, "Wireless network");
  form_set_tooltip(HELP_BUTTON, "Opens the manual");
  form_set_tooltip(CHIP_FIRST + 2, "Largest text");
}

void build_page() {
  // Each control in a row of its own keeps its size: the page's column stretches its children.
  const uint64_t root = form_content_root();
  form_add_label(root, "Switches");
  fnode_add_switch(row_under(root), SWITCH_PLAIN, "Wi-Fi", ROW_W, SWITCH_H, false, 0);
  fnode_add_switch(row_under(root), SWITCH_WRAPPED,
                   "Let nearby devices share their screen with this one", WRAPPED_W, WRAPPED_H,
                   true, 1);
  form_add_label(root, "Text size");
  const uint64_t chips = row_under(root);
  for (uint64_t i = 0; i < CHIP_COUNT; i++)
    fnode_add_chip(chips, CHIP_FIRST + i, CHIP_TEXTS[i], CHIP_W, CHIP_H, i, choice);
  form_add_label(root, "Volume and brightness");
  fnode_add_slider(row_under(root), SLIDER_PERCENT, SLIDER_W, 400);
  fnode_add_slider(row_under(root), SLIDER_RANGE, SLIDER_W, 500);
  const uint64_t button = form_add_button(row_under(root), "Help", HELP_BUTTON);
  form_node_set_size(button, BUTTON_W, BUTTON_H);
  form_add_textarea(row_under(root), TEXT_AREA, AREA_W, AREA_H);
}

bool take_code(uint64_t code) {
  // Chip ids run from 21 to 23, so code 22 gives choice 1. Other codes leave the choice alone,
  // including negative ones, which are huge as unsigned numbers.
  if (code < CHIP_FIRST || code >= CHIP_FIRST + CHIP_COUNT) return false;
  choice = code - CHIP_FIRST;
  form_request_rebuild();
  return true;
}

uint64_t chip_choice() { return choice; }

}  // namespace formgallery

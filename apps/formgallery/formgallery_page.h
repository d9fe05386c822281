// The form gallery's first page: switch rows (plain and wrapped), a chip group, sliders with value
// labels, nodes with tooltips and a text area. Ids are the value keys of
// the switches and sliders, and the user ids of the rest.
#pragma once

#include <cstdint>

namespace formgallery {

constexpr uint64_t SWITCH_PLAIN = 11, SWITCH_WRAPPED = 12;
constexpr uint64_t CHIP_FIRST = 21, CHIP_COUNT = 3;
constexpr uint64_t SLIDER_PERCENT = 31, SLIDER_RANGE = 32;
constexpr uint64_t HELP_BUTTON = 41;
constexpr uint64_t TEXT_AREA = 50;

// Every id the gallery reports the box of, in page order.
constexpr uint64_t PAGE_IDS[] = {SWITCH_PLAIN, SWITCH_WRAPPED, CHIP_FIRST, CHIP_FIRST + 1,
                                 CHIP_FIRST + 2, SLIDER_PERCENT, SLIDER_RANGE, HELP_BUTTON,
                                 TEXT_AREA};

// The value labels and tooltip texts, once at start.
void register_page();
// The build callback's work.
void build_page();
// A step's code as the page takes it: a chip becomes the group's choice. True when it was one.
bool take_code(uint64_t code);
uint64_t chip_choice();

}  // namespace formgallery

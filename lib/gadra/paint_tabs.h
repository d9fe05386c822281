// The tab strip's geometry, shared by its painter, the column layout (the strip's height) and
// the pointer and key handlers: each of the text's first lines is a tab, as wide as its label
// and 20 pixels; tabs that do not fit the widget's width go on two rows split at about half their
// total width, and a row that is still too long shrinks its tabs in proportion.
//
// The labels are measured once per strip and kept in one entry for the strip measured last,
// because a paint and every pointer event ask the geometry many times.
#pragma once

#include <cstdint>

namespace gadra {

// The painter and the handlers look at no line past these.
constexpr uint64_t TAB_STRIP_MAX_TABS = 16;
// A shrunken tab keeps room for a few letters of its label.
constexpr uint64_t TAB_MIN_W = 24;

// Natural width of tab i: its label's width and 20; 0 for a missing line and for i past the
// last tab a strip shows.
uint64_t wpaint_tab_natural(uint64_t id, uint64_t i);
uint64_t wpaint_tab_total(uint64_t id);
uint64_t wpaint_tab_count(uint64_t id);
// 2 when width is not 0, is below the total and there are two tabs at least; else 1.
uint64_t wpaint_tab_rows_for(uint64_t id, uint64_t width);
uint64_t wpaint_tab_rows(uint64_t id);
// The first tab of the second row; the second row is never empty.
uint64_t wpaint_tab_split(uint64_t id);
bool wpaint_tab_in_row2(uint64_t id, uint64_t i);
uint64_t wpaint_tab_row_first(uint64_t id, bool second);
uint64_t wpaint_tab_row_natural(uint64_t id, bool second);
// Width of tab i as painted.
uint64_t wpaint_tab_width(uint64_t id, uint64_t i);
// One row: the metric "ctrl_h"; two: the line height and 4, rounded up to a multiple of 4.
uint64_t wpaint_tab_row_height_for(uint64_t id, uint64_t width);
uint64_t wpaint_tab_row_height(uint64_t id);
uint64_t wpaint_tab_strip_height(uint64_t id, uint64_t width);
// Window position of tab i.
uint64_t wpaint_tab_x(uint64_t id, uint64_t i);
uint64_t wpaint_tab_y(uint64_t id, uint64_t i);
// The first tab whose rectangle holds the window point; TAB_STRIP_MAX_TABS when none does.
uint64_t wpaint_tab_at(uint64_t id, uint64_t x, uint64_t y);

// Paints the strip; the shrunken tabs of a narrow strip stay inside it.
void wpaint_tab_strip(uint64_t id);

// Tests and benchmarks: how often labels were measured, and the entry dropped.
uint64_t wpaint_tab_measures();
void wpaint_tab_forget();

}  // namespace gadra

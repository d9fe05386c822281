// The focus key a navigation code hands a focused control: the moving codes map one to one, the
// others (none, Tab, activation, cancel and the context keys) are no focus keys.
#include <gtest/gtest.h>

#include "tarn/scene/focus.h"
#include "tarn/scene/input.h"

namespace tarn {
namespace {

TEST(InputFocusKeys, EachNavigationCodeGivesItsFocusKey) {
  struct row {
    uint64_t nav;
    uint64_t want;
  };
  const row rows[] = {
      {0, 0},
      {INPUT_NAV_TAB, 0},
      {INPUT_NAV_ACTIVATE, 0},
      {INPUT_NAV_UP, FOCUS_KEY_UP},
      {INPUT_NAV_DOWN, FOCUS_KEY_DOWN},
      {INPUT_NAV_LEFT, FOCUS_KEY_LEFT},
      {INPUT_NAV_RIGHT, FOCUS_KEY_RIGHT},
      {INPUT_NAV_PAGE_UP, FOCUS_KEY_PAGE_UP},
      {INPUT_NAV_PAGE_DOWN, FOCUS_KEY_PAGE_DOWN},
      {INPUT_NAV_HOME, FOCUS_KEY_HOME},
      {INPUT_NAV_END, FOCUS_KEY_END},
      {INPUT_NAV_CANCEL, 0},
      {INPUT_NAV_CONTEXT, 0},
      {INPUT_NAV_CONTEXT_SHIFT, 0},
      {~uint64_t{0}, 0},
  };
  for (const row& r : rows) EXPECT_EQ(input_focus_key_code(r.nav), r.want) << "navigation code " << r.nav;
}

}  // namespace
}  // namespace tarn

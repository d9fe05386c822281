// The role table's two halves under a paint freeze, role overrides and the lookup by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "theme/palette.h"
#include "theme/roles.h"

namespace {

using namespace theme;

// Checks the role colour table through its own calls. Tokens are worked out for light or dark,
// role_table_rebuild fills one of the table's halves from them, and role_get_colour reads the half
// that a paint freeze keeps in view. Table and overrides are process-wide state, so the RoleTable
// fixture clears both before and after its tests. The plain tests at the end cover name lookup,
// name lists and key comparison and need no such setup.
constexpr uint64_t ROLE_WINDOW_BG = 0, ROLE_ACCENT = 15, ROLE_TITLEBAR_BG = 18, ROLE_TASKBAR_ACTIVE = 25;

// Runs the colour steps by hand, without files. The order follows the data: default bases, then
// the palettes built from those bases, then the neutral and accent tokens. Callers follow it with
// role_table_rebuild to carry the tokens into the roles.
void tokens_for(bool dark) {
  theme_colour_defaults();
  palette_build(PALETTE_ACCENT, theme_base(PALETTE_ACCENT));
  // Relies on the palette numbers from PALETTE_DANGER to PALETTE_SUCCESS being consecutive, both
  // ends included.
  for (uint64_t p = PALETTE_DANGER; p <= PALETTE_SUCCESS; p++) palette_build(p, theme_base(p));
  theme_set_neutral_tokens(dark);
  theme_set_accent_tokens(dark);
}

class RoleTable : public ::testing::Test {
 protected:
  void SetUp() override {
    role_table_reset();
    role_clear_overrides();
  }
  void TearDown() override {
    role_table_reset();
    role_clear_overrides();
  }
};

TEST_F(RoleTable, FreezeKeepsTheOldColoursUntilThaw) {
  tokens_for(false);
  role_table_rebuild();
  const uint64_t light = role_get_colour(ROLE_WINDOW_BG);
  EXPECT_EQ(light, 0xF8FAFCu);

  role_freeze_for_paint();
  tokens_for(true);
  role_table_rebuild();
  // The dark rebuild went to the other half, so the frozen reader still gets the light value,
  // while role_get_colour_newest already sees the dark one.
  EXPECT_EQ(role_get_colour(ROLE_WINDOW_BG), light);
  EXPECT_EQ(role_get_colour_newest(ROLE_WINDOW_BG), 0x0F172Au);
  EXPECT_TRUE(role_thaw_after_paint());
  EXPECT_EQ(role_get_colour(ROLE_WINDOW_BG), 0x0F172Au);

  // A paint without a rebuild reports none.
  role_freeze_for_paint();
  EXPECT_FALSE(role_thaw_after_paint());
}

TEST_F(RoleTable, SecondRebuildInOneFreezeWritesTheVisibleHalf) {
  tokens_for(false);
  role_table_rebuild();
  // The freeze returns the rebuild count of that moment, so count + 2 below stands for exactly the
  // two rebuilds made while frozen.
  const uint64_t count = role_freeze_for_paint();
  tokens_for(true);
  role_table_rebuild();
  // This override is the only difference between the two frozen rebuilds, so seeing it before the
  // thaw proves that the second one wrote the visible half.
  role_set_override(ROLE_WINDOW_BG, 0x123456);
  role_table_rebuild();  // only two halves: this lands in the half readers see
  EXPECT_EQ(role_get_colour(ROLE_WINDOW_BG), 0x123456u);
  EXPECT_EQ(role_rebuild_count(), count + 2);
  EXPECT_TRUE(role_thaw_after_paint());
  EXPECT_EQ(role_get_colour(ROLE_WINDOW_BG), 0x123456u);
}

TEST_F(RoleTable, BeforeAnyRebuildEverythingIsZeroAndOutOfRangeIsZero) {
  EXPECT_EQ(role_get_colour(ROLE_WINDOW_BG), 0u);
  tokens_for(false);
  role_table_rebuild();
  // Role 40 is the last one, so 41 is the first index past the end, and both readers answer 0 for
  // it even with a filled table.
  EXPECT_EQ(role_get_colour(41), 0u);
  EXPECT_EQ(role_get_colour_newest(41), 0u);
}

TEST_F(RoleTable, OverrideChangesOnlyItsOwnRole) {
  tokens_for(false);
  role_set_override(ROLE_ACCENT, 0xFF00FF);
  role_table_rebuild();
  EXPECT_EQ(role_get_colour(ROLE_ACCENT), 0xFF00FFu);
  // These two roles take the same token as ROLE_ACCENT. They would turn magenta too if the
  // override were written into the token instead of the role.
  EXPECT_EQ(role_get_colour(ROLE_TITLEBAR_BG), theme_get_token(TOKEN_ACCENT));
  EXPECT_EQ(role_get_colour(ROLE_TASKBAR_ACTIVE), theme_get_token(TOKEN_ACCENT));
  role_clear_overrides();
  role_table_rebuild();
  EXPECT_EQ(role_get_colour(ROLE_ACCENT), theme_get_token(TOKEN_ACCENT));
}

TEST_F(RoleTable, SelectedTextColour) {
  struct Case {
    uint64_t bg, text, want;
  };
  const Case cases[] = {
      {0x000080, 0xFFFFFF, 0xFFFFFF},  // the role colour passes
      {0x000080, 0x000000, 0xFFFFFF},  // fails: white is better
      {0xFFFF00, 0xFFFFFF, 0x000000},  // fails: black is strictly better
  };
  tokens_for(false);
  for (const Case& c : cases) {
    // Roles 8 and 9 are the background and text that role_select_text_colour weighs against each
    // other. White on yellow is hardly readable, so the third case must give up the role's own
    // white for black.
    role_set_override(8, c.bg);
    role_set_override(9, c.text);
    role_table_rebuild();
    EXPECT_EQ(role_select_text_colour(), c.want) << std::hex << c.bg << " " << c.text;
  }
}

TEST(RoleLookup, NamesAndAliasesExactAndCaseSensitive) {
  struct Case {
    const char* key;
    uint64_t want;
  };
  // "window" and "window-bgx" are one piece too short and one byte too long for "window-bg", so a
  // match by prefix in either direction would fail here.
  const Case cases[] = {
      {"window-bg", 0},     {"bg", 0},           {"accent", 15},  // a role name before the alias
      {"accent-pressed", 40}, {"menu", 17},      {"thumb", 14},
      {"Window-bg", ROLE_NONE}, {"window", ROLE_NONE}, {"window-bgx", ROLE_NONE},
      {"", ROLE_NONE},      {"on-accent", 38},   {"surface", ROLE_NONE},  // tokens are no roles
  };
  for (const Case& c : cases) EXPECT_EQ(role_lookup(c.key, strlen(c.key)), c.want) << c.key;
}

TEST(RoleNames, ListsSplitInOrder) {
  EXPECT_STREQ(role_name(0), "window-bg");
  EXPECT_STREQ(role_name(40), "accent-pressed");
  EXPECT_EQ(role_name(41), nullptr);
  EXPECT_STREQ(token_name(26), "field");
  EXPECT_STREQ(alias_name(17), "menu");
  // A role mapped to TOKEN_COUNT or above would have no token to take its colour from.
  for (uint64_t r = 0; r < ROLE_COUNT; r++) EXPECT_LT(role_map_token(r), TOKEN_COUNT) << r;
}

TEST(KeyEquals, LengthAndEnd) {
  // The first argument is bytes with a length, the second a terminated name. With length 2 only
  // "ab" is compared, so the name's end must be checked as well, or a mere prefix would match.
  EXPECT_TRUE(theme_key_equals("abc", 3, "abc"));
  EXPECT_FALSE(theme_key_equals("abc", 2, "abc"));   // name longer than the bytes
  EXPECT_FALSE(theme_key_equals("abcd", 4, "abc"));  // name shorter than the bytes
}

}  // namespace

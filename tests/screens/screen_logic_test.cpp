// The screens' pure arithmetic and text rules.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "screens/loading_map.h"
#include "screens/menu_sub_title.h"
#include "screens/non_breaking_space_text.h"
#include "screens/world_choice.h"

namespace oak {
namespace {

TEST(LoadingMap, IndexOfChunkWithRenderDistanceEight) {
  struct Case {
    Vec2i position;
    int64_t index;
    bool inMap;
  };
  const Case cases[] = {
      {{0, 0}, 27, true},     // column 3 of row 3
      {{-3, -3}, 0, true},    // the first pixel
      {{-4, -3}, -1, false},  // left of the map, before its first pixel
      {{4, 0}, 31, true},     // last column of row 3
      {{5, 0}, 32, true},     // past the right edge: spills into column 0 of row 4
      {{4, 4}, 63, true},     // the last pixel
      {{5, 4}, 64, false},    // past the last pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.position));
    EXPECT_EQ(LoadingMapIndex(c.position, 8), c.index);
    EXPECT_EQ(InLoadingMap(c.index, 8), c.inMap);
  }
}

TEST(LoadingMap, OddRenderDistanceHalvesTowardZero) {
  // rd = 5: rd/2 = 2, so (0, 0) is (0 + 1) * 5 + 2 - 1.
  EXPECT_EQ(LoadingMapIndex({0, 0}, 5), 6);
}

TEST(LoadingMap, FarPositionsDoNotWrapIntoTheMap) {
  EXPECT_FALSE(InLoadingMap(LoadingMapIndex({0, 1 << 28}, 16), 16));
  EXPECT_FALSE(InLoadingMap(LoadingMapIndex({INT32_MIN, 0}, 16), 16));
}

TEST(LoadingMap, PercentRoundsHalvesToEvenAndClamps) {
  struct Case {
    int64_t count;
    int32_t rd;
    int32_t percent;
  };
  // clang-format off
  const Case cases[] = {
      {0, 8, 0},   {31, 8, 48}, {32, 8, 50},  {64, 8, 100}, {65, 8, 100}, {500, 8, 100},
      {1, 200, 0},  // 0.0025 % rounds down
      {1, 20, 0},   // exactly 0.25 %
      {2, 20, 0},   // exactly 0.5 %: the even neighbour is 0
      {6, 20, 2},   // exactly 1.5 %: the even neighbour is 2
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " of " << c.rd << "^2");
    EXPECT_EQ(LoadingPercent(c.count, c.rd), c.percent);
  }
}

TEST(MenuSubTitle, ScalePulsesBetweenOneAndItsPeak) {
  const double pi = std::acos(-1.0);
  EXPECT_FLOAT_EQ(SubTitleScale(0), 1.0375f);                        // sin 0 = 0
  EXPECT_NEAR(SubTitleScale(pi / 24), 1.0875f, 1e-6);                // sin = 1: the peak
  EXPECT_FLOAT_EQ(SubTitleScale(3 * pi / 24), 1.0f);                 // sin = -1: at rest
  EXPECT_NEAR(SubTitleScale(pi / 24 + 2 * pi / 12), 1.0875f, 1e-5);  // one period later
}

TEST(NonBreakingSpaceText, ReplacesEveryOrdinarySpace) {
  // clang-format off
  EXPECT_EQ(ToNonBreakingSpaces("a b  c"), "a\xC2\xA0" "b\xC2\xA0\xC2\xA0" "c");
  // clang-format on
  EXPECT_EQ(ToNonBreakingSpaces("none"), "none");
  EXPECT_EQ(ToNonBreakingSpaces("\xE9\x9A\x90 x"), "\xE9\x9A\x90\xC2\xA0x");  // other UTF-8 untouched

  NonBreakingSpaceText text("two words");
  EXPECT_EQ(text.text(), "two\xC2\xA0words");
  text.SetText("again here");
  EXPECT_EQ(text.text(), "again\xC2\xA0here");
}

TEST(WorldChoice, SeedText) {
  struct Case {
    const char* text;
    std::optional<int32_t> seed;
  };
  // clang-format off
  const Case cases[] = {
      {"", 0},           {"  ", 0},        {"42", 42},       {" -7 ", -7},       {"+5", 5},
      {"2147483647", INT32_MAX},           {"-2147483648", INT32_MIN},           {"2147483648", std::nullopt},
      {"12ab", std::nullopt},              {"1.5", std::nullopt},                {"+-3", std::nullopt},
      {"seed", std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSeed(c.text), c.seed);
  }
}

TEST(WorldChoice, LastWorldFileRoundTripsAndRefusesBadNames) {
  FrameDriver driver;  // for its temporary data folder
  const auto dir = driver.dataDir();
  EXPECT_EQ(ReadLastWorld(dir), std::nullopt);
  WriteLastWorld(dir, "My world");
  EXPECT_EQ(ReadLastWorld(dir), "My world");

  // A file edited by hand must not steer the game outside the worlds folder.
  std::ofstream(dir / kLastWorldFileName) << "../elsewhere\n";
  EXPECT_EQ(ReadLastWorld(dir), std::nullopt);
}

}  // namespace
}  // namespace oak

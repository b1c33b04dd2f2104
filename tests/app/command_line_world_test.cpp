// The world a command line (or the browser page's address, which becomes one) asks for is
// what the menu proposes: a seed given alone must reach it as well as a named world.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options.h"
#include "app/scenes.h"

namespace oak {
namespace {

WorldInfo WorldOf(std::vector<std::string> args) {
  args.insert(args.begin(), "oakstone");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  AppOptions options;
  EXPECT_FALSE(ParseOptions(int(argv.size()), argv.data(), options).has_value());
  return CommandLineWorld(options);
}

TEST(CommandLineWorld, NamesTheWorldTheMenuProposes) {
  struct Case {
    std::vector<std::string> args;
    WorldInfo world;
  };
  // clang-format off
  const Case cases[] = {
      {{},                                  {}},                 // the menu's own choice
      {{"--seed", "12345"},                 {"World", 12345}},
      {{"--seed=12345"},                    {"World", 12345}},   // the page's form
      {{"--seed", "0"},                     {"World", 0}},       // asked for, to be picked
      {{"--world", "Mine"},                 {"Mine", 0}},
      {{"--world", "Mine", "--seed", "-7"}, {"Mine", -7}},
      {{"--camera", "8", "96", "8", "0", "25"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const WorldInfo world = WorldOf(c.args);
    EXPECT_EQ(world.name, c.world.name) << ::testing::PrintToString(c.args);
    EXPECT_EQ(world.seed, c.world.seed) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace oak

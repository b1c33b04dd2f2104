// noise2 SEED X Y SCALE and noise3 SEED X Y Z SCALE: one sample of the seeded simplex noise,
// printed as "%.9g 0x%08x" (the value and its 32-bit pattern), to compare builds and machines.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/noise/noise.h"
#include "world/commands.h"

namespace oak::tools {
namespace {

struct NoiseArgs {
  int32_t seed = 0;
  int32_t x = 0, y = 0, z = 0;
  float scale = 0;
};

void Print(float value) { std::printf("%.9g 0x%08x\n", double(value), std::bit_cast<uint32_t>(value)); }

void AddCoordinates(CLI::App* command, NoiseArgs& args, bool threeD) {
  command->add_option("SEED", args.seed, "Noise seed (32-bit)")->required();
  command->add_option("X", args.x, "Integer x")->required();
  command->add_option("Y", args.y, "Integer y")->required();
  if (threeD) command->add_option("Z", args.z, "Integer z")->required();
  command->add_option("SCALE", args.scale, "Scale the integers are multiplied by (float)")->required();
}

}  // namespace

void AddNoiseCommands(CLI::App& app) {
  auto args = std::make_shared<NoiseArgs>();
  CLI::App* noise2 = app.add_subcommand("noise2", "Print one 2-D noise sample: value and bit pattern");
  AddCoordinates(noise2, *args, false);
  noise2->callback([args] { Print(SampleNoise2D(SeededNoise(args->seed), args->x, args->y, args->scale)); });
  CLI::App* noise3 = app.add_subcommand("noise3", "Print one 3-D noise sample: value and bit pattern");
  AddCoordinates(noise3, *args, true);
  noise3->callback([args] { Print(SampleNoise3D(SeededNoise(args->seed), args->x, args->y, args->z, args->scale)); });
}

}  // namespace oak::tools

// plan SEED CX CZ: the structure plan of one chunk, one structure a line as
// "TYPE x y z seed" (x y z the chunk-local origin), in plan order.
#include <cstdio>
#include <memory>

#include "blocks/block_types.h"
#include "platform/noise/noise.h"
#include "world/chunk_data.h"
#include "world/commands.h"
#include "world/structure.h"

namespace oak::tools {

namespace {

struct PlanArgs {
  int32_t seed = 0;
  int32_t cx = 0;
  int32_t cz = 0;
};

void RunPlan(const PlanArgs& args) {
  const SeededNoise noise(args.seed);
  // No change store is given, so no saved changes are read: the plan needs none.
  ChunkData chunk({args.cx, args.cz}, noise);
  chunk.LoadTerrain();
  for (const ChunkData::StructureInfo& s : chunk.structures) {
    std::printf("%s %d %d %d %d\n", ToString(s.type), s.position.x, s.position.y, s.position.z, s.seed);
  }
}

}  // namespace

void AddPlanCommand(CLI::App& app) {
  auto args = std::make_shared<PlanArgs>();
  CLI::App* plan = app.add_subcommand("plan", "Print a chunk's structure plan: TYPE x y z seed, one a line");
  plan->add_option("SEED", args->seed, "World seed (32-bit)")->required();
  plan->add_option("CX", args->cx, "Chunk x")->required()->check(ChunkInsideBorder());
  plan->add_option("CZ", args->cz, "Chunk z")->required()->check(ChunkInsideBorder());
  plan->callback([args] { RunPlan(*args); });
}

}  // namespace oak::tools

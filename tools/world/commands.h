#pragma once
// Each subcommand of oakstone-world lives in its own file and registers itself here.
// A command's callback throws UsageError for arguments that parse but make no sense;
// main turns that into the usage message and exit code 2.

#include <stdexcept>

#include <CLI/CLI.hpp>

#include "world/world_border.h"

namespace oak::tools {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Chunk positions inside the world border: the world holds no others, and far beyond it
// the terrain's integers would overflow.
inline CLI::Validator ChunkInsideBorder() {
  return CLI::Range(-kWorldBorderChunks, kWorldBorderChunks - 1, "inside the world border");
}

// The most draws or benchmark chunks a command serves: enough for any inspection or
// benchmark, and an answer within minutes rather than a run without end.
inline constexpr int64_t kMaxCount = 100'000'000;
inline constexpr int32_t kMaxBenchChunks = 100'000;

void AddRngCommand(CLI::App& app);
void AddNoiseCommands(CLI::App& app);
void AddChunkCommands(CLI::App& app);  // chunk, heights, map, bench
void AddPlanCommand(CLI::App& app);
void AddMeshCommand(CLI::App& app);

}  // namespace oak::tools

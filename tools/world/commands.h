#pragma once
// Each subcommand of oakstone-world lives in its own file and registers itself here.
// A command's callback throws UsageError for arguments that parse but make no sense;
// main turns that into the usage message and exit code 2.

#include <stdexcept>

#include <CLI/CLI.hpp>

namespace oak::tools {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void AddRngCommand(CLI::App& app);
void AddNoiseCommands(CLI::App& app);
void AddChunkCommands(CLI::App& app);   // chunk, heights, map, bench
void AddPlanCommand(CLI::App& app);
void AddMeshCommand(CLI::App& app);

}  // namespace oak::tools

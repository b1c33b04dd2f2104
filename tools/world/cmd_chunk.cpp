#include "world/commands.h"

namespace oak::tools {

void AddChunkCommands(CLI::App&) {}

}  // namespace oak::tools

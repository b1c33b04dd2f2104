#include "world/commands.h"

namespace oak::tools {

void AddMeshCommand(CLI::App&) {}

}  // namespace oak::tools

#include "world/commands.h"

namespace oak::tools {

void AddNoiseCommands(CLI::App&) {}

}  // namespace oak::tools

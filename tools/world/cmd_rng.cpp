#include "world/commands.h"

namespace oak::tools {

void AddRngCommand(CLI::App&) {}

}  // namespace oak::tools

#include "world/commands.h"

namespace oak::tools {

void AddPlanCommand(CLI::App&) {}

}  // namespace oak::tools

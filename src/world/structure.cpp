// Placeholder definitions so that dependants link; replaced by the real structures.
#include "world/structure.h"

#include <stdexcept>

namespace oak {

std::map<Structure::Type, std::vector<Structure::Change>> Structure::templates;

void Structure::Initialize() { templates.clear(); }
const std::vector<Structure::Change>& Structure::Generate(Type type, int32_t) { return templates.at(type); }

}  // namespace oak

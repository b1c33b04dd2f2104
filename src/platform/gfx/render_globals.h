#pragma once
// Global shader values by uniform name, shared by every program the renderer draws with.

#include <cstdint>
#include <map>
#include <string>

#include <glm/vec4.hpp>

namespace oak::gfx {

using TextureId = uint32_t;  // 0 names no texture
constexpr TextureId kNoTexture = 0;

struct RenderGlobals {
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, glm::vec4, std::less<>> colors;
  std::map<std::string, TextureId, std::less<>> textures;
};

}  // namespace oak::gfx

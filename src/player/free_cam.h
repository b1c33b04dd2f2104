#pragma once
// A free-flying camera for keyboard and mouse: mouse look, W A S D flight where it looks
// (Left Shift four times as fast), an unlimited ray that removes (left button) and places
// (right button) blocks, and with Left Control held a change every frame. It idles while
// the game scene is starting up.

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "blocks/block_types.h"
#include "platform/core/behaviour.h"
#include "player/block_edits.h"

namespace oak {

class HighlightCube;
class World;
namespace gfx {
struct Camera;
}

class FreeCam : public Behaviour {
 public:
  // Degrees per mouse-axis unit.
  static constexpr float kLookSpeed = 2.0f;
  static constexpr float kPitchLimit = 89.0f;

  void Start() override;
  void Update() override;

  glm::vec3 euler{0.0f};  // degrees: x pitch (down positive), y yaw, z roll
  World* world = nullptr;
  HighlightCube* highlightTemplate = nullptr;
  gfx::Camera* camera = nullptr;  // the object this component moves; set by the scene
  // The hotbar's selected block; placement does nothing while unset.
  std::function<BlockId()> currentBlock;
  // Block reads and edits; `world` when null.
  BlockEditTarget* editTarget = nullptr;

 private:
  void Look();
  void Fly();
  void EditBlocks();

  std::optional<WorldEditTarget> worldTarget_;
};

}  // namespace oak

#pragma once
// The menu's backdrop camera: turns slowly about the world's vertical axis and drives the
// renderer's camera when there is one. Behind the menu the renderer draws a picture of a
// landscape in every direction (made by the game's own 360-degree capture), so the
// turning camera looks around it; without the picture the sky gradient turns.

#include <filesystem>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/jobs.h"
#include "platform/gfx/image.h"
#include "platform/gfx/render_globals.h"

namespace oak {

class MenuCamera : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  float rotateSpeed = 10;  // degrees per second
  glm::vec3 position{8.0f, 90.0f, 8.0f};
  // Degrees, positive looks down: a little below the horizon shows the land and the sky.
  float pitch = 6;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // set from pitch at start, then turned
  // The landscape picture; empty or missing: the sky gradient alone.
  std::filesystem::path backdropFile;
  float backdropFadeSeconds = 0.6f;

 private:
  void Apply() const;
  void StartBackdropDecode();
  void AdoptDecodedBackdrop();

  // The picture is decoded on a worker, so the menu's first frames are not held up; where
  // there are no workers it is decoded at the start, into decoded_.
  JobHandle<std::optional<gfx::Image>> decoding_;
  std::optional<gfx::Image> decoded_;
  gfx::TextureId backdrop_ = gfx::kNoTexture;
  float backdropWeight_ = 0;
};

}  // namespace oak

#pragma once
// The marker around the block the player aims at: a thin dark outline of the block's
// visible edges, drawn over the world on the UI layer's controls draw list.

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace oak {

namespace gfx {
struct Camera;
}

struct ScreenLine {
  glm::vec2 from;
  glm::vec2 to;
};

// The edges of the axis-aligned cube of side `size` around `centre` that border a face
// turned towards `eye`, cut at the near plane and mapped to window pixels (origin top
// left). Edges wholly behind the near plane are left out.
std::vector<ScreenLine> ProjectCubeOutline(const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 centre, float size,
                                           glm::vec2 viewport);

class HighlightCube : public Behaviour {
 public:
  void LateUpdate() override;

  void ShowAt(glm::vec3 centre) {
    centre_ = centre;
    visible_ = true;
  }
  void Hide() { visible_ = false; }
  bool visible() const { return visible_; }
  glm::vec3 centre() const { return centre_; }

  gfx::Camera* camera = nullptr;  // the view the outline is drawn for; set by the scene
  // A hair larger than a block so the outline sits just outside the block's faces.
  float size = 1.004f;
  float thickness = 2.0f;  // pixels

 private:
  glm::vec3 centre_{0.0f};
  bool visible_ = false;
};

}  // namespace oak

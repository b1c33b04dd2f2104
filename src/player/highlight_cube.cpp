#include "player/highlight_cube.h"

#include <imgui.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/ui/ui_layer.h"

namespace oak {
namespace {

constexpr float kMinClipW = 1e-5f;

// Corner i of the unit cube has bit a set when it lies on the positive side of axis a.
glm::vec3 Corner(int i, glm::vec3 centre, float half) {
  return centre + glm::vec3((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half);
}

bool FaceTowards(int axis, bool positive, glm::vec3 centre, float half, glm::vec3 eye) {
  const float face = centre[axis] + (positive ? half : -half);
  return positive ? eye[axis] > face : eye[axis] < face;
}

// Clips the segment to the near plane of GL clip space (z >= -w) and maps it to pixels.
bool ClipToScreen(glm::vec4 a, glm::vec4 b, glm::vec2 viewport, ScreenLine& out) {
  const float da = a.z + a.w, db = b.z + b.w;
  if (da < 0 && db < 0) return false;
  if (da < 0) a = a + (b - a) * (da / (da - db));
  if (db < 0) b = b + (a - b) * (db / (db - da));
  if (a.w < kMinClipW || b.w < kMinClipW) return false;
  const auto pixel = [&](glm::vec4 c) {
    return glm::vec2((c.x / c.w + 1.0f) * 0.5f * viewport.x, (1.0f - c.y / c.w) * 0.5f * viewport.y);
  };
  out = {pixel(a), pixel(b)};
  return true;
}

}  // namespace

std::vector<ScreenLine> ProjectCubeOutline(const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 centre, float size,
                                           glm::vec2 viewport) {
  const float half = size * 0.5f;
  std::vector<ScreenLine> lines;
  for (int i = 0; i < 8; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      const int j = i | (1 << axis);
      if (j == i) continue;
      // The edge from i to j runs along `axis`; its two faces are those of the other axes.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const bool seen =
          FaceTowards(u, (i >> u) & 1, centre, half, eye) || FaceTowards(v, (i >> v) & 1, centre, half, eye);
      if (!seen) continue;
      ScreenLine line;
      if (ClipToScreen(viewProjection * glm::vec4(Corner(i, centre, half), 1.0f),
                       viewProjection * glm::vec4(Corner(j, centre, half), 1.0f), viewport, line)) {
        lines.push_back(line);
      }
    }
  }
  return lines;
}

void HighlightCube::LateUpdate() {
  ui::UiLayer* layer = engine().devices().ui;
  if (!visible_ || !camera || !layer || !layer->inFrame()) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const glm::vec2 viewport(display.x, display.y);
  if (viewport.x <= 0 || viewport.y <= 0) return;
  ImDrawList* list = layer->controlsDrawList();
  const ImU32 colour = IM_COL32(20, 20, 20, 200);
  for (const ScreenLine& line :
       ProjectCubeOutline(camera->ViewProjection(), camera->position, centre_, size, viewport)) {
    list->AddLine(ImVec2(line.from.x, line.from.y), ImVec2(line.to.x, line.to.y), colour, thickness);
  }
}

}  // namespace oak

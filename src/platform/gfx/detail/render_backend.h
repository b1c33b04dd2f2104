#pragma once
// What a drawing backend does for the Renderer. The Renderer keeps every piece of state
// that is not a GPU object (meshes by chunk, versions, globals, culling).

#include <cstdint>
#include <functional>
#include <span>

#include <glm/vec3.hpp>

#include "platform/gfx/camera.h"
#include "platform/gfx/image.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/packed_mesh.h"
#include "platform/gfx/render_globals.h"

namespace oak::gfx {

struct TextureOptions;

struct DrawCall {
  uint32_t mesh;
  glm::vec3 offset;  // world position of the mesh's origin
  bool packed;       // drawn from the packed form: quads [first, first + count)
  uint32_t first;
  uint32_t count;          // packed: quads; full form: ignored, the whole mesh is drawn
  bool beforeFog = false;  // packed: every fragment lies nearer than the fog's start
};

struct FrameParams {
  const Camera& camera;
  const RenderGlobals& globals;
  std::span<const DrawCall> draws;   // packed draws first, each kind front to back
  std::span<const glm::vec3> tints;  // the packed meshes' tint palette
  int width;
  int height;
  const std::function<void(int, int)>* overlay;  // null: none
  bool world = true;                             // false: the overlay covers it, so no sky and no meshes
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;

  virtual uint32_t CreateMesh() = 0;
  // The data has been validated.
  virtual void UploadMesh(uint32_t mesh, const MeshView& data) = 0;
  // Replaces whichever form the mesh held.
  virtual void UploadPackedMesh(uint32_t mesh, const PackedMesh& data) = 0;
  virtual void DestroyMesh(uint32_t mesh) = 0;

  virtual TextureId CreateTexture(const Image& image, const TextureOptions& options) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;
  virtual uintptr_t NativeTexture(TextureId texture) const = 0;

  virtual void DrawToWindow(const FrameParams& frame) = 0;
  // Draws into an offscreen target of the frame's size and reads it back into `out`
  // (resized as needed, rows from the top).
  virtual void DrawToImage(const FrameParams& frame, Image& out) = 0;
  // Frees the offscreen target (large after a 360-degree picture).
  virtual void ReleaseOffscreen() = 0;
};

}  // namespace oak::gfx

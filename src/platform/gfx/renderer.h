#pragma once
// The 3-D drawing the game uses: chunk meshes held by chunk position, global shader
// values by name, one camera, the sky, an overlay hook for the UI layer, and pictures of
// a frame or of all directions around a point. The same API runs on OpenGL (3.3 core or
// ES 3.0) or on a null backend that makes no GL call (tests, --headless). Free of SDL
// and GL types, so game code may include it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/math.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/frustum.h"
#include "platform/gfx/image.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/packed_mesh.h"
#include "platform/gfx/render_globals.h"
#include "platform/gfx/section_walk.h"
#include "platform/gfx/shader_source.h"

namespace oak::gfx {

class RenderBackend;

struct TextureOptions {
  int mipLevels = 5;           // levels including the base; clamped to what the size allows
  bool pointFiltering = true;  // nearest texel, no blending between texels or levels
};

struct FrameStats {
  int meshesDrawn = 0;             // in the last drawn frame or picture
  int meshesCulled = 0;            // outside the view frustum in that frame
  int meshesBeyondFog = 0;         // in the frustum but wholly where the fog shows only the sky
  int meshesBeforeFog = 0;         // drawn, and wholly nearer than where the fog starts
  int meshesOccluded = 0;          // in the frustum, but no face drawn: hidden or turned away
  int sectionsReached = 0;         // by the walk from the camera; 0 when it did not run
  int64_t drawCalls = 0;           // chunk mesh draws of that frame
  int64_t trianglesSubmitted = 0;  // handed to the GPU in those draws
  int64_t meshUploads = 0;         // since the renderer was made
  int64_t meshObjectsMade = 0;     // backend meshes (GPU buffers) made since then
};

// What the chunk meshes held now take on the GPU. The packed meshes' shared index buffer
// (kMaxPackedQuads quads of 16-bit indices, 192 KiB) is not counted per chunk.
struct MeshMemory {
  size_t chunks = 0;
  size_t packedChunks = 0;
  size_t vertices = 0;
  size_t vertexBytes = 0;
  size_t indexBytes = 0;  // the full-form meshes' own index buffers
  // Backend meshes held: one per chunk above and the spare ones of removed chunks, kept
  // for the next chunks, so the count stays at the most chunks ever held at once.
  size_t meshObjects = 0;

  double bytesPerVertex() const { return vertices ? double(vertexBytes) / double(vertices) : 0.0; }
  double bytesPerChunk() const { return chunks ? double(vertexBytes + indexBytes) / double(chunks) : 0.0; }
};

class Renderer {
 public:
  // Fog ends a little inside the streamed square of the default 16-chunk render distance.
  static constexpr float kDefaultFogDistance = 0.9f * 16.0f * 16.0f;

  static std::unique_ptr<Renderer> CreateNull();
  // Needs a current GL context of the flavor. Compiles the shaders from `shaderDir`;
  // throws std::runtime_error with the compiler's log when one fails.
  static std::unique_ptr<Renderer> CreateOpenGl(const std::filesystem::path& shaderDir, GlFlavor flavor);

  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool isNull() const;
  Camera& camera() { return camera_; }

  // Read by every shader that declares a uniform of that name ("_SkyColorTop",
  // "_MinLightLevel", "_BlockTextures", "_FogDistance", ...).
  RenderGlobals& globals() { return globals_; }
  void SetGlobalFloat(const std::string& name, float value) { globals_.floats[name] = value; }
  void SetGlobalColor(const std::string& name, glm::vec4 value) { globals_.colors[name] = value; }
  void SetGlobalTexture(const std::string& name, TextureId texture) { globals_.textures[name] = texture; }

  TextureId CreateTexture(const Image& image, const TextureOptions& options = {});
  void DestroyTexture(TextureId texture);
  // The GL texture name (for the UI layer's image widgets); 0 on the null backend.
  uintptr_t NativeTextureHandle(TextureId texture) const;

  // Holds the mesh of a chunk, drawn at (16 x, 0, 16 z). The data is uploaded only when
  // `version` differs from the one held for that chunk, in the packed form when every
  // vertex packs exactly, else in the full form (with a warning saying why). Nothing of
  // `mesh` is kept after the call. Throws std::invalid_argument (keeping the old mesh)
  // when the data is malformed.
  // With `prepacked` (made by Prepack from this same mesh, elsewhere), only its tints are
  // joined to the renderer's here and its vertices uploaded: the same result, without the
  // packing on this thread.
  void SetChunkMesh(Vec2i chunk, uint64_t version, const MeshView& mesh, PrepackedMesh* prepacked = nullptr);
  std::optional<uint64_t> ChunkMeshVersion(Vec2i chunk) const;
  // The chunk's GPU mesh is kept as a spare for the next chunk that needs one: streaming
  // replaces chunks all the time, and buffers made and deleted for each of them leave
  // drivers with memory they may never hand back.
  void RemoveChunkMesh(Vec2i chunk);
  // Frees every GPU mesh, the spares too (a world ends).
  void ClearChunkMeshes();
  size_t ChunkMeshCount() const { return chunks_.size(); }
  // Off: every mesh uploaded from now on keeps the full form and is drawn whole, and meshes
  // beyond the fog are drawn too, as before the packed form existed (to compare the two).
  void SetPackedMeshes(bool on) { packedMeshes_ = on; }
  bool packedMeshes() const { return packedMeshes_; }
  // Whether the world cell (x, y, z) is see-through (air, leaves); false for a solid or
  // unknown cell. With it, packed meshes are drawn only for the sections a line of sight
  // from the camera can reach (the meshes' section sets say through which faces); while
  // the camera is near a cell that is not see-through, or without the query, every
  // section is drawn, as the camera may see through the solid cells around it.
  void SetOpenCellQuery(std::function<bool(int x, int y, int z)> query) { openCell_ = std::move(query); }
  MeshMemory meshMemory() const;

  // Runs after the sky and the meshes of every frame and picture that asks for it, with
  // the target's size in pixels and that target bound.
  void SetOverlay(std::function<void(int width, int height)> overlay) { overlay_ = std::move(overlay); }

  // The overlay hides the whole window in the next DrawFrame (an opaque screen such as the
  // loading screen's): that frame clears and draws the overlay alone, without the sky or
  // any mesh, which a software renderer would otherwise shade for nothing.
  void CoverWorldInNextFrame() { worldCovered_ = true; }
  // A window frame that is not drawn: a cover asked for it does not carry over to the next.
  void SkipFrame() { worldCovered_ = false; }

  // Sky, visible chunk meshes, overlay, into the window's back buffer. Sets the camera's aspect.
  void DrawFrame(int width, int height);
  // The same into an offscreen target, read back (rows from the top).
  Image RenderToImage(int width, int height, bool withOverlay = true);
  // Six square faces of `faceSize` seen from `position`, turned into a width x height
  // equirectangular picture; the overlay is not drawn. The null backend gives blank pixels.
  Image Capture360(glm::vec3 position, int faceSize, int width, int height);

  const FrameStats& stats() const { return stats_; }

 private:
  struct ChunkEntry {
    Vec2i chunk;
    uint64_t version = 0;
    uint32_t mesh = 0;
    bool packed = false;
    Aabb bounds;
    std::array<FaceGroup, kFaceDirectionCount> groups{};  // packed form only
    SectionStarts sectionStart{};                         // packed form only
    SectionConnections sections{};
    size_t vertices = 0;
    size_t indices = 0;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
  };
  struct DrawList;
  // Horizontal distances from the camera: beyond the first a chunk shows nothing but sky,
  // and within the second the fog leaves it untouched.
  struct FogRange {
    float hiddenFrom;
    float clearTo;
  };
  FogRange FogRangeOf() const;
  void CollectVisible(const Camera& camera, DrawList& list);
  // Runs the section walk for the camera; false when every section is to be drawn.
  bool WalkSections(const Camera& camera, const Frustum& frustum);
  bool SectionDrawn(Vec2i chunk, int direction, int section) const;
  void AddDraws(const ChunkEntry& entry, glm::vec3 eye, bool beforeFog, DrawList& list);
  uint32_t TakeMeshObject();
  // Adds (sign 1) or takes away (-1) what an entry counts for in held_.
  void Count(const ChunkEntry& entry, int sign);

  std::unique_ptr<RenderBackend> backend_;
  Camera camera_;
  RenderGlobals globals_;
  std::unordered_map<Vec2i, ChunkEntry> chunks_;
  std::vector<uint32_t> spareMeshes_;  // backend meshes of removed chunks
  // The sums of meshMemory over chunks_, kept as entries change: the game asks every frame.
  MeshMemory held_;
  std::function<void(int, int)> overlay_;
  FrameStats stats_;
  bool packedMeshes_ = true;
  bool worldCovered_ = false;  // for the next DrawFrame only
  TintPalette tints_;
  PrepackedMesh packScratch_;  // reused between uploads packed here
  std::function<bool(int, int, int)> openCell_;
  SectionWalk walk_;
  bool walked_ = false;  // the last CollectVisible culled by the walk
};

}  // namespace oak::gfx

// The packed vertex form: exact round trips, the grouping by direction, the refusals that
// keep a mesh in the full form, and what the renderer submits for each form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/gfx/packed_mesh.h"
#include "platform/gfx/renderer.h"
#include "test_meshes.h"

namespace oak::gfx {
namespace {

using testing::MeshBuffers;
using testing::OneBlock;

int DirectionOf(glm::vec3 n) { return n.x > 0 ? 0 : n.x < 0 ? 1 : n.y > 0 ? 2 : n.y < 0 ? 3 : n.z > 0 ? 4 : 5; }

// Blocks at the corners of the chunk's range, with two tints and every light level.
MeshBuffers Mixed() {
  MeshBuffers m;
  m.AddBlock({0, 0, 0}, {1, 0}, {255, 255, 255, 0});
  m.AddBlock({15, 255, 15}, {3, 4}, {168, 255, 68, 15});
  m.AddBlock({7, 64, 3}, {7, 7}, {255, 255, 255, 9});
  for (size_t v = 0; v < m.colors.size(); ++v) m.colors[v].a = uint8_t(v % 16);
  return m;
}

TEST(PackMesh, EveryVertexComesBackExactlyGroupedByDirectionThenSection) {
  const MeshBuffers mesh = Mixed();
  TintPalette palette;
  PackedMesh packed;
  ASSERT_EQ(PackMesh(mesh.view(), palette, packed), std::nullopt);
  ASSERT_EQ(packed.vertices.size(), mesh.positions.size());
  EXPECT_EQ(palette.size(), 2u);
  EXPECT_EQ(packed.minY, 0.0f);
  EXPECT_EQ(packed.maxY, 256.0f);
  // The slow reference: the faces of each direction, one group after another, ordered by the
  // section of the cell each faces (its centre half a block out along its normal), and in
  // mesh order within a section.
  const auto sectionFaced = [&mesh](size_t face) {
    glm::vec3 centre(0.0f);
    for (size_t i = 0; i < 4; ++i) centre += mesh.positions[4 * face + i] / 4.0f;
    const float y = std::floor(centre.y + 0.5f * mesh.normals[4 * face].y);
    return int(std::clamp(y, 0.0f, 255.0f)) / 16;
  };
  size_t quad = 0;
  for (int d = 0; d < kFaceDirectionCount; ++d) {
    const FaceGroup& group = packed.groups[size_t(d)];
    EXPECT_EQ(group.firstQuad, quad);
    EXPECT_EQ(group.quadCount, 3u) << "direction " << d;
    for (int section = 0; section < kSectionsPerColumn; ++section) {
      EXPECT_EQ(packed.sectionStart[size_t(d)][size_t(section)], quad) << "direction " << d << " section " << section;
      for (size_t face = 0; face < mesh.positions.size() / 4; ++face) {
        if (DirectionOf(mesh.normals[4 * face]) != d || sectionFaced(face) != section) continue;
        for (size_t i = 0; i < 4; ++i) {
          const size_t v = 4 * face + i;
          const UnpackedVertex got = Unpack(packed.vertices[4 * quad + i]);
          EXPECT_EQ(got.position, mesh.positions[v]) << "vertex " << v;
          EXPECT_EQ(got.normal, mesh.normals[v]) << "vertex " << v;
          EXPECT_EQ(got.uv0, mesh.uv0[v]) << "vertex " << v;
          EXPECT_EQ(got.light, mesh.colors[v].a) << "vertex " << v;
          EXPECT_EQ(palette.colors()[got.tint], glm::vec3(glm::u8vec3(mesh.colors[v])) / 255.0f) << "vertex " << v;
        }
        ++quad;
      }
    }
    EXPECT_EQ(packed.sectionStart[size_t(d)][kSectionsPerColumn], quad) << "direction " << d;
  }
  // The +x faces lie on x = 1, 8 and 16; the -y faces on y = 0, 64 and 255.
  EXPECT_EQ(packed.groups[0].minPlane, 1.0f);
  EXPECT_EQ(packed.groups[0].maxPlane, 16.0f);
  EXPECT_EQ(packed.groups[3].minPlane, 0.0f);
  EXPECT_EQ(packed.groups[3].maxPlane, 255.0f);
}

struct Refusal {
  const char* name;
  std::function<void(MeshBuffers&)> spoil;
  const char* reason;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class PackMeshRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackMeshRefuses, AndSaysWhy) {
  MeshBuffers mesh = Mixed();
  GetParam().spoil(mesh);
  TintPalette palette;
  PackedMesh packed;
  const std::optional<std::string> reason = PackMesh(mesh.view(), palette, packed);
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find(GetParam().reason), std::string::npos) << *reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackMeshRefuses,
    ::testing::Values(
        Refusal{"HalfBlockPosition", [](MeshBuffers& m) { m.positions[5].y += 0.5f; }, "not a block corner"},
        Refusal{"OutsideTheChunk", [](MeshBuffers& m) { m.positions[8].x = -1.0f; }, "not a block corner"},
        Refusal{"UvInsideACell", [](MeshBuffers& m) { m.uv0[2].x = 0.25f; }, "between atlas cell corners"},
        Refusal{"LightAbove15", [](MeshBuffers& m) { m.colors[3].a = 16; }, "light 16"},
        Refusal{"SlantedNormal", [](MeshBuffers& m) { m.normals[4] = glm::vec3(0.6f, 0.8f, 0.0f); },
                "not along an axis"},
        Refusal{"NormalsOfAFaceDiffer", [](MeshBuffers& m) { m.normals[5] = glm::vec3(0, 1, 0); }, "normals of face 1"},
        Refusal{"WoundAgainstItsNormal", [](MeshBuffers& m) { std::swap(m.positions[1], m.positions[3]); },
                "wound against"},
        Refusal{"NotFlat", [](MeshBuffers& m) { m.positions[2].x += 1.0f; }, "not flat"},
        Refusal{"OtherIndexPattern", [](MeshBuffers& m) { std::swap(m.indices[0], m.indices[1]); },
                "quad index pattern"},
        Refusal{"TooManyTints",
                [](MeshBuffers& m) {
                  for (size_t v = 0; v < m.colors.size(); ++v) m.colors[v].r = uint8_t(v);
                },
                "tint beyond"},
        Refusal{"TooManyVertices",
                [](MeshBuffers& m) {
                  while (m.positions.size() <= kMaxPackedVertices) m.AddBlock({1, 1, 1}, {0, 0}, {255, 255, 255, 15});
                },
                "more than 16-bit"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Packing away from the palette and joining the tints later must give the palette, the
// bytes and the refusals of packing straight into it, mesh after mesh: tints met in another
// order than the palette's, a mesh refused after some new tints, and a palette that fills
// part way through a mesh.
TEST(Prepack, FinishedIntoAPaletteEqualsPackingStraightIntoIt) {
  std::vector<MeshBuffers> meshes;
  meshes.push_back(Mixed());
  MeshBuffers reversed = Mixed();
  std::reverse(reversed.colors.begin(), reversed.colors.end());
  for (auto& c : reversed.colors) c.b = uint8_t(c.b ^ 1);  // new tints, met before the known ones
  meshes.push_back(reversed);
  MeshBuffers spoiled = Mixed();
  for (size_t v = 0; v < spoiled.colors.size(); ++v) spoiled.colors[v].g = uint8_t(v / 4);
  spoiled.uv0[50].x = 0.5f;  // refused at vertex 50, after the tints of faces 0-11
  meshes.push_back(spoiled);
  MeshBuffers many = Mixed();
  for (size_t v = 0; v < many.colors.size(); ++v) many.colors[v].r = uint8_t(v);
  meshes.push_back(many);     // fills the palette part way through
  meshes.push_back(Mixed());  // still packs: its tints are in the full palette

  TintPalette straight, joined;
  for (size_t i = 0; i < meshes.size(); ++i) {
    PackedMesh expected;
    const std::optional<std::string> want = PackMesh(meshes[i].view(), straight, expected);
    PrepackedMesh prepacked;
    Prepack(meshes[i].view(), prepacked);
    const std::optional<std::string> got = FinishPack(prepacked, joined);
    EXPECT_EQ(got, want) << "mesh " << i;
    EXPECT_EQ(joined.tints(), straight.tints()) << "mesh " << i;
    if (want || got) continue;
    const PackedMesh& packed = prepacked.packed;
    ASSERT_EQ(packed.vertices.size(), expected.vertices.size()) << "mesh " << i;
    for (size_t v = 0; v < expected.vertices.size(); ++v) {
      EXPECT_EQ(packed.vertices[v].word0, expected.vertices[v].word0) << "mesh " << i << " vertex " << v;
      EXPECT_EQ(packed.vertices[v].word1, expected.vertices[v].word1) << "mesh " << i << " vertex " << v;
    }
    for (int d = 0; d < kFaceDirectionCount; ++d) {
      EXPECT_EQ(packed.groups[size_t(d)].firstQuad, expected.groups[size_t(d)].firstQuad);
      EXPECT_EQ(packed.groups[size_t(d)].quadCount, expected.groups[size_t(d)].quadCount);
      EXPECT_EQ(packed.groups[size_t(d)].minPlane, expected.groups[size_t(d)].minPlane);
      EXPECT_EQ(packed.groups[size_t(d)].maxPlane, expected.groups[size_t(d)].maxPlane);
    }
    EXPECT_EQ(packed.minY, expected.minY);
    EXPECT_EQ(packed.maxY, expected.maxY);
  }
  EXPECT_EQ(straight.size(), kMaxTints);
}

TEST(RendererForms, PackedMeshesSubmitOnlyTheFacesTurnedToTheCamera) {
  for (const bool packed : {true, false}) {
    auto renderer = Renderer::CreateNull();
    renderer->SetPackedMeshes(packed);
    renderer->SetChunkMesh({0, 0}, 1, OneBlock().view());
    Camera& camera = renderer->camera();
    // Level with the block's middle, west of it, looking east: only its -x side faces the eye.
    camera.position = {-10.0f, 64.5f, 0.5f};
    camera.rotation = RotationFromEuler({0, 90, 0});
    renderer->DrawFrame(320, 180);
    const MeshMemory memory = renderer->meshMemory();
    EXPECT_EQ(renderer->stats().drawCalls, 1) << "packed " << packed;
    EXPECT_EQ(renderer->stats().trianglesSubmitted, packed ? 2 : 12) << "packed " << packed;
    EXPECT_EQ(memory.bytesPerVertex(), packed ? 8.0 : 36.0);
    EXPECT_EQ(memory.bytesPerChunk(), packed ? 24.0 * 8 : 24.0 * 36 + 36 * 2);
    // From above and to the south-west corner three sides face it, +y, -x and -z, which lie
    // in the groups 1, 2 and 5: two draws.
    camera.position = {-5.0f, 70.0f, -5.0f};
    camera.rotation = RotationFromEuler({30, 45, 0});
    renderer->DrawFrame(320, 180);
    EXPECT_EQ(renderer->stats().trianglesSubmitted, packed ? 6 : 12) << "packed " << packed;
    EXPECT_EQ(renderer->stats().drawCalls, packed ? 2 : 1) << "packed " << packed;
  }
}

TEST(RendererForms, AMeshThatCannotBePackedIsKeptWholeWithAWarning) {
  LogCapture log;
  auto renderer = Renderer::CreateNull();
  MeshBuffers half = OneBlock();
  for (auto& p : half.positions) p.y += 0.5f;
  renderer->SetChunkMesh({3, -2}, 1, half.view());
  renderer->SetChunkMesh({0, 0}, 1, OneBlock().view());
  EXPECT_EQ(log.CountContaining("Chunk (3, -2) keeps the full vertex format: vertex 0 at (1, 64.5, 0)"), 1);
  const MeshMemory memory = renderer->meshMemory();
  EXPECT_EQ(memory.chunks, 2u);
  EXPECT_EQ(memory.packedChunks, 1u);
  EXPECT_EQ(memory.bytesPerVertex(), (36.0 + 8.0) / 2);
  // The figures follow a mesh replaced by one of the other form, and a mesh removed.
  renderer->SetChunkMesh({3, -2}, 2, OneBlock().view());
  renderer->RemoveChunkMesh({0, 0});
  const MeshMemory after = renderer->meshMemory();
  EXPECT_EQ(after.chunks, 1u);
  EXPECT_EQ(after.packedChunks, 1u);
  EXPECT_EQ(after.vertices, 24u);
  EXPECT_EQ(after.bytesPerChunk(), 24.0 * 8);
}

}  // namespace
}  // namespace oak::gfx

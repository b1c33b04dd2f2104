// Draws through a real GL context (run under Xvfb, or with SDL's offscreen driver) and
// reads the pictures back. OAK_TEST_GLES=1 asks for an OpenGL ES 3.0 context instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "test_meshes.h"

namespace oak::gfx {
namespace {

const glm::vec4 kTop{0.7692239f, 0.7906416f, 0.8113208f, 1};
const glm::vec4 kHorizon{0.3632075f, 0.6424405f, 1, 1};
const glm::vec4 kBottom{0.1632253f, 0.2146282f, 0.2641509f, 1};

glm::ivec3 Bytes(glm::vec4 c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.0f)); }

void ExpectColor(const Image& image, int x, int y, glm::ivec3 expected, int tolerance, const char* what) {
  const glm::u8vec4 c = image.Get(x, y);
  EXPECT_LE(std::abs(c.r - expected.r) + std::abs(c.g - expected.g) + std::abs(c.b - expected.b), tolerance)
      << what << " at " << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

class GlRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* es = std::getenv("OAK_TEST_GLES");
    WindowConfig config;
    config.hidden = true;
    config.width = 320;
    config.height = 180;
    config.flavor = es && *es == '1' ? GlFlavor::Es30 : GlFlavor::Desktop33;
    try {
      window_ = std::make_unique<Window>(config);
    } catch (const std::exception& e) {
      skipReason_ = e.what();
    }
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    // CTest says a context must open (Xvfb or the offscreen driver is there), so a missing
    // one is a failure; only a run by hand on a machine without a display may skip.
    const char* required = std::getenv("OAK_TEST_REQUIRE_GL");
    if (!window_ && required && *required == '1') FAIL() << "no GL context: " << skipReason_;
    if (!window_) GTEST_SKIP() << "no GL context: " << skipReason_;
    renderer_ = Renderer::CreateOpenGl(OAK_TEST_ASSETS_DIR "/shaders", window_->flavor());
    renderer_->SetGlobalColor("_SkyColorTop", kTop);
    renderer_->SetGlobalColor("_SkyColorHorizon", kHorizon);
    renderer_->SetGlobalColor("_SkyColorBottom", kBottom);
    renderer_->SetGlobalFloat("_MinLightLevel", 0.1f);
    renderer_->SetGlobalTexture("_BlockTextures",
                                renderer_->CreateTexture(ReadPng(OAK_TEST_ASSETS_DIR "/textures/atlas.png")));
  }

  static std::unique_ptr<Window> window_;
  static std::string skipReason_;
  std::unique_ptr<Renderer> renderer_;
};
std::unique_ptr<Window> GlRenderTest::window_;
std::string GlRenderTest::skipReason_;

TEST_F(GlRenderTest, SkyRunsFromTopThroughHorizonToBottom) {
  renderer_->camera().rotation = RotationFromEuler({0, 0, 0});
  renderer_->camera().fieldOfView = 179.0f;  // nearly straight up and down at the edges
  const Image image = renderer_->RenderToImage(64, 201);
  ExpectColor(image, 32, 0, Bytes(kTop), 12, "zenith");
  ExpectColor(image, 32, 100, Bytes(kHorizon), 3, "horizon");
  ExpectColor(image, 32, 200, Bytes(kBottom), 12, "nadir");
}

TEST_F(GlRenderTest, BlockFacesShowTheirAtlasCellLitAndTinted) {
  testing::MeshBuffers mesh;
  mesh.AddBlock({7, 64, 7}, {1, 0}, {255, 255, 255, 15});  // stone, full light, ahead
  mesh.AddBlock({9, 64, 7}, {1, 0}, {255, 255, 255, 0});   // stone, dark, to the right
  mesh.AddBlock({5, 64, 7}, {0, 0}, {255, 0, 0, 15});      // grass top cell, red tint, to the left
  renderer_->SetChunkMesh({0, 0}, 1, mesh.view());
  Camera& camera = renderer_->camera();
  camera.position = {7.5f, 64.5f, 2.0f};  // looking along +z at the blocks' back faces
  camera.rotation = RotationFromEuler({0, 0, 0});
  camera.fieldOfView = 60.0f;
  const Image image = renderer_->RenderToImage(320, 180);
  WritePng(::testing::TempDir() + "oak_gl_blocks.png", image);
  const glm::u8vec4 lit = image.Get(160, 90), dark = image.Get(222, 90), tinted = image.Get(98, 90);
  // Stone is grey; the +z-facing side has the 0.9 face shade.
  EXPECT_NEAR(lit.r, lit.g, 4);
  EXPECT_GT(lit.r, 80);
  EXPECT_LT(lit.r, 160);
  EXPECT_LT(dark.r, 30) << "light 0 falls to the minimum level";
  EXPECT_GT(dark.r, 3) << "the minimum light level keeps it from black";
  EXPECT_GT(tinted.r, 20);
  EXPECT_EQ(tinted.g, 0);
  EXPECT_EQ(renderer_->stats().meshesDrawn, 1);
}

// A chunk's GPU mesh goes on to serve another chunk with less data: the new picture shows
// only the new data, in both vertex forms.
TEST_F(GlRenderTest, AReusedMeshShowsOnlyItsNewChunk) {
  for (const bool packed : {true, false}) {
    SCOPED_TRACE(packed ? "packed" : "full form");
    renderer_->ClearChunkMeshes();
    renderer_->SetPackedMeshes(packed);
    const int64_t before = renderer_->stats().meshObjectsMade;
    testing::MeshBuffers row, one;
    for (int x = 5; x <= 9; x += 2) row.AddBlock({x, 64, 7}, {1, 0}, {255, 255, 255, 15});
    one.AddBlock({7, 64, 7}, {1, 0}, {255, 255, 255, 15});
    renderer_->SetChunkMesh({0, 0}, 1, row.view());
    renderer_->RenderToImage(32, 18);
    renderer_->RemoveChunkMesh({0, 0});
    renderer_->SetChunkMesh({0, 1}, 1, one.view());
    Camera& camera = renderer_->camera();
    camera.position = {7.5f, 64.5f, 18.0f};  // the same view of the block, one chunk further on
    camera.rotation = RotationFromEuler({0, 0, 0});
    camera.fieldOfView = 60.0f;
    const Image image = renderer_->RenderToImage(320, 180);
    const glm::u8vec4 stone = image.Get(160, 90);
    EXPECT_NEAR(stone.r, stone.g, 4);
    EXPECT_LT(stone.r, 160);
    ExpectColor(image, 98, 90, Bytes(kHorizon), 12, "no block left of the old chunk");
    ExpectColor(image, 222, 90, Bytes(kHorizon), 12, "nor right of it");
    EXPECT_EQ(renderer_->meshMemory().meshObjects, 1u);
    EXPECT_EQ(renderer_->stats().meshObjectsMade, before + 1);
  }
}

TEST_F(GlRenderTest, BackFacesAreCulledAndCameraInsideSeesSky) {
  testing::MeshBuffers mesh;
  mesh.AddBlock({0, 64, 0}, {1, 0}, {255, 255, 255, 15});
  renderer_->SetChunkMesh({0, 0}, 1, mesh.view());
  renderer_->camera().position = {0.5f, 64.5f, 0.5f};
  renderer_->camera().rotation = RotationFromEuler({0, 30, 0});
  const Image image = renderer_->RenderToImage(64, 64);
  ExpectColor(image, 32, 32, Bytes(kHorizon), 3, "inside a block every face turns away");
}

TEST_F(GlRenderTest, Capture360PutsWhatIsToTheRightRightOfCentre) {
  testing::MeshBuffers mesh;
  mesh.AddBlock({12, 64, 7}, {1, 0}, {255, 255, 255, 15});  // east of the camera (+x)
  renderer_->SetChunkMesh({0, 0}, 1, mesh.view());
  const Image sphere = renderer_->Capture360({8.5f, 64.5f, 7.5f}, 64, 256, 128);
  EXPECT_EQ(sphere.width, 256);
  ExpectColor(sphere, 128, 64, Bytes(kHorizon), 8, "forward (+z) is open sky");
  const glm::u8vec4 east = sphere.Get(192, 64);
  EXPECT_NEAR(east.r, east.g, 4) << "+x, a quarter turn right, shows the stone";
  EXPECT_LT(east.b, 200);
  ExpectColor(sphere, 128, 0, Bytes(kTop), 12, "top row looks straight up");
}

}  // namespace
}  // namespace oak::gfx

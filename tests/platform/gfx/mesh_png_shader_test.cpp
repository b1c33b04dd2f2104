/*
 * Checks the steps that need no GL context: choosing and narrowing index types, refusing broken
 * meshes, PNG files and assembling shader text. The mesh cases start from one good block and break
 * one thing at a time, each on its own copy. The PNG tests write real files into a scratch
 * directory that exists for the length of one test. The shader test builds the same source for
 * both GL flavors and compares the texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/mesh_data.h"
#include "platform/gfx/png.h"
#include "platform/gfx/shader_source.h"
#include "test_meshes.h"

namespace oak::gfx {
namespace {

TEST(IndexWidth, SixteenBitsWhileEveryVertexFits) {
  // The argument is a vertex count, not the highest index, so the limit is 65536 and not 65535.
  EXPECT_EQ(ChooseIndexWidth(0), IndexWidth::Bits16);
  EXPECT_EQ(ChooseIndexWidth(65536), IndexWidth::Bits16);  // indices 0..65535
  EXPECT_EQ(ChooseIndexWidth(65537), IndexWidth::Bits32);
  std::vector<uint16_t> out;
  const std::vector<uint32_t> in = {0, 1, 65535, 7};
  NarrowIndices(in, out);
  EXPECT_EQ(out, (std::vector<uint16_t>{0, 1, 65535, 7}));
}

TEST(ValidateMesh, RefusesInconsistentData) {
  testing::MeshBuffers good;
  good.AddBlock({0, 0, 0}, {0, 0}, {255, 255, 255, 15});
  EXPECT_NO_THROW(ValidateMesh(good.view()));
  EXPECT_NO_THROW(ValidateMesh(MeshView{}));
  struct Case {
    const char* what;
    void (*spoil)(testing::MeshBuffers&);
  };
  const Case cases[] = {
      {"a colour short", [](testing::MeshBuffers& m) { m.colors.pop_back(); }},
      {"a uv short", [](testing::MeshBuffers& m) { m.uv0.pop_back(); }},
      {"a normal short", [](testing::MeshBuffers& m) { m.normals.pop_back(); }},
      {"half a triangle", [](testing::MeshBuffers& m) { m.indices.pop_back(); }},
      {"index past the end", [](testing::MeshBuffers& m) { m.indices[4] = 24; }},
  };
  for (const Case& c : cases) {
    testing::MeshBuffers bad = good;
    c.spoil(bad);
    EXPECT_THROW(ValidateMesh(bad.view()), std::invalid_argument) << c.what;
  }
}

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("oak_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PngTest, RoundTripKeepsEveryByteAndTheRowOrder) {
  // Unequal sides expose swapped width and height, and alpha below 255 exposes a lost alpha
  // channel; pixel (4, 2) is (200, 200, 6, 251).
  Image image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.Set(x, y, {uint8_t(x * 50), uint8_t(y * 100), uint8_t(x + y), uint8_t(255 - x)});
  WritePng(dir_ / "a.png", image);
  const Image back = ReadPng(dir_ / "a.png");
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, image.pixels);
  FlipRows(image);
  EXPECT_EQ(image.Get(0, 0), back.Get(0, 2));
}

TEST_F(PngTest, FailuresThrowAndLeaveNothingBehind) {
  EXPECT_THROW(WritePng(dir_ / "missing" / "a.png", Image(2, 2)), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  EXPECT_THROW(WritePng(dir_ / "empty.png", Image()), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.png"));
  // The temporary stream closes at the end of this statement, so the text is written out before
  // ReadPng opens the file.
  std::ofstream(dir_ / "junk.png") << "not a picture";
  EXPECT_THROW(ReadPng(dir_ / "junk.png"), std::runtime_error);
  EXPECT_THROW(ReadPng(dir_ / "none.png"), std::runtime_error);
}

TEST(ShaderSource, OnlyTheHeaderDiffersBetweenFlavors) {
  const std::string desktop =
      BuildShaderSource(GlFlavor::Desktop33, ShaderStage::Fragment, "float f();\n", "void main() {}\n");
  const std::string es = BuildShaderSource(GlFlavor::Es30, ShaderStage::Fragment, "float f();\n", "void main() {}\n");
  // rfind from position 0 can match only at the very start, where GLSL wants #version.
  EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  EXPECT_EQ(desktop.find("precision"), std::string::npos);
  // Everything from the common code on is the same text.
  EXPECT_EQ(desktop.substr(desktop.find("#define")), es.substr(es.find("#define")));
  EXPECT_NE(desktop.find("float f();\n#line 1\nvoid main() {}"), std::string::npos);
}

}  // namespace
}  // namespace oak::gfx

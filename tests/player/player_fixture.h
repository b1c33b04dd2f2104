#pragma once
// One Player in a scene stepped by the frame driver, with physics over FakeBlocks, an
// injected clock and recorded dig sounds.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "platform/gfx/camera.h"
#include "platform/physics/physics_world.h"
#include "player/highlight_cube.h"
#include "player/player.h"
#include "player/fake_blocks.h"

namespace oak::testing {

struct PlayedSound {
  DigType type;
  glm::vec3 position;
};

class PlayerFixture : public ::testing::Test {
 protected:
  // Builds the scene and runs its first frame (Start, one update).
  void StartPlayer(float frameTime = 1.0f / 60.0f, glm::vec3 bodyAt = {0.5f, 64.9f, 0.5f}) {
    driver = std::make_unique<FrameDriver>(FrameDriverOptions{.frameTime = frameTime, .persistPreferences = false});
    physics.SetCellQuery(&blocks);
    driver->engine().devices().physics = &physics;
    driver->engine().onFixedStep = [this](float dt) { physics.Step(dt); };
    driver->RegisterScene("Test", 0, [this, bodyAt](Scene& scene) {
      player = &scene.Add<Player>();
      highlight = &scene.Add<HighlightCube>();
      Player::Setup& s = player->setup;
      s.mainCamera = &camera;
      s.walkSpeed = 300;
      s.runSpeed = 600;
      s.fallSpeed = 50;
      s.fallForce = 2400;
      s.jumpVelocity = 8;
      s.highlightTemplate = highlight;
      player->bodyDesc.position = bodyAt;
      player->clock = [this] { return now; };
      player->digSound = [this](DigType t, glm::vec3 p) { sounds.push_back({t, p}); };
      player->editTarget = &blocks;
      player->currentBlock = [this] { return hotbarBlock; };
      if (configure) configure(*player);
    });
    driver->LoadScene("Test");
    driver->Step();
  }

  physics::Body& body() { return *player->setup.myBody; }

  void TearDown() override {
    driver.reset();  // the scene's body goes before the physics world
  }

  physics::PhysicsWorld physics;
  FakeBlocks blocks;
  gfx::Camera camera;
  std::unique_ptr<FrameDriver> driver;
  Player* player = nullptr;
  HighlightCube* highlight = nullptr;
  std::function<void(Player&)> configure;
  int64_t now = 1'700'000'000'000;
  BlockId hotbarBlock = BlockTypes::PLANKS_OAK;
  std::vector<PlayedSound> sounds;
};

}  // namespace oak::testing

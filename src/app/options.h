#pragma once
// What the command line asked for; scene code reads it (world name, seed, camera).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include <glm/vec3.hpp>

#include "platform/core/log.h"

namespace oak {

struct CameraPose {
  glm::vec3 position{0.0f};
  float yaw = 0;    // degrees, 0 looks along +z, positive turns right
  float pitch = 0;  // degrees, positive looks down (as the game's look angles)
};

struct AppOptions {
  bool headless = false;             // same loop, no window, null renderer, 1/60 s frames
  std::optional<int64_t> frames;     // quit after this many frames
  std::string scene;                 // start scene by name; empty: build index 0
  std::filesystem::path dataDir;     // persistent-data folder
  std::filesystem::path screenshot;  // write the last frame here (needs --frames N, default 1)
  std::filesystem::path panorama;    // the same, as a 360-degree picture from the camera
  bool gles = false;                 // OpenGL ES 3.0 instead of 3.3 core
  LogLevel logLevel = LogLevel::Warning;
  std::string world = "World";
  bool worldGiven = false;  // --world was on the command line
  int32_t seed = 0;         // 0 asks for a new seed
  bool seedGiven = false;   // --seed was on the command line
  std::optional<CameraPose> camera;
  bool freeCam = false;                           // fly the free camera instead of playing
  int32_t playerState = 1;                        // the player's movement mode, Player::State
  bool modeGiven = false;                         // --mode was on the command line (it beats a saved mode)
  bool fullscreen = false;                        // --fullscreen: start on the whole screen
  std::optional<std::pair<int, int>> windowSize;  // --window WIDTH HEIGHT
  std::filesystem::path assetsDir;                // holds shaders/ and textures/
  std::optional<int32_t> renderDistance;          // streamed radius in chunks (default 16)
  bool afterStartup = false;                      // --frames counts from the end of the game's start-up
  bool packedVertices = true;                     // chunk meshes in the packed vertex form (--vertex-format)
  std::optional<unsigned> threads;                // worker threads; 0 runs every job on the main thread
  std::optional<float> benchmarkFlight;           // fly straight at this many blocks/s and print frame figures
  float seconds = 30.0f;                          // length of the flight benchmark
};

// Parses the command line into `options`. Returns an exit code when the program should
// stop at once (0 after --help, 2 after a usage error, with the message printed).
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options);

// Empty when the five values of --camera (x, y, z, yaw, pitch) are finite and the position
// lies inside the world border; else what is wrong, for the message.
std::string CheckCameraPose(const std::vector<float>& pose);

}  // namespace oak

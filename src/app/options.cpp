/*
 * Turns argv into AppOptions with CLI11, then makes the checks the parser cannot. ParseOptions
 * binds options to fields or to local vectors before parsing, so the parse itself writes the
 * fields and an absent option leaves its default alone. The steps after it rely on the parse
 * having run: they record which options were given, refuse bad names and combinations, and move
 * the window and camera numbers into their optional fields. A refusal prints its reason and
 * returns 2, by which time the options may be partly filled.
 */
#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "world/world_border.h"

#include "screens/world_choice.h"

namespace oak {

// Needs at least X, Y and Z, because the border tests index them directly; ParseOptions passes
// exactly five values. The first failing test decides the message, so a NaN yaw is reported before
// an X beyond the border.
std::string CheckCameraPose(const std::vector<float>& pose) {
  static constexpr const char* kNames[] = {"X", "Y", "Z", "YAW", "PITCH"};
  for (size_t i = 0; i < pose.size() && i < 5; ++i) {
    if (!std::isfinite(pose[i])) return fmt::format("{} must be a finite number", kNames[i]);
  }
  // The body and the camera stop short of the border; a camera beyond it would stream
  // chunks no player can reach.
  const float limit = float(kWorldBorder);
  // The negated comparison also refuses a value equal to the limit, and would refuse NaN, which a
  // plain >= test lets through.
  for (size_t i : {size_t(0), size_t(2)}) {
    if (!(std::fabs(pose[i]) < limit))
      return fmt::format("{} must lie inside the world border, within +-{}", kNames[i], kWorldBorder);
  }
  if (!(std::fabs(pose[1]) < limit)) return fmt::format("Y must lie within +-{}", kWorldBorder);
  return {};
}

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options) {
  CLI::App app{"oakstone: an endless world of blocks to walk, dig and build in"};
  app.add_flag("--headless", options.headless, "Run the same loop without a window or GL (1/60 s frames)");
  // The int64_t casts matter: the upper bound, 2 to the power 40, does not fit a 32-bit int. Zero
  // frames is a usage error.
  app.add_option("--frames", options.frames, "Quit after N frames")->check(CLI::Range(int64_t(1), int64_t(1) << 40));
  app.add_option("--scene", options.scene, "Start in the scene of this name");
  // Kept so its count can be read after the parse; an empty path alone cannot tell a missing
  // option from an empty argument.
  CLI::Option* dataDir =
      app.add_option("--data-dir", options.dataDir, "Folder for worlds, preferences and screenshots");
  app.add_option("--screenshot", options.screenshot,
                 "Render the last frame (--frames N, default 1) to this PNG and quit");
  app.add_option(
      "--panorama", options.panorama,
      "Render a 4096 x 2048 picture of all directions around the camera at the last frame to this PNG and quit");
  app.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3.0 context");
  const std::map<std::string, LogLevel> levels{{"debug", LogLevel::Debug}, {"warning", LogLevel::Warning}};
  app.add_option("--log-level", options.logLevel, "Lowest level of log lines shown")
      ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
  CLI::Option* world = app.add_option("--world", options.world, "Name of the world to open or create");
  CLI::Option* seed = app.add_option("--seed", options.seed, "Seed of a new world (0 picks one)");
  // Collected in a local first, so that options.camera is set only once the pose has passed its
  // check. CLI11 holds a reference to it, so it has to live until the parse is done.
  std::vector<float> camera;
  app.add_option("--camera", camera, "Camera position and look angles in degrees (pitch positive looks down)")
      ->expected(5)
      ->type_name("X Y Z YAW PITCH");
  app.add_flag("--free-camera", options.freeCam,
               "Fly a free camera (mouse look, W A S D, clicks edit) instead of playing");
  // These numbers are cast straight to Player::State when the game scene is built, so they must
  // stay in step with that enum. Case is ignored: "Flying" gives 2.
  const std::map<std::string, int32_t> modes{{"survival", 0}, {"creative", 1}, {"flying", 2}, {"spectator", 3}};
  CLI::Option* mode =
      app.add_option("--mode", options.playerState, "Movement mode: survival, creative (default), flying or spectator")
          ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
  app.add_option("--assets", options.assetsDir, "Folder holding shaders/ and textures/");
  app.add_option("--render-distance", options.renderDistance, "Streamed radius in chunks (default 16)")
      ->check(CLI::Range(2, 64));
  app.add_flag("--after-startup", options.afterStartup,
               "Count --frames from the end of the game scene's start-up (the world built around you)");
  app.add_flag("--fullscreen", options.fullscreen, "Start on the whole screen (F11 switches)");
  std::vector<int> window;
  app.add_option("--window", window, "Window size in pixels")
      ->expected(2)
      ->type_name("WIDTH HEIGHT")
      ->check(CLI::Range(64, 16384));
  app.set_version_flag("--version", std::string("oakstone ") + OAK_VERSION);
  const std::map<std::string, bool> formats{{"packed", true}, {"full", false}};
  app.add_option(
         "--vertex-format", options.packedVertices,
         "Chunk meshes on the GPU: packed (8 bytes a vertex, default) or full (the mesh's own floats, drawn whole)")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  // The field is optional, so an explicit 0 (no workers) stays distinct from an absent option (the
  // default count).
  app.add_option("--threads", options.threads,
                 "Worker threads for chunk work (default: the CPUs this process may use, less one); 0 runs it all on "
                 "the main thread")
      ->check(CLI::Range(0u, 256u));
  app.add_option("--benchmark-flight", options.benchmarkFlight,
                 "Fly straight through fresh terrain at SPEED blocks/s with 1/60 s frames and print frame times, built "
                 "chunks and memory (use with --headless)")
      ->check(CLI::Range(0.0f, 10000.0f))
      ->type_name("SPEED");
  app.add_option("--seconds", options.seconds, "Length of the flight benchmark in seconds")
      ->check(CLI::Range(1.0f, 3600.0f));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version. Its exit prints the text or the error and
    // returns 0 for those two; its various error codes are folded into 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // Counts are read because values cannot tell: "--world World" and "--seed 0" leave the same
  // values as the defaults.
  options.worldGiven = world->count() > 0;
  options.seedGiven = seed->count() > 0;
  // An empty folder name would quietly fall back to the real data folder, which is the one
  // thing a test or a second profile asked for with --data-dir must not touch.
  if (dataDir->count() > 0 && options.dataDir.empty()) {
    std::fprintf(stderr, "--data-dir needs a folder name; it was given an empty one\n");
    return 2;
  }
  // Refused here, before any folder is made: the game would otherwise open on a world that
  // cannot be, or make a folder the menu would never offer.
  if (options.worldGiven) {
    if (const std::string problem = CheckNewWorldName(options.world); !problem.empty()) {
      std::fprintf(stderr, "oakstone: --world: %s\n", problem.c_str());
      return 2;
    }
  }
  options.modeGiven = mode->count() > 0;
  // Empty when the option was absent, which leaves windowSize unset; the parser has already
  // refused any other length but two.
  if (window.size() == 2) options.windowSize = std::pair{window[0], window[1]};
  if (camera.size() == 5) {
    if (const std::string problem = CheckCameraPose(camera); !problem.empty()) {
      std::fprintf(stderr, "--camera %s\n", problem.c_str());
      return 2;
    }
    // Same order as on the command line: "--camera 8 100 8 90 25" stands at (8, 100, 8) with yaw
    // 90 and pitch 25, looking down.
    options.camera = CameraPose{{camera[0], camera[1], camera[2]}, camera[3], camera[4]};
  }
  if ((!options.screenshot.empty() || !options.panorama.empty()) && options.headless) {
    std::fprintf(stderr, "--screenshot and --panorama need a window to draw in; they cannot be used with --headless\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace oak

// oakstone-sounds: synthesises the game's dig sounds and music into an assets folder
// ("Audio/dig", "Audio/music/game", "Audio/music/game/creative", "Audio/music/menu").
// Everything is generated from fixed seeds, so running it again gives the same files.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "dig_sounds.h"
#include "music.h"
#include "ogg_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace oak::sounds;

// One row of the table below: the file name's stem, the generator to call with a seed, and how
// many numbered clips to make.
struct DigFamily {
  const char* word;
  Buffer (*make)(uint32_t);
  int variants;
};

void WriteDigSounds(const fs::path& folder) {
  fs::create_directories(folder);
  // Names carry the set word the game sorts by; "wet" marks a clip it leaves out.
  const DigFamily families[] = {{"stone", StoneDig, 4},
                                {"wood", WoodDig, 4},
                                {"gravel", GravelDig, 4},
                                {"grass", GrassDig, 4},
                                {"wet_grass", WetDig, 1}};
  for (const auto& f : families) {
    for (int v = 1; v <= f.variants; ++v) {
      // The seed depends on the variant and the word's length: stone 1 gives 7919 + 5 * 104729 =
      // 531564. Stone and grass therefore share seeds but differ by generator, and renaming a
      // family to another length changes its clips.
      const uint32_t seed = uint32_t(v) * 7919u + uint32_t(std::string(f.word).size()) * 104729u;
      WriteOgg(folder / (std::string(f.word) + std::to_string(v) + ".ogg"), f.make(seed), kDigRate, 0.5f);
    }
  }
}

struct Track {
  const char* folder;
  const char* name;
  TrackStyle style;
};

void WriteMusic(const fs::path& audio) {
  const Track tracks[] = {
      {"music/game", "morning_fields", {.seed = 11, .keyMidi = 62, .bpm = 64, .bars = 20, .melodyDensity = 0.5f}},
      {"music/game", "slow_river", {.seed = 23, .keyMidi = 57, .bpm = 58, .bars = 18, .melodyDensity = 0.4f}},
      {"music/game", "lantern_hill", {.seed = 37, .keyMidi = 65, .bpm = 70, .bars = 22, .melodyDensity = 0.55f}},
      {"music/game/creative", "open_sky", {.seed = 41, .keyMidi = 60, .bpm = 60, .bars = 19, .melodyDensity = 0.45f}},
      {"music/menu", "hearth", {.seed = 53, .keyMidi = 55, .bpm = 62, .bars = 17, .melodyDensity = 0.35f}},
      {"music/menu", "first_light", {.seed = 67, .keyMidi = 64, .bpm = 66, .bars = 18, .melodyDensity = 0.45f}},
  };
  for (const auto& t : tracks) {
    const fs::path folder = audio / t.folder;
    // Folders that already exist are accepted, so several tracks can share one.
    fs::create_directories(folder);
    const Buffer samples = MakeTrack(t.style);
    WriteOgg(folder / (std::string(t.name) + ".ogg"), samples, kMusicRate, 0.3f);
    // The length follows from the style: morning_fields has 20 bars of 4 beats at 64 bpm, which is
    // 75 s, plus the 3 s tail of MakeTrack, so it prints 78.0 s.
    std::printf("%s/%s.ogg %.1f s\n", t.folder, t.name, double(samples.size()) / kMusicRate);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Synthesises Oakstone's dig sounds and music"};
  fs::path out;
  app.add_option("--out", out, "assets folder to write Audio/ into")->required();
  // On --help or a bad argument this returns from main, before anything is written.
  CLI11_PARSE(app, argc, argv);
  // A failure in either step ends in a message and exit code 1. Clips written before it stay on
  // disk, as nothing removes them.
  try {
    WriteDigSounds(out / "Audio" / "dig");
    WriteMusic(out / "Audio");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oakstone-sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}

#pragma once
// The game's sound: three music playlists (game, creative, menu) played one track after
// another with a silence between tracks and a fade-out when the playlist changes, and
// dig sounds by block material at a position.
//
// The manager starts its own two frame tasks in Start: `Load` (once) and `MusicPlayer`
// (for its whole life). It takes the sound device from the engine's devices; without one
// it loads clip names only and stays silent. `assetsFolder` must be set by the scene that
// creates the manager, before its first frame.

#include <filesystem>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/block_types.h"
#include "platform/audio/audio_device.h"
#include "platform/core/behaviour.h"
#include "platform/core/random.h"

namespace oak {
namespace audio {
class ClipPreload;
}

class AudioManager : public Behaviour {
 public:
  using Clips = std::vector<audio::ClipPtr>;

  struct Game {
    struct Creative {
      Clips clips;
    };
    Clips clips;  // only the tracks outside the creative sub-folder
    Creative creative;
  };
  struct Menu {
    Clips clips;
  };
  struct Music {
    Game game;
    Menu menu;
  };

  class Dig {
   public:
    using Type = DigType;
    explicit Dig(AudioManager& owner) : owner_(owner) {}

    // Logs the type, then plays one clip of its set, chosen with the shared generator,
    // once at `position`. Silent (or a set with no clip) plays nothing.
    void Play(Type type, glm::vec3 position);
    // The set of Stone, Wood, Gravel or Grass; null for any other type.
    const Clips* GetClips(Type type) const;

    Clips stone;
    Clips wood;
    Clips gravel;
    Clips grass;

   private:
    AudioManager& owner_;
  };

  // The live manager: the first one created whose scene object still exists.
  static AudioManager* instance;

  std::filesystem::path assetsFolder;

  Music music;
  Dig dig{*this};
  // Created by Load; never starts by itself and never loops.
  std::unique_ptr<audio::MusicChannel> musicAudioSource;
  // One of the playlists in `music`, or none.
  const Clips* musicPlaylist = nullptr;
  bool forceMusicRestart = false;
  // The player's volumes, 0 to 1 (the settings panel's).
  float musicVolume = 1;
  float effectsVolume = 1;
  // Set once the menu playlist is in place, so the music task may start; the game
  // playlists and the dig sets follow when first wanted (`FinishLoading`).
  bool ready = false;
  // Shuffles the playlists; seeded from the system's tick count in milliseconds.
  Random rnd;

  AudioManager();
  ~AudioManager() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Makes `playlist` (one of the manager's own) current; the music task fades out what
  // plays and starts the new list. Several calls before it acts count as one, the last.
  void PlayNewPlaylist(const Clips& playlist);
  // True when there is a current playlist holding at least one clip, sounding or not.
  bool IsPlayingMusic() const;

  Task Load();
  Task MusicPlayer();

  // Fisher-Yates from the end, drawing from `rnd`; shuffles in place and returns `list`.
  Clips& Shuffle(Clips& list);

  // Puts the game and creative playlists and the dig sets in place now, waiting for
  // their decoding on the workers (or decoding them here) if that is not done yet.
  // Choosing a game playlist starts that decoding; a dig sound calls this.
  void FinishLoading();
  // True once every playlist and dig set is in place.
  bool loaded() const { return loaded_; }
  // Lets the decoding of the game music and dig sounds begin once the menu playlist is in
  // place: the menu, where a player waits anyway, asks for it, so that a game started from
  // it finds them ready instead of decoding them beside its first streaming.
  void DecodeRestSoon() { restWanted_ = true; }

 private:
  audio::AudioDevice& device();
  std::filesystem::path MenuFolder() const;
  // Which of the menu folder's `files` (in path order) the menu playlist will start with.
  std::filesystem::path FirstToPlay(const std::vector<std::filesystem::path>& files) const;
  std::vector<std::filesystem::path> RestFolders() const;
  void StartDecodingRest();
  void LoadMusic();
  void LoadDigSounds();
  void StepMusic(float deltaTime, float& waitForNextTrack);
  void StartNextTrack(float& waitForNextTrack);

  // Stands in when the engine has no sound device.
  std::unique_ptr<audio::AudioDevice> silentDevice_;
  // The menu music being decoded, from Start until the loading task hands it to the device.
  std::unique_ptr<audio::ClipPreload> menuPreload_;
  // The one menu track decoded before `ready` when the others wait for the rest; empty
  // when every menu track is decoded first.
  std::filesystem::path firstMenuTrack_;
  // The other menu tracks, the game music and the dig sounds being decoded, from when they
  // are first wanted until they are in place.
  std::unique_ptr<audio::ClipPreload> rest_;
  bool restWanted_ = false;
  bool loaded_ = false;
};

}  // namespace oak

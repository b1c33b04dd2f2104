#pragma once
// The controller of the game scene: brings every subsystem up in a fixed order at start,
// then every frame chooses the music, ends start-up when the start-up square is built,
// updates the in-game interface, serves the debug keys and watches the network.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "blocks/texture_mapper.h"
#include "core/game_settings.h"
#include "platform/core/behaviour.h"
#include "platform/gfx/camera.h"
#include "save/world_info.h"

namespace oak {

class AudioManager;
class SaveDataManager;
class UI;
class World;

class GameManager : public Behaviour {
 public:
  static GameManager* instance;

  GameManager();
  ~GameManager() override;

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused);
  void OnDestroy() override;

  // Milliseconds since 1970-01-01 00:00 UTC.
  static int64_t TimeStamp();
  // Where the 360-degree picture taken at stamp goes: "<stamp>.png", or "<stamp>-<n>.png"
  // with the first n that names no file yet.
  static std::filesystem::path PicturePath(const std::filesystem::path& folder, int64_t stamp);
  // An advert at every (HowManyClicksToShowAds + 1)-th click, counting from 0.
  void ShowAdsByClickCount();
  // Loads the active scene again by its build index.
  void ReloadScene();
  // Writes every changed chunk's change list, keeping the chunks loaded (quit, scene end,
  // the app sent to the background): edits in loaded chunks would be lost otherwise.
  // Tries every chunk; returns a message naming those that failed, empty when none did.
  std::string SaveChangedChunks();
  // Leaves the game scene for the menu.
  void BackToMenu();
  // Saves before the game scene ends; true when every change is on disk (or the player
  // chose to leave without the rest). Otherwise the player is shown which chunks failed,
  // with Retry and Leave without saving, which then quit or go to the menu as asked.
  enum class Leave { Quit, Menu };
  bool ReadyToLeave(Leave leave);
  // Saves what is kept beside the chunks (the player's place) when the app goes to the
  // background; set by whoever keeps it.
  std::function<void()> onSaveGame;

  // Set up by the scene.
  World* world = nullptr;
  GameSettings gameSettings;
  UI* ui = nullptr;
  WorldInfo testWorld{"World", 0};
  std::filesystem::path assetsFolder;  // holds textures/atlas.png
  int32_t HowManyClicksToShowAds = 3;
  int32_t AdsClicksRemaining = 0;
  bool isInStartup = true;

  // Made at start.
  std::unique_ptr<SaveDataManager> saveDataManager;
  std::unique_ptr<TextureMapper> textureMapper;
  AudioManager* audioManager = nullptr;
  uint32_t textures = 0;          // the prepared atlas (a renderer texture id), 0 before start or headless
  bool NoInternetWindow = false;  // shown while the network is unreachable
  const std::string& GetSaveWarning() const { return saveWarning; }
  const std::string& GetPictureNotice() const { return pictureNotice; }
  const std::string& GetOpenFailure() const { return openFailure; }
  // The camera the world streams around; the renderer's camera when there is one.
  gfx::Camera* mainCamera = nullptr;

  // Sky colours and the light floor published at start.
  static constexpr float kSkyColorTop[4] = {0.7692239f, 0.7906416f, 0.8113208f, 1};
  static constexpr float kSkyColorHorizon[4] = {0.3632075f, 0.6424405f, 1, 1};
  static constexpr float kSkyColorBottom[4] = {0.1632253f, 0.2146282f, 0.2641509f, 1};

 private:
  void Initialize();
  void CreateTextures();
  void InitializeWorld(const WorldInfo& worldInfo);
  void PublishSkyValues();
  void ChooseMusic();
  void DebugStuff();
  void TakeScreenshot360();
  void WatchSaving();
  void DrawNotices();
  void OpenFailed(const std::string& reason);
  void DrawOpenFailure();
  void DrawUnsavedFailure();
  void Perform(Leave leave);
  bool IsHeadless();

  // Shown for a few seconds after a change could not be written (full or read-only disk).
  std::string saveWarning;
  // Shown for a few seconds after F4: the picture's file name, or why it was not saved.
  std::string pictureNotice;
  // Why the world could not be opened; empty when it is open. Shown with a way back to
  // the menu; headless it ends the game with a failure.
  std::string openFailure;
  // Changes that could not be saved when the player wanted to leave; shown until the
  // player retries with success or leaves without them.
  std::string unsavedFailure;
  Leave pendingLeave_ = Leave::Quit;
  bool leaveWithoutSaving_ = false;
  gfx::Camera ownCamera_;  // stands in when there is no renderer
  int64_t startupFrame_ = 0;
  int seenWriteFailures_ = 0;
  double saveWarningUntil_ = 0;
  double pictureNoticeUntil_ = 0;
  double startupTime_ = 0;
  float smoothedFrameTime_ = 0;
};

}  // namespace oak

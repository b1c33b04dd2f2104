/*
 * Runs the game scene: Start opens the world and hands it its settings, textures, camera and save
 * manager, and Update then watches for the end of start-up, picks the music and draws notices. A
 * failure to open is kept in openFailure, which turns Update into a single error panel. Saves on
 * pause, before leaving and at scene end go through SaveChangedChunks, whose empty result means
 * nothing failed. A failed save before leaving holds the departure back until the player retries
 * or gives the changes up.
 */
#include "core/game_manager.h"

#include <chrono>

#include <fmt/format.h>

#include <glm/vec4.hpp>

#include "audio/audio_manager.h"
#include "core/player_settings.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/services/services.h"
#include "platform/ui/ui_layer.h"
#include "platform/ui/widgets.h"
#include "render/chunk_manager.h"
#include "save/save_data_manager.h"

namespace oak {

GameManager* GameManager::instance = nullptr;

GameManager::GameManager() = default;

// Clears the pointer only if it is still this object's, since a manager started later may already
// have replaced it.
GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

// The order matters: InitializeWorld uses the save manager and the texture mapper made before it.
// An exception from any of these steps ends in OpenFailed, and the interface set-up and start-up
// timing below are then skipped.
void GameManager::Start() {
  instance = this;
  try {
    Initialize();
    textureMapper = std::make_unique<TextureMapper>();
    audioManager = AudioManager::instance;
    CreateTextures();
    InitializeWorld(testWorld);
  } catch (const std::exception& e) {
    OpenFailed(e.what());
    return;
  }
  if (ui) ui->Initialize();
  PublishSkyValues();
  // Starting marks for the log line in Update, which reports start-up as a difference in frames
  // and seconds.
  startupFrame_ = engine().time().frameCount;
  startupTime_ = engine().time().time;
}

// The world stays uninitialised, so nothing streams, edits or saves; the player is told
// why, and leaves to the menu. Headless there is nobody to tell: the reason goes to the
// exit status and the game ends.
void GameManager::OpenFailed(const std::string& reason) {
  // A non-empty openFailure is also the flag that Update tests, so it must be set on every failed
  // opening.
  openFailure = fmt::format("World \"{}\" could not be opened: {}", testWorld.name, reason);
  Log::Warning(openFailure);
  saveDataManager.reset();
  if (ui && ui->loadingScreen) ui->loadingScreen->SetVisible(false);
  if (IsHeadless()) {
    engine().ReportFailure(openFailure);
    engine().Quit();
  }
}

// A missing renderer and a null renderer both count as headless.
bool GameManager::IsHeadless() {
  auto* renderer = engine().devices().renderer;
  return !renderer || renderer->isNull();
}

void GameManager::Initialize() { saveDataManager = std::make_unique<SaveDataManager>(engine().dataDir()); }

void GameManager::CreateTextures() {
  auto* renderer = engine().devices().renderer;
  if (!renderer || renderer->isNull()) return;
  const gfx::Image atlas = gfx::ReadPng(assetsFolder / "textures" / "atlas.png");
  // Five levels take a 16-texel cell through 16, 8, 4, 2 and 1 texels. A sixth would have to blend
  // neighbouring cells.
  textures = renderer->CreateTexture(atlas, {.mipLevels = 5, .pointFiltering = true});
  renderer->SetGlobalTexture("_BlockTextures", textures);
}

void GameManager::InitializeWorld(const WorldInfo& worldInfo) {
  // A world about to be made knows its seed before its folder and description are written
  // (a synced write), so the workers make its first terrain meanwhile.
  if (saveDataManager->WouldCreateWorld(worldInfo.name))
    world->PrepareNewWorld(worldInfo, gameSettings, saveDataManager.get());
  // From here on the description returned by the save manager is used, not the one asked for.
  const WorldInfo info = saveDataManager->Initialize(worldInfo);
  auto* renderer = engine().devices().renderer;
  // Without a renderer the manager's own camera stands in, so mainCamera is never null once the
  // world is initialised.
  mainCamera = renderer ? &renderer->camera() : &ownCamera_;
  world->mainCamera = mainCamera;
  world->Initialize(info, gameSettings, *textureMapper, saveDataManager.get());
}

// Hands the shaders their sky colours, minimum light and fog distance. The fog ends at nine tenths
// of the render distance in blocks: a distance of 8 chunks gives 0.9 * 16 * 8 = 115.2.
void GameManager::PublishSkyValues() {
  auto* renderer = engine().devices().renderer;
  if (!renderer) return;
  // clang-format off
  const auto colour = [](const float (&c)[4]) { return glm::vec4(c[0], c[1], c[2], c[3]); };
  // clang-format on
  renderer->SetGlobalColor("_SkyColorTop", colour(kSkyColorTop));
  renderer->SetGlobalColor("_SkyColorHorizon", colour(kSkyColorHorizon));
  renderer->SetGlobalColor("_SkyColorBottom", colour(kSkyColorBottom));
  renderer->SetGlobalFloat("_MinLightLevel", gameSettings.minimumLightLevel);
  // Fog hides the edge of the streamed square.
  renderer->SetGlobalFloat("_FogDistance", 0.9f * 16.0f * float(gameSettings.RenderDistance));
}

void GameManager::Update() {
  // Must come first: after a failed opening the world is uninitialised, and the steps below rely
  // on it.
  if (!openFailure.empty()) {
    DrawOpenFailure();
    return;
  }
  ChooseMusic();
  // Polled every frame until the chunks are ready. Clearing isInStartup makes the block run once;
  // the game playlist chosen here replaces whatever ChooseMusic asked for earlier in the same
  // frame.
  if (isInStartup && world->chunkManager->StartupFinished()) {
    world->chunkManager->isInStartup = false;
    isInStartup = false;
    if (ui && ui->loadingScreen) ui->loadingScreen->SetVisible(false);
    if (audioManager) audioManager->PlayNewPlaylist(audioManager->music.game.clips);
    Log::Debugf("Start-up finished after {} frames, {:.2f} s", engine().time().frameCount - startupFrame_,
                engine().time().time - startupTime_);
  }
  if (ui) ui->UpdateUI();
  DebugStuff();
  auto* services = engine().devices().services;
  // Without a services device the game counts as online.
  const bool offline = services && !services->IsNetworkReachable();
  // The window shows it every frame; the log says it once each time the network goes.
  if (offline && !NoInternetWindow) Log::Warning("Error. Check internet connection!");
  // Assigned after the test above, which needs last frame's value to notice the change from online
  // to offline.
  NoInternetWindow = offline;
  WatchSaving();
  DrawNotices();
  if (!unsavedFailure.empty()) DrawUnsavedFailure();
}

// Compares the failure count with the one last seen, so each new failure starts the six seconds
// again, while several between two frames give one warning with the latest reason.
void GameManager::WatchSaving() {
  if (!saveDataManager || saveDataManager->writeFailures() == seenWriteFailures_) return;
  seenWriteFailures_ = saveDataManager->writeFailures();
  saveWarning = "Your changes could not be saved (" + saveDataManager->lastWriteFailure() +
                "). They are kept and saved as soon as the disk takes them.";
  saveWarningUntil_ = engine().time().time + 6.0;
}

void GameManager::DrawNotices() {
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) return;
  constexpr glm::vec4 kWarning{0.45f, 0.08f, 0.06f, 0.85f};
  if (PlayerSettings::Read(engine().prefs()).showFrameRate) {
    // The first frame's time is taken as it is; later ones move the average by a twentieth of the
    // difference. From 0.020 s, a frame of 0.010 s gives 0.0195 s, shown as 51 fps.
    const float dt = engine().time().deltaTime;
    // Smoothed over about half a second, so the number can be read.
    smoothedFrameTime_ = smoothedFrameTime_ > 0 ? smoothedFrameTime_ + (dt - smoothedFrameTime_) * 0.05f : dt;
    // A first frame time of zero would otherwise divide by zero.
    if (smoothedFrameTime_ > 0) {
      ui::Text(*layer, {ui::Anchor::TopLeft, {16, -20}, {0, 0}}, fmt::format("{:.0f} fps", 1.0f / smoothedFrameTime_),
               {.size = 18, .align = ui::Align::Left});
    }
  }
  // Top offset of the next notice. The network box moves it from -40 to -96, so the save warning
  // sits below that box instead of over it.
  float y = -40;
  if (NoInternetWindow) {
    const ui::Placement box{ui::Anchor::Top, {0, y}, {420, 44}};
    ui::PanelBackground(*layer, box, kWarning);
    ui::Text(*layer, box, "No internet connection", {.size = 20});
    y -= 56;
  }
  if (!saveWarning.empty() && engine().time().time < saveWarningUntil_) {
    const ui::Placement box{ui::Anchor::Top, {0, y - 10}, {900, 64}};
    ui::PanelBackground(*layer, box, kWarning);
    ui::Text(*layer, {ui::Anchor::Top, {0, y - 10}, {860, 64}}, saveWarning, {.size = 16, .wrap = true});
  }
  if (!pictureNotice.empty() && engine().time().time < pictureNoticeUntil_) {
    const ui::Placement box{ui::Anchor::Bottom, {0, 150}, {760, 44}};
    ui::PanelBackground(*layer, box);
    ui::Text(*layer, box, pictureNotice, {.size = 18});
  }
}

void GameManager::DrawOpenFailure() {
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) return;
  constexpr glm::vec4 kPanel{0.12f, 0.12f, 0.14f, 0.92f};
  ui::PanelBackground(*layer, {ui::Anchor::Centre, {0, 0}, {900, 300}}, kPanel);
  ui::Text(*layer, {ui::Anchor::Centre, {0, 50}, {840, 160}}, openFailure, {.size = 20, .wrap = true});
  if (ui::Button(*layer, "Back to the menu", {ui::Anchor::Centre, {0, -90}, {320, 70}})) BackToMenu();
}

// The menu stands just before the game scene in the build order.
void GameManager::BackToMenu() { engine().LoadScene(scene().buildIndex() - 1); }

// Saves first and answers whether the caller may leave now. On failure the message makes Update
// show the panel, and the wish is remembered in pendingLeave_ for its buttons. A successful retry
// empties the message, which also closes the panel.
bool GameManager::ReadyToLeave(Leave leave) {
  if (leaveWithoutSaving_) return true;
  unsavedFailure = SaveChangedChunks();
  pendingLeave_ = leave;
  return unsavedFailure.empty();
}

void GameManager::Perform(Leave leave) {
  if (leave == Leave::Quit) {
    engine().Quit();
  } else {
    BackToMenu();
  }
}

void GameManager::DrawUnsavedFailure() {
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) return;
  constexpr glm::vec4 kPanel{0.45f, 0.08f, 0.06f, 0.92f};
  ui::PanelBackground(*layer, {ui::Anchor::Centre, {0, 0}, {900, 320}}, kPanel);
  ui::Text(*layer, {ui::Anchor::Centre, {0, 60}, {840, 180}},
           unsavedFailure + ". They are kept while the game runs: free some space, then retry.",
           {.size = 18, .wrap = true});
  if (ui::Button(*layer, "Retry##unsaved-retry", {ui::Anchor::Centre, {-170, -100}, {300, 70}})) {
    if (ReadyToLeave(pendingLeave_)) Perform(pendingLeave_);
  }
  if (ui::Button(*layer, "Leave without saving##unsaved-leave", {ui::Anchor::Centre, {170, -100}, {300, 70}})) {
    // Makes later ReadyToLeave calls agree at once. OnDestroy still tries one more save, so
    // changes the disk accepts by then are not lost.
    leaveWithoutSaving_ = true;
    unsavedFailure.clear();
    Perform(pendingLeave_);
  }
}

// Asks again each frame while the current playlist is empty, which covers the time before its
// clips are loaded; repeated requests count as one. Once the game list is current and filled,
// nothing more is requested, so its tracks are not restarted.
void GameManager::ChooseMusic() {
  if (!audioManager) return;
  const auto& game = audioManager->music.game.clips;
  if (audioManager->IsPlayingMusic()) {
    if (!isInStartup && audioManager->musicPlaylist != &game) audioManager->PlayNewPlaylist(game);
  } else {
    audioManager->PlayNewPlaylist(isInStartup ? audioManager->music.menu.clips : game);
  }
}

void GameManager::DebugStuff() {
  if (engine().input().GetKeyDown(Key::F4)) TakeScreenshot360();
}

// A failed capture or write is caught here and becomes a notice, so it cannot end the game. Both
// outcomes share the same four seconds on screen.
void GameManager::TakeScreenshot360() {
  auto* renderer = engine().devices().renderer;
  if (!renderer) return;
  try {
    const gfx::Image picture = renderer->Capture360(mainCamera->position, 4096, 4096, 2048);
    const auto file = PicturePath(engine().dataDir(), TimeStamp());
    gfx::WritePng(file, picture);
    Log::Debugf("360-degree screenshot written to {}", file.string());
    pictureNotice = "360-degree picture saved as " + file.filename().string() + " in the data folder";
  } catch (const std::exception& e) {
    Log::Warningf("The 360-degree screenshot was not saved: {}", e.what());
    pictureNotice = std::string("The 360-degree picture was not saved: ") + e.what();
  }
  pictureNoticeUntil_ = engine().time().time + 4.0;
}

// A picture never replaces an older one: after the clock went back the same millisecond
// may come again, and then a number is added.
std::filesystem::path GameManager::PicturePath(const std::filesystem::path& folder, int64_t stamp) {
  std::filesystem::path file = folder / (std::to_string(stamp) + ".png");
  std::error_code error;
  // symlink_status does not follow links, so a dangling link also counts as a taken name. With
  // stamp 1000 the names tried are 1000.png, 1000-1.png, 1000-2.png and so on.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(file, error)); ++n) {
    file = folder / fmt::format("{}-{}.png", stamp, n);
  }
  return file;
}

// Wall-clock milliseconds since the epoch. This clock can be set back, so values may repeat.
int64_t GameManager::TimeStamp() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Counts up despite the name: from 0 with a threshold of 3, three calls only count, and the fourth
// shows the ad and returns to 0. The count restarts even without a services device.
void GameManager::ShowAdsByClickCount() {
  if (AdsClicksRemaining == HowManyClicksToShowAds) {
    if (auto* services = engine().devices().services) services->ShowNativeAd();
    AdsClicksRemaining = 0;
  } else {
    ++AdsClicksRemaining;
  }
}

// The changed chunks are saved when this scene ends (OnDestroy).
void GameManager::ReloadScene() { engine().LoadScene(scene().buildIndex()); }

std::string GameManager::SaveChangedChunks() {
  // A world that never opened has nothing to save, which callers must see as success; otherwise
  // the player could not leave.
  if (!world || !world->IsInitialized() || !world->chunkManager || !world->chunkManager->chunkDataManager) return {};
  const auto failures = world->chunkManager->chunkDataManager->SaveAll();
  if (failures.empty()) return {};
  std::string chunks;
  for (const auto& failure : failures) chunks += (chunks.empty() ? "" : ", ") + ToString(failure.position);
  // Names every failed chunk but only the first one's reason.
  const std::string message = fmt::format("The changes to {} chunks could not be saved: {} ({})", failures.size(),
                                          chunks, failures.front().reason);
  Log::Warning(message);
  return message;
}

// Resuming does nothing. The save's result is not used here, as there may be no further frame to
// show it in; a failure is still logged. Listeners to onSaveGame run after the chunks have been
// tried.
void GameManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveChangedChunks();
  if (onSaveGame) onSaveGame();
}

// Runs when the scene ends for any reason: a scene change, a reload, and at quit (after the
// quit moments), so this one save covers them all. Changes it could not write are named
// in the exit status: the game ends with them, and the player must know.
void GameManager::OnDestroy() {
  if (const std::string failure = SaveChangedChunks(); !failure.empty()) engine().ReportFailure(failure);
}

}  // namespace oak

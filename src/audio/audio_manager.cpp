#include "audio/audio_manager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "platform/audio/clip_preload.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace oak {
namespace {

int32_t TickCountMs() {
  // steady_clock counts from boot on Linux; the tick count wraps in 32 bits like the
  // system's own.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return int32_t(uint32_t(uint64_t(ms.count())));
}

bool Contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

template <typename T>
void FisherYates(Random& rnd, std::vector<T>& list) {
  int32_t n = int32_t(list.size());
  while (n > 1) {
    const int32_t k = rnd.Next(n);
    --n;
    std::swap(list[size_t(k)], list[size_t(n)]);
  }
}

}  // namespace

AudioManager* AudioManager::instance = nullptr;

AudioManager::AudioManager() : rnd(TickCountMs()) {}

AudioManager::~AudioManager() {
  if (instance == this) instance = nullptr;
}

void AudioManager::Awake() {
  if (instance != nullptr && instance != this) {
    SetActive(false);
    return;
  }
  instance = this;
}

void AudioManager::Start() {
  if (instance != this) return;
  // Started before the game scene's own start-up (which comes later in this frame and may
  // wait for the disk while it creates a world), so that the workers decode the menu music
  // meanwhile instead of beside the start-up square's terrain and meshes.
  // Of the menu tracks only the one that plays first is needed behind the loading screen;
  // the others are decoded with the rest, long before a menu track can follow it.
  JobSystem* jobs = engine().devices().jobs;
  std::vector<std::filesystem::path> files = device().FilesToDecode(MenuFolder());
  if (files.size() > 1 && jobs && jobs->workerCount() > 0) {
    firstMenuTrack_ = FirstToPlay(files);
    files = {firstMenuTrack_};
  }
  menuPreload_ = std::make_unique<audio::ClipPreload>(device(), jobs, MenuFolder(), std::move(files));
  StartTask(Load());
  StartTask(MusicPlayer());
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AudioManager::PlayNewPlaylist(const Clips& playlist) {
  if (&playlist != &music.menu.clips) restWanted_ = true;
  musicPlaylist = &playlist;
  forceMusicRestart = true;
}

bool AudioManager::IsPlayingMusic() const { return musicPlaylist != nullptr && !musicPlaylist->empty(); }

audio::AudioDevice& AudioManager::device() {
  if (audio::AudioDevice* d = engine().devices().audio) return *d;
  if (!silentDevice_) silentDevice_ = audio::MakeSilentDevice();
  return *silentDevice_;
}

AudioManager::Clips& AudioManager::Shuffle(Clips& list) {
  FisherYates(rnd, list);
  return list;
}

std::filesystem::path AudioManager::FirstToPlay(const std::vector<std::filesystem::path>& files) const {
  // The menu playlist is these files' clips shuffled by the next draws of `rnd`, which
  // depend on the count only; a copy makes the same draws and leaves `rnd` as it is. (A
  // file that turns out not to decode shortens the list, and the guess may be wrong: the
  // track then waits for its decoding when it starts.)
  Random draws = rnd;
  std::vector<size_t> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  FisherYates(draws, order);
  return files[order.front()];
}

Task AudioManager::Load() {
  co_await NextFrame{};
  musicAudioSource = device().CreateChannel();
  // The menu playlist is what plays behind the loading screen, so it is decoded first and
  // alone: decoding every clip takes a good part of a second of a worker's time, which the
  // game's start-up would otherwise wait for. The rest is first heard once a game playlist
  // is chosen (at the end of start-up, with a second of fade-out to decode it in) or a
  // block is dug.
  const auto menuFolder = MenuFolder();
  while (!menuPreload_->ready()) co_await NextFrame{};
  if (firstMenuTrack_.empty()) {
    menuPreload_->Deliver(menuFolder);
  } else {
    // In path order, as LoadClips would decode them (and warn of those that fail).
    for (const auto& file : device().FilesToDecode(menuFolder)) {
      if (file.lexically_normal() == firstMenuTrack_.lexically_normal()) {
        menuPreload_->Deliver(menuFolder);
      } else {
        device().AddAwaited(file);
      }
    }
  }
  menuPreload_.reset();
  Clips menu = device().LoadClips(menuFolder);
  music.menu.clips = std::move(Shuffle(menu));
  ready = true;
  while (!restWanted_ && !loaded_) co_await NextFrame{};
  if (!loaded_) StartDecodingRest();
  while (!loaded_ && !rest_->ready()) co_await NextFrame{};
  // Handing a decoded track to the device copies megabytes of samples; one file a frame
  // keeps the frame that would take them all at once from running long. A dig meanwhile
  // takes the rest at once (FinishLoading), and the loop ends.
  const std::vector<std::filesystem::path> folders = RestFolders();
  for (const auto& folder : folders)
    while (!loaded_ && rest_->DeliverOne(folder)) co_await NextFrame{};
  FinishLoading();
}

std::filesystem::path AudioManager::MenuFolder() const { return assetsFolder / "Audio" / "music" / "menu"; }

std::vector<std::filesystem::path> AudioManager::RestFolders() const {
  return {MenuFolder(), assetsFolder / "Audio" / "music" / "game", assetsFolder / "Audio" / "dig"};
}

void AudioManager::StartDecodingRest() {
  if (!rest_) rest_ = std::make_unique<audio::ClipPreload>(device(), engine().devices().jobs, RestFolders());
}

void AudioManager::FinishLoading() {
  if (loaded_) return;
  StartDecodingRest();
  const std::vector<std::filesystem::path> folders = RestFolders();
  rest_->Deliver(folders[0]);
  rest_->Deliver(folders[1]);
  LoadMusic();
  Log::Debug("Music started loading");
  rest_->Deliver(folders[2]);
  LoadDigSounds();
  Log::Debug("Dig sounds started loading");
  rest_.reset();
  loaded_ = true;
}

void AudioManager::LoadMusic() {
  const auto music = assetsFolder / "Audio" / "music";
  Clips game = device().LoadClips(music / "game");
  Clips creative = device().LoadClips(music / "game" / "creative");
  // The game folder's listing includes the creative sub-folder; those tracks are not
  // part of the game playlist.
  std::erase_if(
      game, [&](const audio::ClipPtr& c) { return std::find(creative.begin(), creative.end(), c) != creative.end(); });
  this->music.game.clips = std::move(Shuffle(game));
  this->music.game.creative.clips = std::move(Shuffle(creative));
}

void AudioManager::LoadDigSounds() {
  for (const auto& clip : device().LoadClips(assetsFolder / "Audio" / "dig")) {
    const std::string& name = clip->name();
    if (Contains(name, "wet")) continue;
    // Independent tests: one clip may join several sets.
    if (Contains(name, "grass")) dig.grass.push_back(clip);
    if (Contains(name, "stone")) dig.stone.push_back(clip);
    if (Contains(name, "gravel")) dig.gravel.push_back(clip);
    if (Contains(name, "wood")) dig.wood.push_back(clip);
  }
}

Task AudioManager::MusicPlayer() {
  float waitForNextTrack = 0;
  co_await NextFrame{};
  for (;;) {
    StepMusic(engine().time().deltaTime, waitForNextTrack);
    co_await NextFrame{};
  }
}

void AudioManager::StepMusic(float deltaTime, float& waitForNextTrack) {
  if (!ready) return;
  audio::MusicChannel& channel = *musicAudioSource;
  if (forceMusicRestart) {
    if (channel.hasClip()) {
      if (channel.IsPlaying()) {
        // A fade from full volume takes one second of frame time.
        channel.SetVolume(channel.volume() - deltaTime);
        if (channel.volume() > 0) return;
        channel.Stop();
      }
      waitForNextTrack = 0;
      channel.SetClip(nullptr);
    }
    forceMusicRestart = false;
  }
  if (channel.IsPlaying()) {
    channel.SetVolume(musicVolume);
  } else if (waitForNextTrack > 0) {
    waitForNextTrack -= deltaTime;
  } else if (IsPlayingMusic()) {
    StartNextTrack(waitForNextTrack);
  }
}

void AudioManager::StartNextTrack(float& waitForNextTrack) {
  const Clips& playlist = *musicPlaylist;
  size_t next = 0;
  if (musicAudioSource->hasClip()) {
    // The track after the one last played; a clip from another list gives the first.
    const auto at = std::find(playlist.begin(), playlist.end(), musicAudioSource->clip());
    if (at != playlist.end() && size_t(at - playlist.begin()) + 1 < playlist.size())
      next = size_t(at - playlist.begin()) + 1;
  }
  if (device().awaitsSamples(playlist[next])) {
    // A menu track due before the rest was wanted: its samples are needed now.
    StartDecodingRest();
    rest_->Deliver(MenuFolder());
  }
  musicAudioSource->SetClip(playlist[next]);
  musicAudioSource->Play();
  // Counted down only while nothing plays: the silence after this track.
  waitForNextTrack = float(SharedRandom().Next(60, 180));
  musicAudioSource->SetVolume(musicVolume);
}

void AudioManager::Dig::Play(Type type, glm::vec3 position) {
  Log::Debug(std::string("Playing sound of type ") + ToString(type));
  // A dig before the sets are in place waits for their decoding (or decodes them here).
  owner_.FinishLoading();
  const Clips* clips = GetClips(type);
  // An empty set would leave nothing to draw from.
  if (clips == nullptr || clips->empty()) return;
  const auto& clip = (*clips)[size_t(SharedRandom().Next(int32_t(clips->size())))];
  if (owner_.effectsVolume > 0) owner_.device().PlayOneShot(clip, position, owner_.effectsVolume);
}

const AudioManager::Clips* AudioManager::Dig::GetClips(Type type) const {
  switch (type) {
    case Type::Stone: return &stone;
    case Type::Wood: return &wood;
    case Type::Gravel: return &gravel;
    case Type::Grass: return &grass;
    default: return nullptr;
  }
}

}  // namespace oak

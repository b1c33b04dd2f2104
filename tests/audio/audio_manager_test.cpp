/*
 * Runs the audio manager inside an engine whose sound device only records, then reads the outcome
 * back from the device's lists and its channel. The fixture registers a scene that adds the
 * managers; a test loads it, runs frames of fixed length until the manager is ready, chooses
 * playlists or digs, and compares. Tests that set both a job system and the device's decoding flag
 * follow the staged loading, where samples arrive over several frames. The manager is reached
 * through a static instance, so an engine has to be shut down before the next test builds its own.
 * The last test runs with no device and real files on disk.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "audio/fake_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/jobs.h"
#include "platform/core/log.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using testing::FakeAudioDevice;
using testing::FakeChannel;

// 1/16 s is exact in binary, so a one-second fade is exactly sixteen frames.
constexpr float kFrame = 1.0f / 16;

// Keeps the order of the list, so a caller can check load or play order with it.
std::vector<std::string> Names(const AudioManager::Clips& clips) {
  std::vector<std::string> names;
  for (const auto& c : clips) names.push_back(c->name());
  return names;
}

// Used for playlists, which are shuffled when loaded: their contents can be checked, their order
// cannot. The copy leaves the caller's list alone.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // Only sets things up: no scene is loaded yet, so a test can still change the device, the job
  // system or the number of managers first.
  AudioManagerTest() : engine_(EngineConfig{dataDir_.path, false}) {
    engine_.devices().audio = &device_;
    for (const char* f :
         {"game/g1.ogg", "game/g2.ogg", "game/g3.ogg", "game/creative/c1.ogg", "menu/m1.ogg", "menu/m2.ogg"})
      device_.AddFile(fs::path("assets/Audio/music") / f);
    // The names probe the sorting rules: "stone gravel" belongs to two sets, "Grass2" differs from
    // grass by its capital, "wood_grass" lies in a subfolder and also fits two sets, and "leaves"
    // fits none of the four sets checked.
    for (const char* f : {"stone1.ogg", "stone gravel.ogg", "Grass2.ogg", "grass1.ogg", "wet_grass1.ogg",
                          "sub/wood_grass.wav", "leaves.ogg"})
      device_.AddFile(fs::path("assets/Audio/dig") / f);
    engine_.RegisterScene("Sound", 0, [this](Scene& scene) {
      // The count is read when the scene is built, not when it is registered, so a test may change
      // it between loads.
      for (int i = 0; i < managersPerScene_; ++i) scene.Add<AudioManager>().assetsFolder = "assets";
    });
  }
  // Runs while the device and the data folder still exist. Tests that have already shut the engine
  // down reach this as a second call.
  ~AudioManagerTest() override { engine_.Shutdown(); }

  // Loads the scene, runs frames until the menu playlist is in place, then puts the rest
  // in place too.
  AudioManager& StartScene() {
    engine_.LoadScene("Sound");
    for (int i = 0; i < 10 && !(AudioManager::instance && AudioManager::instance->ready); ++i) engine_.RunFrame(kFrame);
    EXPECT_NE(AudioManager::instance, nullptr);
    EXPECT_TRUE(AudioManager::instance->ready);
    // After this the game playlists and the dig sets are filled too. Tests of the staged loading
    // therefore load the scene themselves instead of calling this helper.
    AudioManager::instance->FinishLoading();
    return *AudioManager::instance;
  }
  // Frames until `done`, within a deadline: workers take what time they take.
  template <typename F>
  bool RunFramesUntil(F done) {
    // A wall-clock limit, because frames here pass much faster than the time they simulate, and a
    // frame count would say little about how long the workers have had.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) engine_.RunFrame(kFrame);
    // Asked once more, so a condition met by the very last frame still counts as success.
    return done();
  }
  // Paths are cut down to the part below the audio folder, in the order the device received them.
  std::vector<std::string> Handed() const {
    std::vector<std::string> handed;
    for (const auto& f : device_.handed) handed.push_back(f.lexically_relative("assets/Audio").string());
    return handed;
  }
  // The newest channel. The list holds plain pointers to channels that their creator owns, so this
  // is valid only once a manager has made one and while that manager lives.
  FakeChannel& channel() { return *device_.channels.back(); }
  // Frames until a track starts; -1 if none within `limit`.
  int FramesUntilPlaying(int limit) {
    // Counts from 1: a track that starts in the first frame run here gives 1, not 0.
    for (int n = 1; n <= limit; ++n) {
      engine_.RunFrame(kFrame);
      if (channel().IsPlaying()) return n;
    }
    return -1;
  }

  // Declared before the engine, so the folder goes only after the engine is gone.
  struct DataDir {
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("oak-audio-manager-" + std::to_string(::getpid()));
    ~DataDir() {
      std::error_code ignored;
      // The overload with an error code does not throw on a file system error, which matters
      // inside a destructor.
      fs::remove_all(path, ignored);
    }
  } dataDir_;
  // Also declared before the engine, which keeps a pointer to it: members are destroyed in reverse
  // order, so the device outlives the engine.
  FakeAudioDevice device_;
  Engine engine_;
  int managersPerScene_ = 1;
};

TEST_F(AudioManagerTest, SecondManagerDeactivatesItselfUntilTheFirstIsGone) {
  managersPerScene_ = 2;
  AudioManager& first = StartScene();
  const auto& behaviours = engine_.activeScene()->behaviours();
  // The scene's builder adds nothing but managers, so the last behaviour is the second of them.
  auto* second = dynamic_cast<AudioManager*>(behaviours.back().get());
  ASSERT_NE(second, &first);
  EXPECT_TRUE(first.isActive());
  EXPECT_FALSE(second->isActive());
  EXPECT_FALSE(second->ready);
  EXPECT_EQ(device_.channels.size(), 1u) << "only the live manager loads";

  // The scene is loaded again over the old one. The new manager has to take over the instance
  // instead of finding the old one there and switching itself off.
  managersPerScene_ = 1;
  engine_.LoadScene("Sound");
  engine_.RunFrame(kFrame);
  ASSERT_NE(AudioManager::instance, nullptr);
  EXPECT_EQ(AudioManager::instance, engine_.activeScene()->Find<AudioManager>());
  EXPECT_TRUE(AudioManager::instance->isActive());
  engine_.Shutdown();
  EXPECT_EQ(AudioManager::instance, nullptr);
}

TEST_F(AudioManagerTest, LoadSplitsPlaylistsAndSortsDigSoundsByName) {
  // Opened before the scene loads, so the messages written during loading are counted.
  LogCapture log;
  AudioManager& m = StartScene();
  EXPECT_EQ(Sorted(Names(m.music.game.clips)), (std::vector<std::string>{"g1", "g2", "g3"}));
  // The creative folder lies inside the game folder, yet its track has a list of its own and is
  // absent from the game list above.
  EXPECT_EQ(Names(m.music.game.creative.clips), (std::vector<std::string>{"c1"}));
  EXPECT_EQ(Sorted(Names(m.music.menu.clips)), (std::vector<std::string>{"m1", "m2"}));
  // Load order, unshuffled; case-sensitive; "wet" excluded even though it says grass.
  EXPECT_EQ(Names(m.dig.stone), (std::vector<std::string>{"stone gravel", "stone1"}));
  EXPECT_EQ(Names(m.dig.gravel), (std::vector<std::string>{"stone gravel"}));
  EXPECT_EQ(Names(m.dig.grass), (std::vector<std::string>{"grass1", "wood_grass"}));
  EXPECT_EQ(Names(m.dig.wood), (std::vector<std::string>{"wood_grass"}));
  EXPECT_EQ(log.Count("Music started loading"), 1);
  EXPECT_EQ(log.Count("Dig sounds started loading"), 1);
  EXPECT_FALSE(channel().hasClip()) << "nothing plays before a playlist is chosen";
}

// Only the menu track that plays first is decoded before the music may start (the other
// menu track is in the playlist already, waiting for its samples); the rest is decoded
// once a game playlist is chosen, and handed over in path order.
TEST_F(AudioManagerTest, WithWorkersTheMenuComesFirstAndTheRestWhenAGamePlaylistIsChosen) {
  // Local to the test, so it is gone before the fixture's destructor runs. That is why the test
  // ends by shutting the engine down and clearing the pointer itself.
  JobSystem jobs(2);
  engine_.devices().jobs = &jobs;
  device_.decodes = true;
  LogCapture log;
  engine_.LoadScene("Sound");
  ASSERT_TRUE(RunFramesUntil([] { return AudioManager::instance && AudioManager::instance->ready; }));
  AudioManager& m = *AudioManager::instance;
  ASSERT_EQ(Sorted(Names(m.music.menu.clips)), (std::vector<std::string>{"m1", "m2"}));
  // The shuffle decides which menu track comes first, so the expected names are read from the
  // playlist instead of being written out.
  const std::string first = m.music.menu.clips[0]->name(), second = m.music.menu.clips[1]->name();
  EXPECT_EQ(Handed(), (std::vector<std::string>{"music/menu/" + first + ".ogg"}));
  EXPECT_EQ(device_.awaited, (std::vector<fs::path>{fs::path("assets/Audio/music/menu") / (second + ".ogg")}));
  m.PlayNewPlaylist(m.music.menu.clips);
  // A few idle frames, so that loading wrongly set off by the menu playlist would have the chance
  // to show.
  for (int i = 0; i < 5; ++i) engine_.RunFrame(kFrame);
  EXPECT_FALSE(m.loaded()) << "the menu playlist alone asks for nothing more";
  EXPECT_TRUE(m.music.game.clips.empty());
  EXPECT_EQ(log.Count("Music started loading"), 0);

  // The list is still empty when it is chosen. The manager keeps a pointer to it, so the tracks
  // added later are found through the same list.
  m.PlayNewPlaylist(m.music.game.clips);
  // Handing a decoded file to the device copies all its samples, so the rest arrives one
  // file a frame rather than all in one long frame.
  size_t handedBefore = device_.handed.size(), mostInAFrame = 0;
  for (int frame = 0; frame < 100000 && !m.loaded(); ++frame) {
    engine_.RunFrame(kFrame);
    mostInAFrame = std::max(mostInAFrame, device_.handed.size() - handedBefore);
    handedBefore = device_.handed.size();
  }
  ASSERT_TRUE(m.loaded());
  // Exactly one: more would mean several files in one frame, and zero would mean nothing was
  // handed over after the choice.
  EXPECT_EQ(mostInAFrame, 1u);
  // After the two menu tracks comes plain path order: "creative" sorts before "g1", the capital in
  // "Grass2" before small letters, and the space in "stone gravel" before the 1 in "stone1".
  EXPECT_EQ(Handed(), (std::vector<std::string>{"music/menu/" + first + ".ogg", "music/menu/" + second + ".ogg",
                                                "music/game/creative/c1.ogg", "music/game/g1.ogg", "music/game/g2.ogg",
                                                "music/game/g3.ogg", "dig/Grass2.ogg", "dig/grass1.ogg",
                                                "dig/leaves.ogg", "dig/stone gravel.ogg", "dig/stone1.ogg",
                                                "dig/sub/wood_grass.wav", "dig/wet_grass1.ogg"}));
  EXPECT_EQ(Sorted(Names(m.music.game.clips)), (std::vector<std::string>{"g1", "g2", "g3"}));
  EXPECT_EQ(Names(m.music.game.creative.clips), (std::vector<std::string>{"c1"}));
  EXPECT_EQ(Names(m.dig.grass), (std::vector<std::string>{"grass1", "wood_grass"}));
  EXPECT_EQ(log.Count("Music started loading"), 1);
  EXPECT_EQ(log.Count("Dig sounds started loading"), 1);
  // The menu track fades out meanwhile; then the game playlist's first track starts.
  ASSERT_TRUE(RunFramesUntil([&] { return channel().IsPlaying() && channel().playingName()[0] == 'g'; }));
  EXPECT_EQ(channel().playingName(), m.music.game.clips[0]->name());
  engine_.Shutdown();
  engine_.devices().jobs = nullptr;
}

// The game scene's own start (after the manager's, in the same frame) may wait for the
// disk while it creates a world: the menu music is on the workers by then.
TEST_F(AudioManagerTest, TheMenuMusicIsOnTheWorkersBeforeTheRestOfTheSceneStarts) {
  // Notes which folders the device had been asked about by the time its own Start ran. It is added
  // after the manager, so its Start comes later in the same frame.
  struct Probe : Behaviour {
    const FakeAudioDevice* device = nullptr;
    std::vector<fs::path> askedAtStart;
    void Start() override { askedAtStart = device->askedToDecode; }
  };
  JobSystem jobs(1);
  engine_.devices().jobs = &jobs;
  device_.decodes = true;
  Probe* probe = nullptr;
  engine_.RegisterScene("Sound and game", 1, [&](Scene& scene) {
    scene.Add<AudioManager>().assetsFolder = "assets";
    probe = &scene.Add<Probe>();
    probe->device = &device_;
  });
  engine_.LoadScene("Sound and game");
  engine_.RunFrame(kFrame);
  ASSERT_NE(probe, nullptr);
  // The menu folder alone: at this point the manager has not yet asked about the game music or the
  // dig sounds.
  EXPECT_EQ(probe->askedAtStart, (std::vector<fs::path>{fs::path("assets") / "Audio" / "music" / "menu"}));
  ASSERT_TRUE(RunFramesUntil([] { return AudioManager::instance && AudioManager::instance->ready; }));
  EXPECT_EQ(Handed(),
            (std::vector<std::string>{"music/menu/" + AudioManager::instance->music.menu.clips[0]->name() + ".ogg"}));
  engine_.Shutdown();
  engine_.devices().jobs = nullptr;
}

// A menu track that comes due before anything asked for the rest (the first one and its
// silence over, still in the menu playlist) gets its samples before it starts.
TEST_F(AudioManagerTest, AMenuTrackDueBeforeTheRestIsWantedIsDecodedBeforeItStarts) {
  JobSystem jobs(1);
  engine_.devices().jobs = &jobs;
  device_.decodes = true;
  engine_.LoadScene("Sound");
  ASSERT_TRUE(RunFramesUntil([] { return AudioManager::instance && AudioManager::instance->ready; }));
  AudioManager& m = *AudioManager::instance;
  m.PlayNewPlaylist(m.music.menu.clips);
  ASSERT_GT(FramesUntilPlaying(5), 0);
  ASSERT_EQ(device_.handed.size(), 1u);
  channel().EndTrack();
  size_t handedWhenSecondStarted = 0;
  // 200 * 16 frames are 200 seconds, more than the longest silence of 179, so the second track
  // must start within the loop.
  for (int frame = 0; frame < 200 * 16 && channel().started.size() < 2; ++frame) {
    engine_.RunFrame(kFrame);
    // Overwritten each frame; the loop ends with the frame that starts the second track, which
    // leaves the count as it stood then.
    handedWhenSecondStarted = device_.handed.size();
  }
  ASSERT_EQ(channel().started.size(), 2u);
  EXPECT_EQ(channel().started[1], m.music.menu.clips[1]->name());
  EXPECT_EQ(handedWhenSecondStarted, 2u) << "the second menu track, and nothing more yet";
  EXPECT_FALSE(m.loaded());
  engine_.Shutdown();
  engine_.devices().jobs = nullptr;
}

// A block dug before anything asked for the dig sounds sounds all the same: they are
// decoded on the spot, once.
TEST_F(AudioManagerTest, TheFirstDigSoundIsDecodedWhenFirstNeeded) {
  JobSystem jobs(2);
  engine_.devices().jobs = &jobs;
  device_.decodes = true;
  engine_.LoadScene("Sound");
  ASSERT_TRUE(RunFramesUntil([] { return AudioManager::instance && AudioManager::instance->ready; }));
  AudioManager& m = *AudioManager::instance;
  ASSERT_FALSE(m.loaded());
  // The gravel set has a single clip, so the random pick is certain and its name can be checked.
  m.dig.Play(DigType::Gravel, {1, 2, 3});
  ASSERT_EQ(device_.oneShots.size(), 1u);
  EXPECT_EQ(device_.oneShots[0].clip->name(), "stone gravel");
  // The one call completed the whole load, not just the dig sounds.
  EXPECT_TRUE(m.loaded());
  const size_t handed = device_.handed.size();
  m.dig.Play(DigType::Stone, {1, 2, 3});
  for (int i = 0; i < 3; ++i) engine_.RunFrame(kFrame);
  EXPECT_EQ(device_.handed.size(), handed) << "nothing is decoded twice";
  EXPECT_EQ(device_.oneShots.size(), 2u);
  engine_.Shutdown();
  engine_.devices().jobs = nullptr;
}

// Two generators with the same seed give the same draws, so the test repeats the shuffle by hand
// and compares. One draw more or less, or a different bound, in Shuffle would change the result.
TEST_F(AudioManagerTest, ShuffleIsFisherYatesFromTheEnd) {
  AudioManager& m = StartScene();
  AudioManager::Clips list;
  for (int i = 0; i < 6; ++i) list.push_back(std::make_shared<audio::AudioClip>(std::to_string(i), 1.0f));
  m.rnd = Random(2024);
  Random draws(2024);
  // Expected: for n = 6..2, swap the element at a draw below n with the one at n - 1.
  std::vector<std::string> expected{"0", "1", "2", "3", "4", "5"};
  // With n = 6, a draw of 2 swaps elements 2 and 5; the last place is then settled and n = 5 goes
  // on with the first five. A list of one makes no draw at all.
  for (int n = 6; n > 1; --n) std::swap(expected[size_t(draws.Next(n))], expected[size_t(n - 1)]);
  EXPECT_EQ(Names(m.Shuffle(list)), expected);
  AudioManager::Clips one{list[0]};
  EXPECT_EQ(m.Shuffle(one).size(), 1u);
}

// With no track playing there is nothing to fade, so one frame later the first track is on at full
// volume and the restart flag is down.
TEST_F(AudioManagerTest, PlaylistChosenBeforeAnythingPlayedStartsAtOnce) {
  AudioManager& m = StartScene();
  EXPECT_FALSE(m.IsPlayingMusic());
  m.PlayNewPlaylist(m.music.menu.clips);
  EXPECT_TRUE(m.IsPlayingMusic());
  engine_.RunFrame(kFrame);
  EXPECT_EQ(channel().playingName(), m.music.menu.clips[0]->name());
  EXPECT_EQ(channel().volume(), 1.0f);
  EXPECT_FALSE(m.forceMusicRestart);
}

TEST_F(AudioManagerTest, ChangingPlaylistFadesForOneSecondThenStartsTheNewFirstTrack) {
  AudioManager& m = StartScene();
  m.PlayNewPlaylist(m.music.menu.clips);
  engine_.RunFrame(kFrame);
  engine_.RunFrame(kFrame);
  const std::string menuTrack = channel().playingName();
  m.PlayNewPlaylist(m.music.game.clips);
  // After frame n the volume is 1 - n/16, so frame 15 leaves 0.0625 with the old track still on.
  // The sixteenth frame ends the fade, and in that same frame the new track starts at volume 1.
  for (int frame = 1; frame < 16; ++frame) {
    engine_.RunFrame(kFrame);
    ASSERT_EQ(channel().playingName(), menuTrack) << "frame " << frame;
    EXPECT_FLOAT_EQ(channel().volume(), 1.0f - float(frame) * kFrame);
    EXPECT_TRUE(m.forceMusicRestart);
  }
  engine_.RunFrame(kFrame);  // one second of fading
  EXPECT_EQ(channel().playingName(), m.music.game.clips[0]->name());
  EXPECT_EQ(channel().volume(), 1.0f);
  EXPECT_FALSE(m.forceMusicRestart);
}

TEST_F(AudioManagerTest, PlaylistChosenDuringTheSilenceStartsAtOnce) {
  AudioManager& m = StartScene();
  m.PlayNewPlaylist(m.music.menu.clips);
  engine_.RunFrame(kFrame);
  channel().EndTrack();
  // 100 frames are 6.25 seconds, well inside the silence of at least 60, so only the new choice
  // can start a track here.
  for (int i = 0; i < 100; ++i) engine_.RunFrame(kFrame);
  ASSERT_FALSE(channel().IsPlaying());
  m.PlayNewPlaylist(m.music.game.clips);
  engine_.RunFrame(kFrame);
  EXPECT_EQ(channel().playingName(), m.music.game.clips[0]->name());
}

TEST_F(AudioManagerTest, TracksFollowInOrderWithAWholeMinuteOrMoreOfSilence) {
  AudioManager& m = StartScene();
  m.PlayNewPlaylist(m.music.game.clips);
  engine_.RunFrame(kFrame);
  const auto order = Names(m.music.game.clips);
  for (size_t i = 1; i <= 3; ++i) {
    // Music at full volume while it plays.
    channel().SetVolume(0.5f);
    engine_.RunFrame(kFrame);
    EXPECT_EQ(channel().volume(), 1.0f);
    channel().EndTrack();
    // The longest wait is 179 * 16 + 1 = 2865 frames, under the limit of 3200. The shortest, 60
    // seconds, returns 961, of which 960 are silence.
    const int frames = FramesUntilPlaying(16 * 200);
    ASSERT_GT(frames, 0);
    // A whole number of seconds, 60 to 179, counted down by frame time; the track starts
    // in the frame after the wait has run out.
    const int silence = frames - 1;
    EXPECT_EQ(silence % 16, 0) << silence;
    EXPECT_GE(silence / 16, 60);
    EXPECT_LE(silence / 16, 179);
    // For i = 3 the index wraps to 0: after the last track the playlist begins again in the same
    // order, without a new shuffle.
    EXPECT_EQ(channel().playingName(), order[i % 3]) << "after " << order[i - 1];
  }
  EXPECT_EQ(channel().started, (std::vector<std::string>{order[0], order[1], order[2], order[0]}));
}

TEST_F(AudioManagerTest, NoOrEmptyPlaylistPlaysNothing) {
  AudioManager& m = StartScene();
  const AudioManager::Clips empty;
  // The null needs the cast because both elements of a braced list must have one type for the loop
  // to deduce it.
  for (const AudioManager::Clips* list : {static_cast<const AudioManager::Clips*>(nullptr), &empty}) {
    m.musicPlaylist = list;
    // 20 frames last longer than the one-second fade, so a start delayed by a fade would show as
    // well.
    for (int i = 0; i < 20; ++i) engine_.RunFrame(kFrame);
    EXPECT_FALSE(m.IsPlayingMusic());
    EXPECT_TRUE(channel().started.empty());
  }
}

TEST_F(AudioManagerTest, DigPlaysOneClipOfTheTypesSetAtThePosition) {
  AudioManager& m = StartScene();
  LogCapture log;
  // The request is logged even though this type has no clip to play.
  m.dig.Play(DigType::Silent, {1, 2, 3});
  EXPECT_EQ(log.Count("Playing sound of type Silent"), 1);
  EXPECT_TRUE(device_.oneShots.empty());
  EXPECT_EQ(m.dig.GetClips(DigType(9)), nullptr);

  m.dig.wood.clear();  // a loaded but empty set
  m.dig.Play(DigType::Wood, {0, 0, 0});
  EXPECT_EQ(log.Count("Playing sound of type Wood"), 1);
  EXPECT_TRUE(device_.oneShots.empty());

  // Were the two clips drawn evenly, the chance that 40 draws miss one of them would be 1 in 2^39.
  for (int i = 0; i < 40; ++i) m.dig.Play(DigType::Stone, {4, 64, -7});
  EXPECT_EQ(log.Count("Playing sound of type Stone"), 40);
  ASSERT_EQ(device_.oneShots.size(), 40u);
  std::vector<std::string> heard;
  for (const auto& shot : device_.oneShots) {
    EXPECT_EQ(shot.position, glm::vec3(4, 64, -7));
    heard.push_back(shot.clip->name());
  }
  // std::unique drops only neighbouring duplicates, so the names are sorted first.
  std::sort(heard.begin(), heard.end());
  heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"stone gravel", "stone1"})) << "both clips of the set get drawn";
}

// Outside the fixture, so the engine is given no sound device. The files must exist on disk here,
// and their one-byte content is no audio: the clips can offer little beyond their names.
TEST(AudioManagerWithoutDevice, LoadsNamesAndRunsSilently) {
  const fs::path assets = fs::temp_directory_path() / ("oak-audio-silent-" + std::to_string(::getpid()));
  for (const char* f : {"Audio/music/menu/m1.ogg", "Audio/dig/stone1.wav"}) {
    fs::create_directories((assets / f).parent_path());
    std::ofstream(assets / f) << "x";
  }
  Engine engine(EngineConfig{assets / "data", false});
  engine.RegisterScene("Sound", 0, [&](Scene& s) { s.Add<AudioManager>().assetsFolder = assets; });
  engine.LoadScene("Sound");
  for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
  AudioManager* m = AudioManager::instance;
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->ready);
  EXPECT_EQ(Names(m->music.menu.clips), (std::vector<std::string>{"m1"}));
  m->PlayNewPlaylist(m->music.menu.clips);
  m->dig.Play(DigType::Stone, {0, 0, 0});
  for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
  // The source holds the chosen clip although nothing can be heard, so the playlist logic runs the
  // same way without a device.
  EXPECT_EQ(m->musicAudioSource->clip()->name(), "m1");
  engine.Shutdown();
  fs::remove_all(assets);
}

}  // namespace
}  // namespace oak

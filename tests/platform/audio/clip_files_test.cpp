/*
 * Writes small files into a temporary folder, then checks which of them ListClipFiles returns and
 * what DecodeClipFile makes of their bytes. The expected samples are worked out by hand, so the
 * decoder is not compared with itself. The last test needs no fixture: it runs the same two
 * functions over the sounds in the assets folder.
 */
#include "platform/audio/clip_files.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "platform/audio/wav_fixture.h"

namespace oak::audio {
namespace {

namespace fs = std::filesystem;
using testing::MakeWav;
using testing::Layout;
using testing::WavLayout;
using testing::WriteBytes;

class ClipFilesTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests running in parallel out of each other's folders.
  // Clearing first matters because a process id can come round again after a run that never
  // reached TearDown.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("oak-clip-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ClipFilesTest, ListsSoundFilesOfEverySubFolderInPathOrder) {
  // The content is no sound at all, so listing has to go by the extension, in either case, and not
  // open the files.
  for (const char* name : {"b.wav", "a.OGG", "sub/c.wav", "sub/deeper/a.ogg", "notes.txt", "sub/image.png"})
    WriteBytes(dir_ / name, "x");
  std::vector<fs::path> relative;
  for (const auto& p : ListClipFiles(dir_)) relative.push_back(p.lexically_relative(dir_));
  EXPECT_EQ(relative, (std::vector<fs::path>{"a.OGG", "b.wav", "sub/c.wav", "sub/deeper/a.ogg"}));
  EXPECT_TRUE(ListClipFiles(dir_ / "missing").empty());
}

TEST_F(ClipFilesTest, DecodesWavToMono16Bit) {
  struct Case {
    const char* name;
    WavLayout layout;
    std::vector<int> samples;
    std::vector<int16_t> expected;
  };
  // An odd-sized chunk before the data must be skipped with its pad byte.
  const std::string oddChunk = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + '\0';
  // Inputs are raw sample values, so negative ones appear in two's complement: 0xFF9C is -100. In
  // the stereo case 0xFC18 and 0xF830 are -1000 and -2000, which average to -1500. An 8-bit 200
  // becomes (200 - 128) * 256 = 18432.
  const Case cases[] = {
      {"mono 16-bit", Layout(1, 16), {100, 0xFF9C}, {100, -100}},
      {"stereo averaged", Layout(2, 16), {1000, 3000, 0xFC18, 0xF830}, {2000, -1500}},
      {"8-bit centred on 128", Layout(1, 8), {128, 200, 0}, {0, 72 * 256, -128 * 256}},
      {"odd chunk skipped", Layout(1, 16, 1, oddChunk), {7, 8}, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "clip.wav";
    WriteBytes(file, MakeWav(c.layout, c.samples));
    const Pcm pcm = DecodeClipFile(file);
    EXPECT_EQ(pcm.sampleRate, c.layout.rate);
    EXPECT_EQ(pcm.samples, c.expected);
  }
}

TEST_F(ClipFilesTest, RefusesFilesItCannotDecodeNamingThem) {
  std::string truncated = MakeWav({}, {1, 2, 3, 4});
  // The header was built for all four samples, so it now promises more data than the file holds.
  truncated.resize(truncated.size() - 4);
  const std::map<std::string, std::string> files{
      {"garbage.ogg", "definitely not sound"},
      {"fake.ogg", "OggS but nothing after it"},
      {"truncated.wav", truncated},
      {"float.wav", MakeWav(Layout(1, 32, 3), {0, 0})},
      {"24bit.wav", MakeWav(Layout(1, 24), {0, 0})},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteBytes(dir_ / name, bytes);
    try {
      DecodeClipFile(dir_ / name);
      // Reached only when nothing was thrown; without it a successful decode would pass unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(DecodeClipFile(dir_ / "missing.wav"), std::runtime_error);
}

// The generated sounds the game ships: every file decodes, dig clips are short and every
// dig set has variety, music tracks are one to three minutes long.
TEST(CommittedSounds, DecodeWithTheLengthsTheGameExpects) {
  const fs::path audio = fs::path(OAK_ASSETS_DIR) / "Audio";
  std::map<std::string, int> digWords;
  for (const auto& file : ListClipFiles(audio / "dig")) {
    const Pcm pcm = DecodeClipFile(file);
    EXPECT_GE(pcm.seconds(), 0.15f) << file;
    EXPECT_LE(pcm.seconds(), 0.4f) << file;
    // A name counts towards every word it contains, so one file can serve two sets.
    for (const char* word : {"stone", "wood", "gravel", "grass", "wet"})
      digWords[word] += file.stem().string().find(word) != std::string::npos;
  }
  for (const char* word : {"stone", "wood", "gravel", "grass"}) EXPECT_GE(digWords[word], 4) << word;
  EXPECT_GE(digWords["wet"], 1);

  // Listing descends into sub-folders, so tracks in music/game/creative also count towards the
  // four of music/game.
  const std::pair<const char*, size_t> playlists[] = {{"music/game", 4}, {"music/game/creative", 1}, {"music/menu", 2}};
  for (const auto& [folder, atLeast] : playlists) {
    const auto files = ListClipFiles(audio / folder);
    // Without a minimum, an empty folder would pass, as the loop below would check nothing.
    EXPECT_GE(files.size(), atLeast) << folder;
    for (const auto& file : files) {
      const float seconds = DecodeClipFile(file).seconds();
      EXPECT_GE(seconds, 60.0f) << file;
      EXPECT_LE(seconds, 180.0f) << file;
    }
  }
}

}  // namespace
}  // namespace oak::audio

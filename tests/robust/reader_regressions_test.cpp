// Inputs the fuzz targets found or that sit at the edges they probe, kept so the readers
// never regress. Every refusal must be the reader's own std::runtime_error with a message
// that says what is wrong, never a library exception escaping.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/preferences.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

struct Refusal {
  const char* text;
  const char* expected;  // part of the message
};

TEST(WorldInfoReader, RefusesBadDescriptionsWithItsOwnError) {
  const Refusal cases[] = {
      // Found by the fuzzer: a number beyond a double's range made the JSON library throw
      // its out_of_range, which passed the reader's syntax-error handler.
      {R"({"seed":-178436e648,"-ame":"\u00e9t\\u6e9"})", "number overflow"},
      {R"({"name":"W","seed":1e400})", "number overflow"},
      {R"({"name":"W","seed":4294967296})", "does not fit in 32 bits"},
      {R"({"name":"W","seed":-2147483649})", "does not fit in 32 bits"},
      {R"({"name":"W","seed":1.5})", "not an integer"},
      {R"({"name":7,"seed":1})", "\"name\" is not a string"},
      {R"([{"name":"W","seed":1}])", "not a JSON object"},
      {"{\"name\":\"W\",\"seed\":1", "not valid JSON"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SaveDataManager::ParseWorldInfo(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(WorldInfoReader, SeedsAtTheEdgesOf32BitsRoundTrip) {
  for (const char* text : {R"({"name":"W","seed":2147483647})", R"({"seed":-2147483648,"name":"W"})"}) {
    SCOPED_TRACE(text);
    const WorldInfo info = SaveDataManager::ParseWorldInfo(text);
    EXPECT_EQ(SaveDataManager::ParseWorldInfo(SaveDataManager::SerializeWorldInfo(info)), info);
  }
}

TEST(PreferenceReader, RefusesOverflowingNumbersWithItsOwnError) {
  for (const char* text : {R"({"WalkingSpeed":1e400})", R"({"WalkingSpeed":-1e39})", R"({"CameraSpeed":"5"})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(PreferenceStore::Parse(text), std::runtime_error);
  }
}

// An accepted name names one folder directly inside the worlds folder, however it is spelt.
TEST(WorldNameCheck, AcceptedNamesStayInsideTheWorldsFolder) {
  const std::filesystem::path worlds("/data/Worlds");
  const std::initializer_list<std::string> accepted = {
      "World", "...", "..a", "a..", " .", "My World 2", "\xc3\xa9t\xc3\xa9", "~", "$HOME"};
  for (const std::string& name : accepted) {
    SCOPED_TRACE(name);
    ASSERT_EQ(SaveDataManager::CheckWorldName(name), "");
    const std::filesystem::path joined = (worlds / name).lexically_normal();
    EXPECT_EQ(joined.parent_path(), worlds);
    EXPECT_EQ(joined.filename().string(), name);
  }
  const std::initializer_list<std::string> refused = {
      "", ".", "..", "a/..", "../x", "/abs", "a\\b", std::string("a\0b", 3), "tab\there"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_NE(SaveDataManager::CheckWorldName(name), "");
  }
}

}  // namespace
}  // namespace oak

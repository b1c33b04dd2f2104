// change_log_check WORLD_FOLDER JOURNAL MAX_EXTRA [--none-left]
// Checks a world folder against the journal of edits a scripted run accepted: per chunk, the
// journalled edits must appear in the chunk's change file in the same order. A file may hold
// at most MAX_EXTRA records beyond them in all (an edit written just before a kill, before
// its journal line). A partial record is always a failure; with --none-left (after a clean
// run) so is a temporary file. Prints the counts; exit 1 on a failure, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "save/save_data_manager.h"
#include "world/world_border.h"

namespace fs = std::filesystem;
using oak::ChunkSaveData;
using oak::Vec2i;

namespace {

std::map<Vec2i, std::vector<ChunkSaveData::C>> ReadJournal(const fs::path& journal, long& edits) {
  std::map<Vec2i, std::vector<ChunkSaveData::C>> byChunk;
  std::ifstream in(journal);
  long long x, y, z, b, frame;
  while (in >> x >> y >> z >> b >> frame) {
    const Vec2i chunk(oak::BlockToChunk(int32_t(x)), oak::BlockToChunk(int32_t(z)));
    byChunk[chunk].emplace_back(uint8_t(oak::BlockToCell(int32_t(x))), uint8_t(y),
                                uint8_t(oak::BlockToCell(int32_t(z))), uint8_t(b));
    ++edits;
  }
  return byChunk;
}

}  // namespace

int main(int argc, char** argv) {
  const bool noneLeft = argc == 5 && std::string_view(argv[4]) == "--none-left";
  if (argc != 4 && !noneLeft) {
    std::fprintf(stderr, "usage: change_log_check WORLD_FOLDER JOURNAL MAX_EXTRA [--none-left]\n");
    return 2;
  }
  const fs::path world(argv[1]);
  const long maxExtra = std::atol(argv[3]);
  oak::LogCapture log;  // the reader's warnings are counted, not printed
  long edits = 0, extra = 0, missing = 0, torn = 0, temporary = 0;
  try {
    const auto journal = ReadJournal(argv[2], edits);
    for (const auto& [chunk, expected] : journal) {
      ChunkSaveData stored(chunk);
      const fs::path file = world / oak::SaveDataManager::GetFileName(chunk);
      if (fs::exists(file)) oak::SaveDataManager::ReadChunk(file, stored);
      size_t next = 0;
      for (const ChunkSaveData::C& c : stored.changes) next += next < expected.size() && c == expected[next] ? 1 : 0;
      missing += long(expected.size() - next);
      extra += long(stored.changes.size()) - long(next);
      if (next < expected.size())
        std::fprintf(stderr, "%s lacks journalled edit %zu of %zu\n", file.c_str(), next + 1, expected.size());
    }
    for (const auto& entry : fs::directory_iterator(world)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos) ++temporary;
      else if (name.rfind("R.", 0) == 0 && entry.file_size() % 4 != 0) ++torn;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "change_log_check: %s\n", e.what());
    return 1;
  }
  std::printf(
      "%ld edits checked, %ld missing, %ld extra records, %ld files with a partial record, %ld temporary files\n",
      edits, missing, extra, torn, temporary);
  return missing == 0 && extra <= maxExtra && torn == 0 && (!noneLeft || temporary == 0) ? 0 : 1;
}

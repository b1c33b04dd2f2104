#pragma once
// Where chunk data keeps the player's changes. The save data manager is the real one; chunk
// data is handed a store by its owner instead of looking one up, so a world, a tool or a
// test reaches exactly the files it was given, and none when it was given none.

#include <string>

#include "platform/core/math.h"
#include "save/chunk_save_data.h"

namespace oak {

class ChunkChangeStore {
 public:
  virtual ~ChunkChangeStore() = default;

  // The chunk's changes in file order; an empty list when it has none. Throws when they
  // exist but cannot be read.
  virtual ChunkSaveData Load(Vec2i position) const = 0;
  // Writes the whole change list. Throws when it cannot.
  virtual void Save(const ChunkSaveData& saveData) const = 0;
  // Brings the file up to date right after one change was appended to the list. Throws
  // when it cannot; the list is never touched.
  virtual void WriteThrough(const ChunkSaveData& saveData) const = 0;
  // A write that failed (or was refused), for the player to be told.
  virtual void NoteWriteFailure(std::string what) const = 0;
};

}  // namespace oak

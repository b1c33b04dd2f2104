// Placeholder definitions so that dependants link; replaced by the real manager.
#include "save/save_data_manager.h"

namespace oak {

SaveDataManager* SaveDataManager::instance = nullptr;

ChunkSaveData SaveDataManager::Load(Vec2i position) const { return ChunkSaveData(position); }
void SaveDataManager::Save(const ChunkSaveData&) const {}

}  // namespace oak

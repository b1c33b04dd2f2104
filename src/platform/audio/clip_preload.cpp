#include "platform/audio/clip_preload.h"

#include <algorithm>
#include <set>

namespace oak::audio {

ClipPreload::ClipPreload(AudioDevice& device, JobSystem* jobs, const std::vector<std::filesystem::path>& folders)
    : device_(device) {
  // Inline, a job would only run when delivered: the device's own decoding does the same.
  if (!jobs || jobs->workerCount() == 0) return;
  std::set<std::filesystem::path> seen;  // a folder's listing may hold another's files
  for (const auto& folder : folders) {
    for (auto& file : device.FilesToDecode(folder)) {
      if (seen.insert(file.lexically_normal()).second) Start(*jobs, folder, std::move(file));
    }
  }
}

ClipPreload::ClipPreload(AudioDevice& device, JobSystem* jobs, const std::filesystem::path& folder,
                         std::vector<std::filesystem::path> files)
    : device_(device) {
  if (!jobs || jobs->workerCount() == 0) return;
  for (auto& file : files) Start(*jobs, folder, std::move(file));
}

void ClipPreload::Start(JobSystem& jobs, const std::filesystem::path& folder, std::filesystem::path file) {
  // Sound is what the player hears first, so it goes ahead of terrain made ahead of need.
  auto job = jobs.Submit([file](unsigned) { return TryDecodeClipFile(file); }, JobPriority::Urgent);
  pending_.push_back({folder, std::move(file), std::move(job)});
}

bool ClipPreload::ready() const {
  return std::all_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.job.ready(); });
}

void ClipPreload::Deliver(const std::filesystem::path& folder) {
  for (Pending& p : pending_) {
    if (p.folder != folder || !p.job.valid()) continue;
    device_.AddDecoded(p.file, p.job.Take());
  }
  std::erase_if(pending_, [](const Pending& p) { return !p.job.valid(); });
}

bool ClipPreload::DeliverOne(const std::filesystem::path& folder) {
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return p.folder == folder && p.job.valid(); });
  if (it == pending_.end()) return false;
  device_.AddDecoded(it->file, it->job.Take());
  pending_.erase(it);
  return true;
}

}  // namespace oak::audio

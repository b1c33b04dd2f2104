#pragma once
// Decodes the sound files of some folders on the worker threads while frames go on, and
// hands what they made to the device on the main thread, folder by folder, when asked.
// After Deliver(folder) the device's LoadClips(folder) decodes nothing, and gives the
// same clips, in the same order and with the same warnings, as if it had decoded them
// itself. Without workers nothing is started: LoadClips then decodes as it always did.

#include <filesystem>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/jobs.h"

namespace oak::audio {

class ClipPreload {
 public:
  // Starts one job per file under `folders` that `device` would still decode, each file
  // once; `jobs` may be null. Both must outlive the preload.
  ClipPreload(AudioDevice& device, JobSystem* jobs, const std::vector<std::filesystem::path>& folders);
  // Starts one job for each of `files`, which `device` would decode for LoadClips(folder).
  ClipPreload(AudioDevice& device, JobSystem* jobs, const std::filesystem::path& folder,
              std::vector<std::filesystem::path> files);
  ClipPreload(const ClipPreload&) = delete;
  ClipPreload& operator=(const ClipPreload&) = delete;

  // True once Deliver will not wait for a worker.
  bool ready() const;
  // Hands the device every decoded file that was found under `folder` (one of those given
  // at construction), in path order; waits for any still being decoded.
  void Deliver(const std::filesystem::path& folder);
  // Hands the device the first file of `folder` not delivered yet, waiting for it if it
  // is still being decoded; false once there is none.
  bool DeliverOne(const std::filesystem::path& folder);

 private:
  void Start(JobSystem& jobs, const std::filesystem::path& folder, std::filesystem::path file);

  struct Pending {
    std::filesystem::path folder;
    std::filesystem::path file;
    JobHandle<DecodedClip> job;
  };
  AudioDevice& device_;
  // Dropped with the preload: a job not yet started is cancelled, a running one waited for.
  std::vector<Pending> pending_;
};

}  // namespace oak::audio

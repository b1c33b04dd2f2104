/*
 * Floods outward from the starting sections over a flat grid, marking each section that a
 * connected path leading away from the eye enters inside the frustum. Reset sizes the grid and
 * clears the marks, so it comes before SetColumn, which fills in connections, and Walk, which
 * reads them. Walk leaves its marks in state_ for Reached to look up, and a second Walk without a
 * Reset adds to them.
 */
#include "platform/gfx/section_walk.h"

#include <algorithm>

namespace oak::gfx {

namespace {

constexpr uint8_t kReached = 1u << 6;
constexpr uint32_t kNoEntry = 6;

// The step of each face in (chunk x, section, chunk z).
// clang-format off
constexpr int kStep[kSectionFaceCount][3] = {
    {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// clang-format on

Aabb BoxOf(Vec2i chunk, int section) {
  const glm::vec3 origin(float(16 * chunk.x), float(kSectionHeight * section), float(16 * chunk.y));
  return {origin, origin + glm::vec3(16.0f, float(kSectionHeight), 16.0f)};
}

}  // namespace

void SectionWalk::Reset(Vec2i min, Vec2i size) {
  min_ = min;
  size_ = {std::max(size.x, 0), std::max(size.y, 0)};
  const size_t count = size_t(size_.x) * size_t(size_.y) * kSectionsPerColumn;
  connections_.assign(count, kAllFacesConnected);
  state_.assign(count, 0);
  reached_ = 0;
}

bool SectionWalk::Inside(Vec2i chunk, int section) const {
  return chunk.x >= min_.x && chunk.x < min_.x + size_.x && chunk.y >= min_.y && chunk.y < min_.y + size_.y &&
         section >= 0 && section < kSectionsPerColumn;
}

size_t SectionWalk::IndexOf(Vec2i chunk, int section) const {
  // A column's sections lie side by side, which lets SetColumn copy them in one run. With size_.y
  // 3, section 5 of the chunk 2 along x and 1 along z from min_ gets (2 * 3 + 1) * 16 + 5 = 117;
  // Walk undoes this with / and %.
  return (size_t(chunk.x - min_.x) * size_t(size_.y) + size_t(chunk.y - min_.y)) * kSectionsPerColumn + size_t(section);
}

void SectionWalk::SetColumn(Vec2i chunk, const SectionConnections& connections) {
  if (!Inside(chunk, 0)) return;
  std::copy(connections.begin(), connections.end(), connections_.begin() + ptrdiff_t(IndexOf(chunk, 0)));
}

bool SectionWalk::Reached(Vec2i chunk, int section) const {
  return Inside(chunk, section) && (state_[IndexOf(chunk, section)] & kReached) != 0;
}

void SectionWalk::Walk(const Frustum& frustum, glm::vec3 eye, std::span<const Section> start) {
  queue_.clear();
  for (const Section& s : start) {
    if (!Inside(s.chunk, s.section)) continue;
    const size_t index = IndexOf(s.chunk, s.section);
    if (state_[index] & kReached) continue;
    state_[index] |= kReached;
    ++reached_;
    queue_.push_back(uint32_t(index) * 8 + kNoEntry);
  }
  // Goes by index because push_back may move the queue's storage. The loop ends, as a section is
  // queued at most once per entry face and once as a start.
  for (size_t head = 0; head < queue_.size(); ++head) {
    const size_t index = queue_[head] / 8;
    const uint32_t entry = queue_[head] % 8;
    const uint16_t connections = connections_[index];
    const int section = int(index % kSectionsPerColumn);
    const size_t column = index / kSectionsPerColumn;
    const Vec2i chunk(min_.x + int(column / size_t(size_.y)), min_.y + int(column % size_t(size_.y)));
    const Aabb box = BoxOf(chunk, section);
    for (int f = 0; f < kSectionFaceCount; ++f) {
      // The test for the same face must come first, since FacePairBit needs two different faces.
      if (entry != kNoEntry && (int(entry) == f || !FacesConnect(connections, int(entry), f))) continue;
      // Only away from the eye: a ray leaves through a face's plane only if it started on
      // the section's side of it.
      const int axis = f / 2;
      if (f % 2 == 0 ? eye[axis] > box.max[axis] : eye[axis] < box.min[axis]) continue;
      const Vec2i nextChunk(chunk.x + kStep[f][0], chunk.y + kStep[f][2]);
      const int nextSection = section + kStep[f][1];
      if (!Inside(nextChunk, nextSection)) continue;
      const size_t next = IndexOf(nextChunk, nextSection);
      const uint8_t enteredBy = uint8_t(1u << OppositeFace(f));
      // Checked per entry face, not per section, since coming in through another face may open
      // other exits.
      if (state_[next] & enteredBy) continue;
      if (!frustum.Intersects(BoxOf(nextChunk, nextSection))) continue;
      if (!(state_[next] & kReached)) ++reached_;
      state_[next] |= enteredBy | kReached;
      queue_.push_back(uint32_t(next) * 8 + uint32_t(OppositeFace(f)));
    }
  }
}

}  // namespace oak::gfx

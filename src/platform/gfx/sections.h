#pragma once
// A chunk column seen as sixteen 16-high sections, for culling what lies behind solid
// ground. For each section the mesh builder records which of its six faces reach which
// others through see-through cells; the renderer walks those sets from the camera.
//
// Faces are numbered as the packed face directions: +x, -x, +y, -y, +z, -z. A set holds
// one bit per unordered pair of different faces, 15 in all.

#include <array>
#include <cstdint>

namespace oak::gfx {

constexpr int kSectionHeight = 16;
constexpr int kSectionsPerColumn = 256 / kSectionHeight;
constexpr int kSectionFaceCount = 6;

using SectionConnections = std::array<uint16_t, kSectionsPerColumn>;

// Every face pair joined: what a section of unknown contents counts as.
constexpr uint16_t kAllFacesConnected = 0x7FFF;

constexpr int OppositeFace(int face) { return face ^ 1; }

// The bit of the pair {a, b}, a != b, both in 0..5: pairs in the order (0,1), (0,2), ...
// (0,5), (1,2), ..., (4,5).
constexpr uint16_t FacePairBit(int a, int b) {
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  const int index = lo * (2 * kSectionFaceCount - lo - 1) / 2 + (hi - lo - 1);
  return uint16_t(1u << index);
}
static_assert(FacePairBit(4, 5) == 1u << 14 && FacePairBit(5, 4) == FacePairBit(4, 5));

constexpr bool FacesConnect(uint16_t connections, int a, int b) { return (connections & FacePairBit(a, b)) != 0; }

// Every pair of the faces in `faces` (bit f for face f).
constexpr uint16_t ConnectAll(uint8_t faces) {
  uint16_t out = 0;
  for (int a = 0; a < kSectionFaceCount; ++a)
    for (int b = a + 1; b < kSectionFaceCount; ++b)
      if ((faces >> a & 1) && (faces >> b & 1)) out |= FacePairBit(a, b);
  return out;
}
static_assert(ConnectAll(0x3F) == kAllFacesConnected);

}  // namespace oak::gfx

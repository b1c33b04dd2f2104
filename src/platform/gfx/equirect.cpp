/*
 * Turns directions into cube-face positions and resamples six square face pictures into one
 * longitude-latitude picture. A direction goes to the face of its largest axis, then is projected
 * onto that face's plane to give uv. The per-face fill walks the whole output but writes just the
 * pixels its face owns, so six calls on the same output, in any order, fill it.
 */
#include "platform/gfx/equirect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

namespace oak::gfx {

namespace {
CubeFaceBasis MakeBasis(glm::vec3 forward, glm::vec3 up) { return {forward, up, glm::cross(up, forward)}; }

const std::array<CubeFaceBasis, kCubeFaceCount> kFaces = {
    MakeBasis({1, 0, 0}, {0, 1, 0}),  MakeBasis({-1, 0, 0}, {0, 1, 0}), MakeBasis({0, 1, 0}, {0, 0, -1}),
    MakeBasis({0, -1, 0}, {0, 0, 1}), MakeBasis({0, 0, 1}, {0, 1, 0}),  MakeBasis({0, 0, -1}, {0, 1, 0}),
};

// Ties go to x before y before z, so a direction on a cube edge or corner still belongs to exactly
// one face.
CubeFace MajorFace(glm::vec3 d) {
  const glm::vec3 a = glm::abs(d);
  if (a.x >= a.y && a.x >= a.z) return d.x >= 0 ? CubeFace::PosX : CubeFace::NegX;
  if (a.y >= a.z) return d.y >= 0 ? CubeFace::PosY : CubeFace::NegY;
  return d.z >= 0 ? CubeFace::PosZ : CubeFace::NegZ;
}

glm::vec2 FaceUv(const CubeFaceBasis& b, glm::vec3 d) {
  // On the major face depth is the largest component, so x and y land in [-1, 1]. Direction (2, 1,
  // 0) on PosX gives x = 0, y = 0.5, hence uv (0.5, 0.25).
  const float depth = glm::dot(d, b.forward);
  const float x = glm::dot(d, b.right) / depth;
  const float y = glm::dot(d, b.up) / depth;
  return {0.5f * (x + 1.0f), 0.5f * (1.0f - y)};
}
}  // namespace

const CubeFaceBasis& FaceBasis(CubeFace face) { return kFaces[size_t(face)]; }

CubeSample CubeLookup(glm::vec3 direction) {
  const CubeFace face = MajorFace(direction);
  return {face, FaceUv(FaceBasis(face), direction)};
}

glm::vec3 EquirectDirection(int x, int y, int width, int height) {
  const double pi = std::numbers::pi;
  const double lon = ((x + 0.5) / width - 0.5) * 2.0 * pi;
  const double lat = (0.5 - (y + 0.5) / height) * pi;
  return {float(std::cos(lat) * std::sin(lon)), float(std::sin(lat)), float(std::cos(lat) * std::cos(lon))};
}

void AccumulateEquirectFace(CubeFace face, const Image& picture, Image& out) {
  const CubeFaceBasis& basis = FaceBasis(face);
  // Directions factor into a row part and a column part; both are tabled once per call.
  std::vector<float> sinLon(size_t(out.width)), cosLon(size_t(out.width));
  for (int x = 0; x < out.width; ++x) {
    // Any row would do, since dividing by the horizontal length cancels cos(lat); a middle row
    // keeps that length well away from zero.
    const glm::vec3 d = EquirectDirection(x, out.height / 2, out.width, out.height);
    const float len = std::hypot(d.x, d.z);
    sinLon[size_t(x)] = d.x / len;
    cosLon[size_t(x)] = d.z / len;
  }
  for (int y = 0; y < out.height; ++y) {
    const double lat = (0.5 - (y + 0.5) / out.height) * std::numbers::pi;
    const float cosLat = float(std::cos(lat)), sinLat = float(std::sin(lat));
    for (int x = 0; x < out.width; ++x) {
      const glm::vec3 d(cosLat * sinLon[size_t(x)], sinLat, cosLat * cosLon[size_t(x)]);
      if (MajorFace(d) != face) continue;
      const glm::vec2 uv = FaceUv(basis, d);
      // A uv of exactly 1 would index one past the edge: 512 in a 512-wide picture, clamped to
      // 511.
      const int px = std::clamp(int(uv.x * float(picture.width)), 0, picture.width - 1);
      const int py = std::clamp(int(uv.y * float(picture.height)), 0, picture.height - 1);
      std::copy_n(picture.at(px, py), 4, out.at(x, y));
    }
  }
}

}  // namespace oak::gfx

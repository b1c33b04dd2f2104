// region_check FILE.png RULE...: checks rectangles of a window screenshot.
//   bright=X,Y,W,H,LO,HI             LO to HI percent of the rectangle's pixels are near white
//   changed=OTHER.png,X,Y,W,H,LO,HI  LO to HI percent of the rectangle's pixels differ from OTHER
// Rectangles are in pixels, origin top-left, clipped to the picture. Exit code 0 when every
// rule holds, 1 otherwise, 2 for bad arguments.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/png.h"

namespace {

using oak::gfx::Image;

glm::ivec3 At(const Image& image, int x, int y) { return glm::ivec3(glm::vec3(image.Get(x, y))); }

// A pixel rectangle and the percentage range a count over it must fall in.
struct RegionRule {
  int x = 0, y = 0, w = 0, h = 0;
  double lo = 0, hi = 100;
};

RegionRule ParseRule(const std::string& text) {
  RegionRule r;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%lf,%lf", &r.x, &r.y, &r.w, &r.h, &r.lo, &r.hi) != 6 || r.w <= 0 ||
      r.h <= 0 || r.lo > r.hi)
    throw std::invalid_argument("bad rectangle rule " + text);
  return r;
}

// Percentage of the rule's rectangle (clipped to the picture) whose pixels pass `test`.
template <typename Test>
double PercentOf(const Image& image, const RegionRule& r, Test test) {
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(image.width, r.x + r.w), y1 = std::min(image.height, r.y + r.h);
  if (x0 >= x1 || y0 >= y1) throw std::invalid_argument("rectangle lies outside the picture");
  long hits = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) hits += test(x, y) ? 1 : 0;
  return 100.0 * double(hits) / double(long(x1 - x0) * (y1 - y0));
}

bool InRange(const char* name, const std::string& rule, const RegionRule& r, double percent) {
  if (percent >= r.lo && percent <= r.hi) return true;
  std::fprintf(stderr, "%s=%s: %.2f %% of the rectangle\n", name, rule.c_str(), percent);
  return false;
}

bool Bright(const Image& image, const std::string& rule) {
  const RegionRule r = ParseRule(rule);
  const double percent = PercentOf(image, r, [&](int x, int y) {
    const glm::ivec3 c = At(image, x, y);
    return c.r >= 200 && c.g >= 200 && c.b >= 200;
  });
  return InRange("bright", rule, r, percent);
}

bool Changed(const Image& image, const std::string& rule) {
  const size_t comma = rule.find(',');
  if (comma == std::string::npos) throw std::invalid_argument("bad changed rule " + rule);
  const Image other = oak::gfx::ReadPng(rule.substr(0, comma));
  if (other.width != image.width || other.height != image.height)
    throw std::invalid_argument("changed: the pictures differ in size");
  const RegionRule r = ParseRule(rule.substr(comma + 1));
  // Small differences are the rasteriser's, not a change of what is shown.
  const double percent = PercentOf(image, r, [&](int x, int y) {
    const glm::ivec3 d = glm::abs(At(image, x, y) - At(other, x, y));
    return std::max({d.r, d.g, d.b}) > 16;
  });
  return InRange("changed", rule, r, percent);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: region_check FILE.png bright=X,Y,W,H,LO,HI|changed=OTHER.png,X,Y,W,H,LO,HI...\n");
    return 2;
  }
  try {
    const Image image = oak::gfx::ReadPng(argv[1]);
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
      const std::string check = argv[i];
      if (check.rfind("bright=", 0) == 0) ok &= Bright(image, check.substr(7));
      else if (check.rfind("changed=", 0) == 0) ok &= Changed(image, check.substr(8));
      else throw std::invalid_argument("unknown rule " + check);
    }
    return ok ? 0 : 1;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "region_check: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "region_check: %s\n", e.what());
    return 1;
  }
}

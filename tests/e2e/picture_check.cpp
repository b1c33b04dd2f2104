// picture_check FILE CHECK...: looks at a screenshot of the game and says what is wrong.
//   sky-top    the top rows hold sky colours (all but a twentieth), graded between "_SkyColorTop" and
//              "_SkyColorHorizon" (camera looking roughly level)
//   not-flat   the picture is not one colour
//   lit-lower  a tenth or more of the lower half is lit, non-sky surface
//   size=WxH   the picture has this size
//   bright=X,Y,W,H,LO,HI             LO to HI percent of a pixel rectangle (origin top-left,
//                                    clipped to the picture) is near white
//   changed=OTHER.png,X,Y,W,H,LO,HI  LO to HI percent of that rectangle differs from OTHER
//   not-sky=X0,Y0,X1,Y1
//              most of this box (fractions of the width and height, above the horizon)
//              is not sky: something the UI draws covers it
//   same=FILE,N
//              the picture is FILE's drawn by another path of the same renderer: every
//              channel within 1 but on at most N pixels, and no 8x8 block by over 16 on average
//   matches=FILE
//              the picture is FILE's within rasteriser noise: no more than 1 in 1000
//              pixels differ by over 32 in a channel, and no 8x8 block by over 48 on
//              average
// Exit code 0 when every check passes, 1 otherwise, 2 for bad arguments.
#include <algorithm>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/png.h"

namespace {

using oak::gfx::Image;

const glm::ivec3 kTop{196, 202, 207};     // "_SkyColorTop" in bytes
const glm::ivec3 kHorizon{93, 164, 255};  // "_SkyColorHorizon"
const glm::ivec3 kBottom{42, 55, 67};     // "_SkyColorBottom"
constexpr int kSlack = 8;

glm::ivec3 At(const Image& image, int x, int y) { return glm::ivec3(glm::vec3(image.Get(x, y))); }

bool Between(glm::ivec3 c, glm::ivec3 a, glm::ivec3 b) {
  const glm::ivec3 lo = glm::min(a, b) - kSlack, hi = glm::max(a, b) + kSlack;
  return glm::all(glm::greaterThanEqual(c, lo)) && glm::all(glm::lessThanEqual(c, hi));
}

// Above the horizon the sky runs from the horizon colour to the top colour.
bool IsUpperSky(glm::ivec3 c) { return Between(c, kTop, kHorizon); }
// Anywhere: below the horizon it runs on towards the bottom colour.
bool IsSky(glm::ivec3 c) { return IsUpperSky(c) || Between(c, kHorizon, kBottom); }

bool SkyTop(const Image& image) {
  // The on-screen controls (the pause button) may cover a corner of the top band, so a
  // few samples there may be something else; most of the band must be sky.
  const int rows = std::max(1, image.height / 20);
  int samples = 0, other = 0;
  glm::ivec3 firstOther{0};
  int firstX = 0, firstY = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < image.width; x += std::max(1, image.width / 64), ++samples)
      if (!IsUpperSky(At(image, x, y)) && other++ == 0) firstOther = At(image, x, y), firstX = x, firstY = y;
  if (other * 20 > samples) {
    std::fprintf(stderr, "sky-top: %d of %d samples are not sky, e.g. pixel %d,%d is %d %d %d\n", other, samples,
                 firstX, firstY, firstOther.r, firstOther.g, firstOther.b);
    return false;
  }
  // The gradient is there: the top row is paler (closer to the top colour) than lower rows.
  const int x = image.width / 2;
  if (At(image, x, 0).r <= At(image, x, image.height / 2).r) {
    std::fprintf(stderr, "sky-top: no gradient from the top colour towards the horizon\n");
    return false;
  }
  return true;
}

bool NotFlat(const Image& image) {
  for (size_t i = 4; i < image.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (image.pixels[i + size_t(c)] != image.pixels[size_t(c)]) return true;
  std::fprintf(stderr, "not-flat: the whole picture is one colour\n");
  return false;
}

bool LitLower(const Image& image) {
  long lit = 0, total = 0;
  for (int y = image.height / 2; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2, ++total) {
      const glm::ivec3 c = At(image, x, y);
      if (!IsSky(c) && c.r + c.g + c.b > 120) ++lit;
    }
  if (lit * 10 >= total) return true;
  std::fprintf(stderr, "lit-lower: only %ld of %ld samples of the lower half are lit surface\n", lit, total);
  return false;
}

bool Size(const Image& image, const std::string& layout) {
  int w = 0, h = 0;
  if (std::sscanf(layout.c_str(), "%dx%d", &w, &h) != 2) throw std::invalid_argument("bad size " + layout);
  if (image.width == w && image.height == h) return true;
  std::fprintf(stderr, "size: picture is %dx%d, expected %s\n", image.width, image.height, layout.c_str());
  return false;
}

bool NotSky(const Image& image, const std::string& box) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (std::sscanf(box.c_str(), "%f,%f,%f,%f", &x0, &y0, &x1, &y1) != 4 || !(x0 < x1 && y0 < y1) || x0 < 0 || y0 < 0 ||
      x1 > 1 || y1 > 1)
    throw std::invalid_argument("bad box " + box);
  long sky = 0, total = 0;
  for (int y = int(y0 * float(image.height)); y < int(y1 * float(image.height)); ++y)
    for (int x = int(x0 * float(image.width)); x < int(x1 * float(image.width)); ++x, ++total)
      sky += IsUpperSky(At(image, x, y)) ? 1 : 0;
  if (total > 0 && sky * 2 < total) return true;
  std::fprintf(stderr, "not-sky: %ld of %ld pixels in %s are sky\n", sky, total, box.c_str());
  return false;
}

int ChannelDifference(const Image& a, const Image& b, int x, int y) {
  const glm::ivec3 d = glm::abs(At(a, x, y) - At(b, x, y));
  return std::max({d.r, d.g, d.b});
}

// Pixel differences between two pictures of one size: how many pixels differ by over 0, 1
// and 32 in their largest channel, and the 8x8 block with the largest mean difference.
struct Difference {
  static constexpr int kBlock = 8;
  long overZero = 0, overOne = 0, over32 = 0;
  int worstMean = 0, worstX = 0, worstY = 0;
};

Difference Compare(const Image& image, const Image& other) {
  constexpr int kBlock = Difference::kBlock;
  Difference result;
  int worstBlock = 0;
  for (int by = 0; by + kBlock <= image.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= image.width; bx += kBlock) {
      int sum = 0;
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x) {
          const int d = ChannelDifference(image, other, x, y);
          sum += d;
          result.overZero += d > 0 ? 1 : 0;
          result.overOne += d > 1 ? 1 : 0;
          result.over32 += d > 32 ? 1 : 0;
        }
      if (sum > worstBlock) worstBlock = sum, result.worstX = bx, result.worstY = by;
    }
  result.worstMean = worstBlock / (kBlock * kBlock);
  return result;
}

// Two renderers draw the same frame with small differences along edges and in the
// filtered textures; a missing or misplaced element shows as a dense block of
// differences, which the per-block average catches even when it is small.
bool Matches(const Image& image, const std::string& file) {
  const Image other = oak::gfx::ReadPng(file);
  if (other.width != image.width || other.height != image.height) {
    std::fprintf(stderr, "matches: picture is %dx%d, %s is %dx%d\n", image.width, image.height, file.c_str(),
                 other.width, other.height);
    return false;
  }
  const Difference d = Compare(image, other);
  const long pixels = long(image.width) * image.height;
  std::fprintf(stderr, "matches: %ld of %ld pixels differ by over 32; worst 8x8 block at %d,%d differs by %d\n",
               d.over32, pixels, d.worstX, d.worstY, d.worstMean);
  return d.over32 * 1000 <= pixels && d.worstMean <= 48;
}

// Pixels where two faces meet at exactly the same depth show whichever face was drawn
// first, so a change of draw order moves single pixels along such edges; anything else
// drawn differently shows as a dense block.
bool Same(const Image& image, const std::string& rule) {
  const size_t comma = rule.find(',');
  long maxPixels = 0;
  if (comma == std::string::npos || std::sscanf(rule.c_str() + comma + 1, "%ld", &maxPixels) != 1)
    throw std::invalid_argument("bad same rule " + rule);
  const Image other = oak::gfx::ReadPng(rule.substr(0, comma));
  if (other.width != image.width || other.height != image.height)
    throw std::invalid_argument("same: the pictures differ in size");
  constexpr int kMaxBlockMean = 16;
  const Difference d = Compare(image, other);
  std::fprintf(stderr, "same: %ld pixels differ, %ld by more than 1; worst 8x8 block at %d,%d differs by %d\n",
               d.overZero, d.overOne, d.worstX, d.worstY, d.worstMean);
  return d.overOne <= maxPixels && d.worstMean <= kMaxBlockMean;
}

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
    std::fprintf(
        stderr,
        "usage: picture_check FILE.png sky-top|not-flat|lit-lower|size=WxH|not-sky=X0,Y0,X1,Y1|matches=FILE|same=FILE,N|bright=...|changed=...\n");
    return 2;
  }
  try {
    const Image image = oak::gfx::ReadPng(argv[1]);
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
      const std::string check = argv[i];
      if (check == "sky-top") ok &= SkyTop(image);
      else if (check == "not-flat") ok &= NotFlat(image);
      else if (check == "lit-lower") ok &= LitLower(image);
      else if (check.rfind("size=", 0) == 0) ok &= Size(image, check.substr(5));
      else if (check.rfind("bright=", 0) == 0) ok &= Bright(image, check.substr(7));
      else if (check.rfind("changed=", 0) == 0) ok &= Changed(image, check.substr(8));
      else if (check.rfind("not-sky=", 0) == 0) ok &= NotSky(image, check.substr(8));
      else if (check.rfind("same=", 0) == 0) ok &= Same(image, check.substr(5));
      else if (check.rfind("matches=", 0) == 0) ok &= Matches(image, check.substr(8));
      else throw std::invalid_argument("unknown check " + check);
    }
    return ok ? 0 : 1;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "picture_check: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picture_check: %s\n", e.what());
    return 1;
  }
}

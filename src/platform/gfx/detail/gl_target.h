#pragma once
// An offscreen colour (RGBA8) and depth target, resized on demand and read back.

#include <epoxy/gl.h>

#include "platform/gfx/image.h"

namespace oak::gfx {

class GlTarget {
 public:
  GlTarget() = default;
  ~GlTarget() { Release(); }
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;

  // Makes the target width x height and binds it for drawing; throws std::runtime_error
  // when the driver cannot make a complete framebuffer of that size.
  void Bind(int width, int height);
  // Reads the bound target into `out` with rows from the top.
  void ReadBack(Image& out) const;
  void Release();

 private:
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace oak::gfx

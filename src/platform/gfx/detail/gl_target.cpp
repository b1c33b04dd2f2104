/*
 * Keeps one framebuffer with a colour texture and a depth renderbuffer for drawing outside the
 * window. Bind comes first and rebuilds the attachments only when the size changes; ReadBack then
 * copies the pixels out, and Release returns the object to its empty state, from which Bind can
 * start again.
 */
#include "platform/gfx/detail/gl_target.h"

#include <stdexcept>

#include <fmt/format.h>

namespace oak::gfx {

void GlTarget::Bind(int width, int height) {
  if (framebuffer_ == 0 || width != width_ || height != height_) {
    Release();
    width_ = width, height_ = height;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Release also zeroes the handles and size, so a later Bind builds anew instead of reusing
      // the incomplete framebuffer.
      Release();
      throw std::runtime_error(fmt::format("Cannot make a {} x {} offscreen target", width, height));
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void GlTarget::ReadBack(Image& out) const {
  // An image that already has the right size keeps its storage, which saves an allocation when
  // frames are read repeatedly.
  if (out.width != width_ || out.height != height_) out = Image(width_, height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // GL returns the bottom row first.
  FlipRows(out);
}

// Does nothing when already empty, so the destructor may follow an explicit call.
void GlTarget::Release() {
  if (framebuffer_ == 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &color_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

}  // namespace oak::gfx

#pragma once
// Texts whose lines must never break at a space (a name, a registration number): every
// ordinary space (U+0020) becomes a no-break space (U+00A0), which the text layout does not
// wrap at.

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"

namespace oak {

// The text with every U+0020 replaced by U+00A0 (two bytes in UTF-8).
std::string ToNonBreakingSpaces(std::string_view text);

// Owns one text of a screen. Every change of the text is a rebuild of its geometry, and on
// each rebuild the spaces are replaced, so the text drawn never holds an ordinary space.
class NonBreakingSpaceText : public Behaviour {
 public:
  explicit NonBreakingSpaceText(std::string text = {}) { SetText(std::move(text)); }

  void SetText(std::string text);
  const std::string& text() const { return text_; }

 private:
  void OnRebuild();

  std::string text_;
};

}  // namespace oak

/*
 * Swaps ordinary spaces for no-break ones whenever the held text is set.
 */
#include "screens/non_breaking_space_text.h"

namespace oak {

std::string ToNonBreakingSpaces(std::string_view text) {
  std::string out;
  // Only a first guess: each replaced space makes the result one byte longer.
  out.reserve(text.size());
  for (const char c : text) {
    if (c == ' ') out += "\xC2\xA0";
    else out += c;
  }
  return out;
}

void NonBreakingSpaceText::SetText(std::string text) {
  text_ = std::move(text);
  OnRebuild();
}

void NonBreakingSpaceText::OnRebuild() {
  if (text_.find(' ') != std::string::npos) text_ = ToNonBreakingSpaces(text_);
}

}  // namespace oak

#include "platform/core/input_frames.h"

#include <algorithm>
#include <array>

namespace oak {
namespace {

// What one key, button or pointer did in the frame being filled.
struct Seen {
  InputTransition::Kind kind;
  int64_t code;
  bool pressed;
};

// A frame holds few distinct transitions before it closes; past this many it closes early.
constexpr size_t kMaxSeen = 32;

}  // namespace

size_t EventsForOneFrame(std::span<const InputTransition> events) {
  std::array<Seen, kMaxSeen> seen{};
  size_t seenCount = 0;
  bool keyPressed = false;
  const auto find = [&](InputTransition::Kind kind, int64_t code) -> Seen* {
    for (size_t i = 0; i < seenCount; ++i)
      if (seen[i].kind == kind && seen[i].code == code) return &seen[i];
    return nullptr;
  };
  size_t taken = 0;
  for (const InputTransition& e : events) {
    using Kind = InputTransition::Kind;
    if (e.kind == Kind::Passive) {
      ++taken;
      continue;
    }
    if (e.kind == Kind::PointerMotion) {
      const Seen* s = find(Kind::Button, e.code);
      if (s && s->pressed) break;  // the press lands where it was made
      ++taken;
      continue;
    }
    // Each key or button changes once per frame: the frame must see it down before it
    // can see it up again (and up before down), or the press would not count.
    if (find(e.kind, e.code)) break;
    if (e.kind == Kind::Key && e.down && keyPressed) break;
    if (seenCount == kMaxSeen) break;
    seen[seenCount++] = Seen{e.kind, e.code, e.down};
    keyPressed = keyPressed || (e.kind == Kind::Key && e.down);
    ++taken;
  }
  // The first event always fits: a frame never stays empty while events wait.
  return std::max(taken, std::min<size_t>(1, events.size()));
}

}  // namespace oak

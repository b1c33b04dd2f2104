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
  bool released;
};

// A frame holds few distinct transitions before it closes; past this many it closes early.
constexpr size_t kMaxSeen = 32;

}  // namespace

size_t EventsForOneFrame(std::span<const InputTransition> events) {
  std::array<Seen, kMaxSeen> seen{};
  size_t seenCount = 0;
  bool keyPressed = false;
  bool pointerPressed = false;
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
    Seen* s = find(e.kind, e.code);
    if (s) {
      // A key changes once per frame: the interface reads keys as held or not, so it must
      // see a key up before a second press counts. A button or finger may be pressed and
      // lifted in one frame (the controls see both edges, and a tap stays quick for timed
      // double taps), but a second press waits.
      if (e.kind == Kind::Key || e.down || s->released) break;
      s->released = true;
      ++taken;
      continue;
    }
    // A press may move the keyboard focus (a click into another text field), and the
    // interface moves it while it lays the frame out: keys typed after the click must come
    // a frame later to reach the field the click chose, and keys typed before it the field
    // that had the focus.
    if (e.kind == Kind::Key && e.down && (keyPressed || pointerPressed)) break;
    if (e.kind == Kind::Button && e.down && keyPressed) break;
    if (seenCount == kMaxSeen) break;
    seen[seenCount++] = Seen{e.kind, e.code, e.down, !e.down};
    keyPressed = keyPressed || (e.kind == Kind::Key && e.down);
    pointerPressed = pointerPressed || (e.kind == Kind::Button && e.down);
    ++taken;
  }
  // The first event always fits: a frame never stays empty while events wait.
  return std::max(taken, std::min<size_t>(1, events.size()));
}

}  // namespace oak

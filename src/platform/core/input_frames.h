#pragma once
// Deals input events out to frames so that none is lost. Keys, buttons and the interface
// read input once a frame as "down or up" plus this frame's edges, so a key pressed twice
// between two frames, or a chord typed within one, would reach them as one press or none.
// The window layer keeps its events in arrival order and hands each frame only the run
// from the front that one frame can show faithfully; the rest waits, still in order, for
// the frames after. Nothing is dropped: a slow frame only spreads a burst over more frames.

#include <cstddef>
#include <cstdint>
#include <span>

namespace oak {

struct InputTransition {
  enum class Kind : uint8_t {
    Key,            // code: the key's scancode
    Button,         // code: the pointer that presses (the mouse pointer id, a finger's id) or another button's
    PointerMotion,  // code: the pointer that moves
    Passive,        // text, the wheel, relative motion, window events: they fit any frame
  };
  Kind kind = Kind::Passive;
  int64_t code = 0;
  bool down = false;
};

// How many events from the front of `events` the coming frame takes (at least one unless
// `events` is empty). Within one frame:
// - each key changes once at most: a tap is down in one frame and up in the next, so a
//   second press always finds the key up and counts;
// - a button or finger goes down once and up once at most, down first (a tap fits one
//   frame; a second press waits);
// - one key goes down at most, so a chord keeps its modifier held in the frame of the key it
//   modifies, and typed text follows its own key press;
// - a key press and a button or finger press never share a frame: a click may move the
//   focus, so what is typed after it reaches the field it chose, and what was typed before
//   it the field that had the focus;
// - a pointer that was pressed this frame does not move until the next one, so the press
//   lands where it was made, not where the pointer went after it.
size_t EventsForOneFrame(std::span<const InputTransition> events);

}  // namespace oak

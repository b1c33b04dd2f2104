// How a burst of input events that arrived within one slow frame is dealt out to frames.
#include "platform/core/input_frames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

using Kind = InputTransition::Kind;

// Scancode-like key codes and pointer ids for readable cases.
constexpr int64_t kBackspace = 42, kCtrl = 224, kA = 4, kW = 26, kMouse = -1, kFinger = 7;

InputTransition Down(int64_t key) { return {Kind::Key, key, true}; }
InputTransition Up(int64_t key) { return {Kind::Key, key, false}; }
InputTransition Press(int64_t pointer) { return {Kind::Button, pointer, true}; }
InputTransition Lift(int64_t pointer) { return {Kind::Button, pointer, false}; }
InputTransition Move(int64_t pointer) { return {Kind::PointerMotion, pointer, false}; }
InputTransition Text() { return {}; }

// The frames the events fill, as the window would feed them: the sizes of the runs.
std::vector<size_t> Frames(std::vector<InputTransition> events) {
  std::vector<size_t> frames;
  std::span<const InputTransition> rest(events);
  while (!rest.empty()) {
    const size_t n = EventsForOneFrame(rest);
    frames.push_back(n);
    rest = rest.subspan(n);
  }
  return frames;
}

TEST(InputFrames, BurstsSpreadOverFramesInOrderWithoutLoss) {
  struct Case {
    const char* name;
    std::vector<InputTransition> events;
    std::vector<size_t> frames;
  };
  const std::vector<InputTransition> backspaces = {Down(kBackspace), Up(kBackspace),   Down(kBackspace),
                                                   Up(kBackspace),   Down(kBackspace), Up(kBackspace)};
  const Case cases[] = {
      {"nothing", {}, {}},
      {"a tap is down in one frame and up in the next", {Down(kA), Text(), Up(kA)}, {2, 1}},
      {"each quick backspace shows down and up", backspaces, {1, 1, 1, 1, 1, 1}},
      // Control is still down in the frame A goes down.
      {"a quick chord keeps its modifier", {Down(kCtrl), Down(kA), Up(kA), Up(kCtrl)}, {1, 1, 2}},
      {"typing: one key and its text per frame", {Down(kA), Text(), Up(kA), Down(kW), Text(), Up(kW)}, {2, 3, 1}},
      {"releases before a press share its frame", {Up(kW), Up(kCtrl), Down(kA)}, {3}},
      {"a release then a press of one key", {Up(kA), Down(kA)}, {1, 1}},
      {"a click fits one frame", {Move(kMouse), Press(kMouse), Lift(kMouse)}, {3}},
      {"a double click takes two", {Press(kMouse), Lift(kMouse), Press(kMouse), Lift(kMouse)}, {2, 2}},
      // The drag starts where the pointer went down, then moves.
      {"a press lands before the pointer moves on", {Press(kMouse), Move(kMouse), Move(kMouse), Lift(kMouse)}, {1, 3}},
      {"two fingers at once", {Press(kFinger), Press(kFinger + 1), Move(kFinger + 1)}, {2, 1}},
      {"a lift before a press of one finger", {Lift(kFinger), Press(kFinger)}, {1, 1}},
      // The click moves the focus to another field: the typing after it goes there.
      {"a click into a field, then typing",
       {Move(kMouse), Press(kMouse), Lift(kMouse), Down(kA), Text(), Up(kA)},
       {3, 2, 1}},
      {"typing, then a click elsewhere", {Down(kA), Text(), Press(kMouse), Lift(kMouse)}, {2, 2}},
      {"a key released in the frame of a click", {Up(kA), Press(kMouse), Lift(kMouse), Up(kW)}, {4}},
      {"passive events never wait", {Text(), Text(), Down(kA), Text(), Text()}, {5}},
  };
  for (const Case& c : cases) EXPECT_EQ(Frames(c.events), c.frames) << c.name;
}

TEST(InputFrames, AFrameAlwaysTakesTheFirstEvent) {
  // Even a stream no frame could show whole moves on by one event a frame.
  std::vector<InputTransition> releases(3, Up(kA));
  EXPECT_EQ(Frames(releases), (std::vector<size_t>{1, 1, 1}));
}

}  // namespace
}  // namespace oak

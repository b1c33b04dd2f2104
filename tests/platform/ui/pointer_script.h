#pragma once
// Scripted pointers for UI tests, with the frame semantics of oak::Input: a press or
// release shows for one frame, and a finger released in one frame is gone in the next
// (the mouse stays, hovering).

#include <algorithm>
#include <span>
#include <vector>

#include "platform/core/input.h"

namespace oak::ui::testing {

class PointerScript {
 public:
  static constexpr int64_t kMouse = Input::kMousePointerId;

  void NextFrame() {
    std::erase_if(pointers_, [](const Pointer& p) { return p.releasedThisFrame && p.id != kMouse; });
    for (Pointer& p : pointers_) p.pressedThisFrame = p.releasedThisFrame = false;
  }
  void Down(int64_t id, glm::vec2 at) {
    Pointer& p = Get(id);
    p.position = at;
    p.down = p.pressedThisFrame = true;
  }
  void Move(int64_t id, glm::vec2 to) { Get(id).position = to; }
  void Up(int64_t id) {
    Pointer& p = Get(id);
    p.down = false;
    p.releasedThisFrame = true;
  }
  void Tap(int64_t id, glm::vec2 at) {
    Down(id, at);
    Up(id);
  }
  void Remove(int64_t id) {
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
  }
  std::span<const Pointer> pointers() const { return pointers_; }

 private:
  Pointer& Get(int64_t id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    if (it != pointers_.end()) return *it;
    Pointer p;
    p.id = id;
    return pointers_.emplace_back(p);
  }
  std::vector<Pointer> pointers_;
};

}  // namespace oak::ui::testing

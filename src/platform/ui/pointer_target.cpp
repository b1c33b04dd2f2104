#include "platform/ui/pointer_target.h"

#include <algorithm>

namespace oak::ui {

namespace {

const Pointer* Find(std::span<const Pointer> pointers, int64_t id) {
  auto it = std::find_if(pointers.begin(), pointers.end(), [id](const Pointer& p) { return p.id == id; });
  return it == pointers.end() ? nullptr : &*it;
}

// A finger exists only while it touches; the mouse also counts while it hovers.
bool IsActive(const Pointer& p) { return p.down || p.pressedThisFrame || p.id == Input::kMousePointerId; }

}  // namespace

bool PointerClaims::Claimed(int64_t id) const {
  return std::find(ids_.begin(), ids_.begin() + count_, id) != ids_.begin() + count_;
}

void PointerClaims::Claim(int64_t id) {
  if (count_ < kMax && !Claimed(id)) ids_[count_++] = id;
}

bool PointerTarget::OverSet::Has(int64_t id) const {
  return std::find(ids.begin(), ids.begin() + count, id) != ids.begin() + count;
}

void PointerTarget::OverSet::Add(int64_t id) {
  if (count < kMax && !Has(id)) ids[count++] = id;
}

PointerEvents PointerTarget::Update(std::span<const Pointer> pointers, const ScreenRect& rect, PointerClaims& claims) {
  PointerEvents events;
  bool heldBefore = holder_.has_value;
  int64_t focusId = holder_.id;
  UpdateHolder(pointers, rect, claims, events);
  // While a pointer holds the rectangle (or has just let go of it) only that pointer
  // enters and leaves it, so a second finger sliding across cannot end a hold.
  bool focusOnly = heldBefore || events.pressed;
  if (events.pressed) focusId = events.pointerId;
  UpdateOver(pointers, rect, focusId, focusOnly, events);
  events.held = holder_.has_value;
  return events;
}

void PointerTarget::UpdateHolder(std::span<const Pointer> pointers, const ScreenRect& rect, PointerClaims& claims,
                                 PointerEvents& events) {
  if (holder_.has_value) {
    const Pointer* p = Find(pointers, holder_.id);
    events.pointerId = holder_.id;
    if (p) events.position = p->position;
    if (!p || !p->down) {
      events.released = true;
      events.releasedInside = p && rect.Contains(p->position);
      holder_ = {};
    }
    return;
  }
  for (const Pointer& p : pointers) {
    if (!p.pressedThisFrame || !rect.Contains(p.position) || claims.Claimed(p.id)) continue;
    claims.Claim(p.id);
    events.pressed = true;
    events.pointerId = p.id;
    events.position = p.position;
    if (p.down) {
      holder_ = {true, p.id};
    } else {
      // Pressed and released within one frame: a whole tap.
      events.released = true;
      events.releasedInside = true;
    }
    return;
  }
}

void PointerTarget::UpdateOver(std::span<const Pointer> pointers, const ScreenRect& rect, int64_t focusId,
                               bool focusOnly, PointerEvents& events) {
  OverSet now;
  for (const Pointer& p : pointers) {
    if (IsActive(p) && rect.Contains(p.position)) now.Add(p.id);
  }
  for (size_t i = 0; i < now.count; ++i) {
    int64_t id = now.ids[i];
    if (!over_.Has(id) && (!focusOnly || id == focusId)) events.entered = true;
  }
  for (size_t i = 0; i < over_.count; ++i) {
    int64_t id = over_.ids[i];
    if (now.Has(id) || (focusOnly && id != focusId)) continue;
    // A finger lifted off is a release, not a departure.
    const Pointer* p = Find(pointers, id);
    if (p && IsActive(*p) && !p->releasedThisFrame) events.left = true;
  }
  over_ = now;
  events.hovered = now.count > 0;
}

void PointerTarget::Reset() {
  holder_ = {};
  over_ = {};
}

}  // namespace oak::ui

/*
 * Keeps nine block slots and one selected index, and draws them with their atlas images.
 * Initialize has to run before any slot can show, as it builds the slot components and fetches the
 * atlas. UpdateHotbar then applies the wheel and digit keys before it draws; a tap found while
 * drawing comes back through BlocksUi to the instance in `init`. These selection changes end in
 * Rebuild, which derives the images and the marker position from `elements` and
 * `currentHighlighted`.
 */
#include "player/hotbar.h"

#include <stdexcept>
#include <string>

#include "blocks/texture_mapper.h"
#include "core/game_manager.h"
#include "core/ui.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_layer.h"

namespace oak {

namespace {

// One atlas cell is 16 texels of a 128-texel atlas (1 / 128 = 0.0078125).
constexpr float kTexel = 0.0078125f;
constexpr float kCell = 0.125f;

constexpr Key kDigitKeys[Hotbar::kSlots] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                                            Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};

glm::vec4 ToColour(Rgba8 c) { return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f; }

}  // namespace

Hotbar* Hotbar::init = nullptr;

Hotbar::~Hotbar() {
  // Another instance may have taken over `init` in its Awake, so only the current holder clears
  // it.
  if (init == this) init = nullptr;
}

void Hotbar::Awake() { init = this; }

void Hotbar::OnDestroy() {
  if (init == this) init = nullptr;
}

void Hotbar::Initialize() {
  blocksUi.clear();
  for (int i = 0; i < kSlots; ++i) {
    SlotGraphic copy = elementTemplate;
    // Slot 0 lands at -80, slot 4 at 0 and slot 8 at 80. highlightPositions lists the same values
    // separately, so a new spacing has to be made in both.
    copy.anchoredPosition = {float(-80 + 20 * i), elementTemplate.anchoredPosition.y};
    elementGraphics[size_t(i)] = copy;
    BlocksUi& slot = blocksUi.emplace_back();
    slot.i = i;
  }
  elementTemplate.visible = false;
  auto* renderer = engine().devices().renderer;
  if (renderer && GameManager::instance) atlas_ = renderer->NativeTextureHandle(GameManager::instance->textures);
  Rebuild();
}

void Hotbar::UpdateHotbar() {
  // Held input stops wheel and key selection while drawing goes on below; BlocksUi makes the same
  // check for taps.
  if (!UI::WorldInputHeld()) {
    SelectByWheel();
    SelectByDigitKeys();
  }
  if (auto* layer = engine().devices().ui; layer && layer->inFrame()) Draw(*layer);
}

void Hotbar::SelectByWheel() {
  const float wheel = engine().input().MouseWheel();
  if (wheel == 0) return;
  // Scrolling up (positive) moves the selection to the left.
  currentHighlighted -= wheel > 0 ? 1 : -1;
  // The wheel moves one slot whatever its amount, so one correction is enough: scrolling up from
  // slot 0 gives -1, which wraps to 8.
  if (currentHighlighted < 0) currentHighlighted = kSlots - 1;
  if (currentHighlighted >= kSlots) currentHighlighted = 0;
  Rebuild();
}

void Hotbar::SelectByDigitKeys() {
  const Input& input = engine().input();
  for (int i = 0; i < kSlots; ++i) {
    if (input.GetKeyDown(kDigitKeys[i])) {
      HotBarButtons(i);
      return;
    }
  }
}

void Hotbar::HotBarButtons(int32_t i) {
  if (i < 0 || i >= kSlots) {
    Log::Warningf("Hotbar slot {} does not exist; the slots are 0 to {}", i, kSlots - 1);
    return;
  }
  currentHighlighted = i;
  Rebuild();
}

BlockId Hotbar::GetCurrentHighlighted() const {
  // The mask turns the empty value -1 into 255 and passes 0 to 255 unchanged. The index is not
  // checked here, so `currentHighlighted` must already lie in 0 to 8.
  return static_cast<BlockId>(elements[size_t(currentHighlighted)] & 0xFF);
}

void Hotbar::Rebuild() {
  // Changes are made on a copy and stored after the loop, so a throw halfway leaves the shown
  // images and the marker as they were.
  std::array<SlotGraphic, kSlots> graphics = elementGraphics;
  const TextureMapper* mapper = GameManager::instance ? GameManager::instance->textureMapper.get() : nullptr;
  for (int i = 0; i < kSlots; ++i) {
    SlotGraphic& g = graphics[size_t(i)];
    const int32_t v = elements[size_t(i)];
    g.visible = v >= 0;
    // Without a mapper only the visibility is refreshed; the slot keeps its earlier rectangle and
    // tint.
    if (!g.visible || !mapper) continue;
    const BlockId block = static_cast<BlockId>(v & 0xFF);
    const auto entry = mapper->map.find(block);
    if (entry == mapper->map.end())
      throw std::out_of_range("Hotbar slot " + std::to_string(i) + " holds block " + std::to_string(v) +
                              ", which has no texture");
    const glm::vec2 bl = entry->second.front.bl;
    // `bl` counts atlas cells, and kTexel * 16 is one cell, 0.125. A `bl` of (2, 3) gives 0.25
    // across and 1 - 0.375 = 0.625 for the flipped vertical axis.
    g.uv = ui::UvRect::FromBottomUp(bl.x * kTexel * 16, 1 - bl.y * kTexel * 16, kCell, kCell);
    g.tint = ToColour(entry->second.defaultColor);
  }
  elementGraphics = graphics;
  currentSelectedGraphic.anchoredPosition.x = float(highlightPositions[size_t(currentHighlighted)]);
}

ui::Placement Hotbar::ToPlacement(glm::vec2 anchoredPosition, float size) {
  return {ui::Anchor::Bottom, anchoredPosition * kCanvasUnitsPerHotbarUnit,
          glm::vec2(size * kCanvasUnitsPerHotbarUnit)};
}

void Hotbar::Draw(ui::UiLayer& layer) {
  // Hidden slots draw nothing and let go of their pointers inside their own update.
  for (size_t i = 0; i < blocksUi.size(); ++i) {
    // Slot components and graphics share one index, the order in which Initialize filled them.
    const SlotGraphic& g = elementGraphics[i];
    const ui::SlotLook look{.texture = atlas_, .uv = g.uv, .tint = g.tint, .empty = !g.visible};
    blocksUi[i].Update(layer, ToPlacement(g.anchoredPosition, kSlotSize), look);
  }
  if (layer.controlsVisible())
    ui::SelectionMarker(layer, ToPlacement(currentSelectedGraphic.anchoredPosition, kMarkerSize));
}

}  // namespace oak

#pragma once
// The row of nine block slots at the bottom of the in-game screen. One slot is selected;
// placement uses its block. A slot shows its block's front face from the atlas, tinted
// with the block's colour, and the selection marker sits on the selected slot. The
// selection changes by tapping a slot, the mouse wheel (with wrap-around) or the digit
// keys 1 to 9.
//
// Positions are in hotbar units from the bottom centre of the screen, y upward: the slots
// lie 20 units apart, x = -80 ... 80. One hotbar unit is kCanvasUnitsPerHotbarUnit canvas
// units, so on the 1280 x 720 reference canvas a slot is 54 units wide and the row spans
// about 540 units, clear of both thumb joysticks.
//
// While F1 hides the on-screen controls the slots are not drawn and cannot be tapped, but
// the wheel and the digit keys still change the selection (the block to place).

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "blocks/block_types.h"
#include "core/ui.h"
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "player/blocks_ui.h"

namespace oak {

class Hotbar : public Behaviour, public UI::HotbarPart {
 public:
  static constexpr int kSlots = 9;
  static constexpr float kCanvasUnitsPerHotbarUnit = 3;
  static constexpr float kSlotSize = 18;    // hotbar units
  static constexpr float kMarkerSize = 20;  // hotbar units; frames the slot with a small gap

  // One slot image: where it sits, whether its block image shows (an empty slot keeps
  // only its frame), the atlas rectangle and the tint.
  struct SlotGraphic {
    glm::vec2 anchoredPosition{0};
    bool visible = true;
    ui::UvRect uv{};
    glm::vec4 tint{1, 1, 1, 1};
  };
  struct Marker {
    glm::vec2 anchoredPosition{0};
  };

  static Hotbar* init;

  ~Hotbar() override;
  void Awake() override;
  void OnDestroy() override;

  // Makes the nine slots from the template, hides the template, then Rebuild.
  void Initialize() override;
  // Wheel and digit-key selection, then draws the slots and handles their taps.
  void UpdateHotbar() override;
  // Selects slot i and redraws; indices outside 0..8 are ignored with a warning.
  void HotBarButtons(int32_t i);
  // The selected slot's block: the low byte of its value, so an empty slot (-1) gives AIR.
  BlockId GetCurrentHighlighted() const;
  // Moves the marker to the selected slot and refreshes every slot's image from the
  // texture mapper. Throws std::out_of_range (changing nothing) when a slot holds a block
  // the mapper has no entry for.
  void Rebuild();

  // The canvas placement of a thing `size` hotbar units square at a hotbar position.
  static ui::Placement ToPlacement(glm::vec2 anchoredPosition, float size);

  // Marker x per slot.
  std::array<int32_t, kSlots> highlightPositions{-80, -60, -40, -20, 0, 20, 40, 60, 80};
  SlotGraphic elementTemplate{{0, 14}};
  // Block of each slot; a negative value is an empty slot.
  std::array<int32_t, kSlots> elements{BlockTypes::GRASS,       BlockTypes::DIRT,       BlockTypes::STONE,
                                       BlockTypes::COBBLESTONE, BlockTypes::PLANKS_OAK, BlockTypes::LOG_OAK,
                                       BlockTypes::GLOWSTONE,   BlockTypes::LEAVES_OAK, -1};
  std::array<SlotGraphic, kSlots> elementGraphics{};
  int32_t currentHighlighted = 0;
  Marker currentSelectedGraphic{{-80, 14}};
  std::vector<BlocksUi> blocksUi;

 private:
  void SelectByWheel();
  void SelectByDigitKeys();
  void Draw(ui::UiLayer& ui);

  ui::TextureHandle atlas_ = 0;  // the atlas as the UI layer draws it; 0 without a renderer
};

}  // namespace oak

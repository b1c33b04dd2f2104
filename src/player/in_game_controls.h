#pragma once
// The on-screen controls of the game scene and where they sit: the movement joystick under
// the left thumb, the camera joystick under the right, the jump button (hold to repeat),
// place and remove buttons, the pause button, and the debug line. The hotbar draws itself
// from the in-game UI holder's update; F1 hides all of them together through the UI
// layer's controls switch.
//
// The controls reach the player only through PlayerHooks, which the scene fills from the
// player instance; an empty hook is skipped, so the controls also run in scenes without a
// player (tests, demos).

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/ui/controls.h"

namespace oak {

class ContinuesButton;
class Scene;

struct PlayerHooks {
  std::function<void()> Jump;
  std::function<void()> JumpbtnStillPressed;
  std::function<void()> PlaceCubes;
  std::function<void()> RemoveCubes;
  // Clears the player's JumpButtonIsStillPressed (every hold button calls it on release).
  std::function<void()> ClearJumpHeld;
  // The two joystick directions of this frame, each zero at rest, length at most 1.
  std::function<void(glm::vec2 movement, glm::vec2 camera)> SetJoysticks;
};

// What the second debug line shows (F3), gathered from the game each frame.
struct DebugStats {
  float framesPerSecond = 0;
  float frameMilliseconds = 0;
  glm::vec3 position{0};
  float yaw = 0;    // degrees, 0 looks along +z, 90 along +x
  float pitch = 0;  // degrees, positive looks down
  int renderDistance = 0;
  int chunksBuilt = 0;
  int chunksDrawn = 0;
};

// "60 fps 16.7 ms / (8.5, 70.0, -3.2) facing +z yaw 12 pitch -5 / chunk (0, -1) / render
// distance 16, chunks built 256 drawn 80".
std::string DebugStatsLine(const DebugStats& stats);

class InGameControls : public Behaviour {
 public:
  // Canvas placements on the 1280 x 720 reference, offsets from the anchor, y upward.
  static constexpr glm::vec2 kMoveStick{190, 190};   // from the bottom-left corner
  static constexpr glm::vec2 kLookStick{-190, 190};  // from the bottom-right corner
  static constexpr ui::Placement kJump{ui::Anchor::BottomRight, {-190, 390}, {104, 104}};
  static constexpr ui::Placement kPlace{ui::Anchor::BottomRight, {-400, 290}, {84, 84}};
  static constexpr ui::Placement kRemove{ui::Anchor::BottomRight, {-400, 160}, {84, 84}};
  static constexpr ui::Placement kPause{ui::Anchor::TopRight, {-56, -56}, {64, 64}};
  static constexpr ui::Placement kDebugLine{ui::Anchor::TopLeft, {332, -26}, {640, 28}};
  static constexpr ui::Placement kStatsLine{ui::Anchor::TopLeft, {482, -58}, {940, 28}};
  // Along the top edge, clear of the view and of every control; lower while the offline
  // notice holds the top.
  static constexpr ui::Placement kHint{ui::Anchor::Top, {0, -46}, {640, 68}};
  static constexpr float kHintBelowNotice = 56;
  static constexpr const char* kHintLook = "Look around: press Escape or click the world";
  static constexpr const char* kHintPause = "Pause: the button at the top right (Escape frees the cursor)";

  // Draws the controls, writes the joystick directions into the player and serves F3.
  void Update() override;

  PlayerHooks player;
  // The pause button's action (the scene opens its pause menu).
  std::function<void()> onPause;
  // The jump button, a behaviour of its own so that its repeat tasks are its own.
  ContinuesButton* jumpButton = nullptr;
  // The debug line (seed and chunk statistics), toggled by F3.
  bool showDebugText = false;
  // The crosshair and the free-cursor hint (which F1 hides with the controls); off where no
  // one plays (a fixed camera).
  bool showViewAids = true;

  glm::vec2 movement() const { return moveStick_.direction(); }
  glm::vec2 camera() const { return lookStick_.direction(); }
  // Whether this frame drew the crosshair and the mouse hint.
  bool crosshairShown() const { return crosshairShown_; }
  bool hintShown() const { return hintShown_; }
  const DebugStats& stats() const { return stats_; }

 private:
  void UpdateButtons(ui::UiLayer& ui);
  void DrawDebugLine(ui::UiLayer& ui) const;
  void DrawViewAids(ui::UiLayer& ui);
  void GatherStats();

  ui::Joystick moveStick_;
  ui::Joystick lookStick_;
  ui::TapButton place_;
  ui::TapButton remove_;
  ui::TapButton pause_;
  bool touchSeen_ = false;  // a finger touched this scene: the touch controls are in use
  bool crosshairShown_ = false;
  bool hintShown_ = false;
  DebugStats stats_;
  // Frame rate over the last half second, so the figure is readable.
  int rateFrames_ = 0;
  float rateSeconds_ = 0;
};

// Adds the jump button and the controls to a scene and wires them to the player's hooks:
// the jump button's press calls Jump, its repeat calls JumpbtnStillPressed and its release
// clears the jump-held flag. Add it before the player so that the player reads this
// frame's joystick directions and button requests.
InGameControls& AddInGameControls(Scene& scene, PlayerHooks hooks, std::function<void()> onPause = {});

}  // namespace oak

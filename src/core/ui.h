#pragma once
// The in-game interface holder: the on-screen controls (hidden together by F1), the
// hotbar and the loading screen. The hotbar and the loading screen live in the player and
// screens folders; the holder drives them through these two small interfaces so the core
// depends on neither.

#include "platform/core/behaviour.h"

namespace oak {

class UI : public Behaviour {
 public:
  class HotbarPart {
   public:
    virtual ~HotbarPart() = default;
    virtual void Initialize() = 0;
    virtual void UpdateHotbar() = 0;
  };
  class LoadingScreenPart {
   public:
    virtual ~LoadingScreenPart() = default;
    virtual void Initialize() = 0;
    // The game manager hides the loading screen's object when start-up ends.
    virtual void SetVisible(bool visible) = 0;
  };

  static UI* instance;

  ~UI() override;

  // Registers as the instance, then initialises the hotbar and the loading screen.
  void Initialize();
  // Updates the hotbar; F1 flips hideUI and shows the controls exactly when it is false.
  void UpdateUI();

  // True while a panel over the game (the pause panel) holds the player's input: the world
  // keeps running beneath it, but no look, movement, edit, hotbar choice or cursor toggle
  // reaches the player, the hotbar or the world, and the cursor stays free.
  static bool WorldInputHeld() { return instance && instance->worldInputHeld; }

  bool worldInputHeld = false;
  bool hideUI = false;
  // Whether the in-game controls (joysticks, buttons, hotbar) are shown.
  bool playingUIVisible = true;
  HotbarPart* hotbar = nullptr;
  LoadingScreenPart* loadingScreen = nullptr;
};

}  // namespace oak

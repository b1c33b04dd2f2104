/*
 * Drives the hotbar and the loading screen where they are linked, and shows or hides the on-screen
 * controls.
 */
#include "core/ui.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_layer.h"

namespace oak {

UI* UI::instance = nullptr;

UI::~UI() {
  if (instance == this) instance = nullptr;
}

void UI::Initialize() {
  instance = this;
  if (hotbar) hotbar->Initialize();
  if (loadingScreen) loadingScreen->Initialize();
}

void UI::UpdateUI() {
  if (hotbar) hotbar->UpdateHotbar();
  if (engine().input().GetKeyDown(Key::F1)) {
    hideUI = !hideUI;
    playingUIVisible = !hideUI;
  }
  // Sent at every update, so a change to playingUIVisible made elsewhere takes effect too.
  if (auto* layer = engine().devices().ui) layer->SetControlsVisible(playingUIVisible);
}

}  // namespace oak

#pragma once
// The splash scene: the maker's notice, then the menu once more than three seconds of
// frame time have passed.

#include <string>

#include "platform/core/behaviour.h"

namespace oak {

class SplashForm : public Behaviour {
 public:
  static constexpr float kDuration = 3.0f;  // seconds; the menu comes strictly after

  void Start() override;
  void Update() override;

  std::string info;  // two lines
  float t = 0;       // seconds since the splash started
  std::string mainMenuName = "Menu";
};

}  // namespace oak

#pragma once
// The menu's subtitle: one of `titles`, drawn at start with the shared generator, pulsing
// between scale 1 and 1.0875.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace oak {

// 1 + 0.05 * max(sin(12 t) + 0.75, 0), t in seconds since the game started.
float SubTitleScale(double timeSinceStart);

class MenuSubTitle : public Behaviour {
 public:
  void Start() override;
  void Update() override;

  // Both show the chosen title: text2 is drawn as the shadow under text1.
  std::string text1;
  std::string text2;
  std::vector<std::string> titles{"This is just a sub-title", "Now with extra blocks!",
                                  "Handle with care: made of cubes"};
  float scale = 1;  // on all three axes
};

}  // namespace oak

#pragma once
// The privacy-agreement panel of the first scene. Where it asks for consent (isOut) it
// shows agree and disagree: agreeing loads the splash scene, disagreeing quits. Where it
// only informs it shows OK, which hides it. Nothing stores the answer: the panel asks
// again whenever its scene is shown.

#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace oak {

class AgreementForm : public Behaviour {
 public:
  // One button of the panel: shown or not, and the click handler it holds while the
  // panel is enabled.
  struct ButtonControl {
    std::string label;
    bool shown = false;
    std::function<void()> onClick{};
  };

  static constexpr const char* kTitle = "隐私政策";
  static const char* const kPrivacyText;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Ok();
  void Agree();
  void Disagree();

  // Where the buttons sit (canvas units), for the layout and for scripted clicks.
  static ui::Placement AgreePlacement();
  static ui::Placement DisagreePlacement();
  static ui::Placement OkPlacement();

  ButtonControl agreeBtn{.label = "Agree"};
  ButtonControl disagreeBtn{.label = "Disagree"};
  ButtonControl okBtn{.label = "OK"};
  std::string title;
  std::string content;
  bool isOut = true;
  std::string splashName = "SplashLandScape";
};

}  // namespace oak

/*
 * Draws a text panel over a full backdrop each frame and passes button clicks to handlers stored
 * in the buttons themselves. Start picks the text and the visible buttons, OnEnable stores the
 * handlers and OnDisable removes them, so a hidden panel holds none. All three handlers end by
 * hiding the panel, which leads back to OnDisable.
 */
#include "screens/agreement_form.h"

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ui.h"

namespace oak {

const char* const AgreementForm::kPrivacyText =
    "Oakstone keeps everything on this device. It stores the worlds you play (the blocks you "
    "change and each world's seed) and three settings: walking speed, running speed and look "
    "speed. Nothing is sent anywhere, no account is made and nothing identifies you.\n\n"
    "The information pages of the menu open in your web browser; what those sites keep is "
    "their own business. Removing the game's data folder removes everything it stored.";

namespace {

constexpr ui::Placement kAgreementPanel{ui::Anchor::Centre, {0, 0}, {860, 560}};

void CallIfShown(const AgreementForm::ButtonControl& button, ui::UiLayer& layer, const ui::Placement& placement) {
  if (!button.shown) return;
  const std::string id = button.label + "##agreement-" + button.label;
  if (ui::Button(layer, id.c_str(), placement, screens::kButtonTextSize) && button.onClick) button.onClick();
}

}  // namespace

// Agree spans 30 to 310 and Disagree -310 to -30, which leaves 60 units between them. OK sits
// across that gap and overlaps both, which works because Start shows either OK or the pair.
ui::Placement AgreementForm::AgreePlacement() { return {ui::Anchor::Centre, {170, -210}, {280, 72}}; }
ui::Placement AgreementForm::DisagreePlacement() { return {ui::Anchor::Centre, {-170, -210}, {280, 72}}; }
ui::Placement AgreementForm::OkPlacement() { return {ui::Anchor::Centre, {0, -210}, {280, 72}}; }

void AgreementForm::Start() {
  title = kTitle;
  content = kPrivacyText;
  // isOut is read here and not again, so it must be set before Start runs; a later change leaves
  // the buttons as they were.
  okBtn.shown = !isOut;
  agreeBtn.shown = isOut;
  disagreeBtn.shown = isOut;
}

void AgreementForm::OnEnable() {
  okBtn.onClick = [this] { Ok(); };
  agreeBtn.onClick = [this] { Agree(); };
  disagreeBtn.onClick = [this] { Disagree(); };
}

void AgreementForm::OnDisable() {
  okBtn.onClick = nullptr;
  agreeBtn.onClick = nullptr;
  disagreeBtn.onClick = nullptr;
}

void AgreementForm::Ok() { SetActive(false); }

void AgreementForm::Agree() {
  engine().LoadScene(splashName);
  SetActive(false);
}

void AgreementForm::Disagree() {
  if (Services* services = engine().devices().services) services->QuitApplication();
  SetActive(false);
}

void AgreementForm::Update() {
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  // The 8 extra units put the backdrop's edges 4 units past the canvas on each side.
  ui::PanelBackground(*layer, {ui::Anchor::Centre, {0, 0}, layer->canvas().size() + glm::vec2(8)}, screens::kBackdrop);
  if (ui::BeginPanel(*layer, "##agreement", kAgreementPanel)) {
    ui::Text(*layer, {ui::Anchor::Centre, {0, 225}, {0, 0}}, title, {.size = screens::kHeadingSize});
    ui::Text(*layer, {ui::Anchor::Centre, {0, 20}, {760, 300}}, content,
             {.size = screens::kBodyTextSize, .align = ui::Align::Left, .wrap = true});
    // A handler may hide the panel, which clears the handlers: call copies, not the originals.
    const ButtonControl ok = okBtn, agree = agreeBtn, disagree = disagreeBtn;
    CallIfShown(ok, *layer, OkPlacement());
    CallIfShown(disagree, *layer, DisagreePlacement());
    CallIfShown(agree, *layer, AgreePlacement());
  }
  // EndPanel is called even when BeginPanel returned false, so it stays outside the if.
  ui::EndPanel();
}

}  // namespace oak

/// TitleController: the title screen. Hides its logo and menus when created, brings them in
/// (a slow first-visit version with a rising logo, a short one later), opens the menu pop-ups
/// and plays a leave sequence before the next scene loads. Left alone for a while, it shows
/// the game's pilot playing the stage; the player's first key, click or touch brings it back.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine {
class Sequence;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace shmup {

class TitleController : public engine::Behaviour {
  ENGINE_COMPONENT(TitleController, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> imgButtom;
  engine::Ref<engine::SceneObject> startButton;
  engine::Ref<engine::SceneObject> continueButton;
  engine::Ref<engine::SceneObject> saveButton;
  engine::Ref<engine::ui::Text> textStart;
  engine::Color textActiveColor{1, 1, 1, 1};
  engine::Color dimColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::ui::Image> buttonCamera;
  engine::Ref<engine::ui::Image> buttonGoogle;
  engine::Ref<engine::ui::Image> buttonTwitter;
  engine::Ref<engine::ui::Image> buttonFaceBook;
  engine::Ref<engine::ui::Image> imageTitle;
  engine::Ref<engine::SceneObject> topButtonGroup;
  engine::Ref<engine::SceneObject> panelMessage;
  engine::Ref<engine::SceneObject> panleShop;
  engine::Ref<engine::SceneObject> panleQuests;
  engine::Ref<engine::SceneObject> panleSettings;
  engine::Ref<engine::SceneObject> panelLogin;
  engine::Ref<engine::Node> panelTransform;
  engine::Ref<engine::SceneObject> activePopup;
  /// Seconds without input before the demo starts; 0 never starts it.
  float demoAfterIdle = 20;
  float idleTime = 0;

  void StartButton();
  void ContinueButton();
  void SaveButton();
  void Elements();
  void MenuMessage();
  void MenuShop();
  void MenuQuests();
  void MenuSettings();
  void LoginFacebook();

  engine::Sequence InAnimation();
  engine::Sequence BottomMenuInAnimation();
  engine::Sequence TopMenueInAnimation();
  engine::Sequence OutAnimation(std::string name);
  engine::Sequence BottomMenuOutAnimation();
  engine::Sequence TopMenuOutAnimation(std::string name);
  void LoadPanel(engine::SceneObject& panel, const std::string& name);

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  /// Plays the stage with the pilot until the player takes over, then returns here.
  void StartDemo();

 private:
  void lightText();
  void fadeTopButtons(float alpha, float duration);
};

}  // namespace shmup

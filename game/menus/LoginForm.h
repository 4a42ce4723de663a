/// LoginForm: the login page's sign-in. Checks the pilot name and password, says what is wrong
/// naming the field, and on success keeps only the name (when "remember me" is on) and that
/// flag: the password is never logged nor stored, and the field is emptied once used. With an
/// online service set (game/play/Online.h) the sign-in, or a new pilot's sign-up, is the
/// service's: its refusal is said on the message line; when it cannot be reached the pilot
/// plays on, signed in on this device.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <string>

namespace shmup::online {
enum class Account;
}

namespace engine::ui {
class InputField;
class Text;
class Toggle;
}  // namespace engine::ui

namespace shmup {

class LoginForm : public engine::Behaviour {
  ENGINE_COMPONENT(LoginForm, engine::Behaviour)
 public:
  engine::Ref<engine::ui::InputField> nameField;
  engine::Ref<engine::ui::InputField> passwordField;
  engine::Ref<engine::ui::Toggle> rememberToggle;
  engine::Ref<engine::ui::Text> message;
  /// Greets a remembered pilot by name (may be absent).
  engine::Ref<engine::ui::Text> greeting;
  /// Signs a new pilot up (may be absent); shown only with an online service.
  engine::Ref<engine::SceneObject> newPilotButton;
  engine::Color errorColor{1, 0.45f, 0.4f, 1};
  engine::Color okColor{0.45f, 1, 0.55f, 1};
  int minPasswordLength = 4;
  int maxNameLength = 16;
  /// Where a signed-in pilot goes, a little after the welcome is shown.
  std::string nextScene = "03_Stage";
  float leaveDelay = 0.8f;

  /// Validates and signs in; a refusal leaves the store as it was.
  void SignIn();
  /// Validates and signs a new pilot up with the online service (needs one).
  void Register();
  /// What is wrong with these entries, or "" when they may sign in.
  std::string problem(const std::string& name, const std::string& password) const;
  bool signedIn() const { return signedIn_; }

  void onStart() override;

 private:
  void submit(online::Account account);
  void welcome(const std::string& name);
  void say(const std::string& text, engine::Color c, bool composed = false);
  bool signedIn_ = false;
  bool asking_ = false;  // the service has the request
};

}  // namespace shmup

// The login page's checks and what it keeps of a sign-in.
#include "game/menus/LoginForm.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/MenuFlow.h"
#include "game/play/GlobalDefines.h"
#include "game/play/Online.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

#include <cctype>

namespace shmup {

namespace {

// Takes a pilot through sign-in, from the remembered name to the jump to the next scene. onStart
// restores the saved choice and name; SignIn trims the name, has problem() judge both entries, and
// either shows the refusal or stores the choice, clears the password and leaves after a short
// delay. The helpers here define what counts as blank, how long an entry is and which characters a
// name may hold.
std::string trimmed(const std::string& s) {
  // Both searches give npos for an empty or all-blank string, and substr would throw from there,
  // hence the check on a. For "  Ace " a is 2 and b is 4, giving three characters.
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// code points, so a name in any script counts as its letters, not its bytes
size_t length(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are not counted, so "é" (0xC3 0xA9) adds one,
  // not two.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The parameter is unsigned because std::isalnum is undefined for negative values other than EOF,
// which a plain char above 0x7F could become.
bool nameCharacter(unsigned char c) {
  // letters beyond ASCII (any byte of a multi-byte sequence) are welcome in a name
  return c >= 0x80 || std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.';
}

}  // namespace

void LoginForm::describe(engine::Describe<LoginForm>& d) {
  d.field("nameField", &LoginForm::nameField)
      .field("passwordField", &LoginForm::passwordField)
      .field("rememberToggle", &LoginForm::rememberToggle)
      .field("message", &LoginForm::message)
      .field("greeting", &LoginForm::greeting)
      .field("newPilotButton", &LoginForm::newPilotButton)
      .field("errorColor", &LoginForm::errorColor)
      .field("okColor", &LoginForm::okColor)
      .field("minPasswordLength", &LoginForm::minPasswordLength)
      .field("maxNameLength", &LoginForm::maxNameLength)
      .field("nextScene", &LoginForm::nextScene)
      .field("leaveDelay", &LoginForm::leaveDelay)
      .call("SignIn", &LoginForm::SignIn)
      .call("Register", &LoginForm::Register);
}

void LoginForm::onStart() {
  bool remember = profile::storedBool(GlobalDefines::KEY_LOGIN_REMEMBER);
  engine::SaveStore& store = engine::SaveStore::shared();
  if (remember && store.hasKey(GlobalDefines::KEY_PILOT_NAME)) {
    const std::string name = store.getString(GlobalDefines::KEY_PILOT_NAME);
    nameField->setText(name);
    // the name is no word of the tables': the words around it are translated on their own
    if (greeting) greeting->setShownText(engine::ui::tr("Welcome back, {}", {name}));
  }
  if (rememberToggle) rememberToggle->setIsOnWithoutNotify(remember);
  if (engine::SceneObject* button = newPilotButton.get())
    button->setActive(world().system<online::Online>().enabled());
  if (message) message->setText("");
}

// Reports just the first problem found, name before password. The name is judged after trimming,
// but the password is taken as typed, so spaces count towards its length.
std::string LoginForm::problem(const std::string& rawName, const std::string& password) const {
  std::string name = trimmed(rawName);
  if (name.empty()) return "Pilot name: please enter your pilot name";
  // The limit is inclusive: with the default of 16, a name of 16 code points passes and one of 17
  // is refused.
  if (static_cast<int>(length(name)) > maxNameLength)
    return fmt::format("Pilot name: at most {} characters", maxNameLength);
  for (unsigned char c : name)
    if (!nameCharacter(c)) return "Pilot name: letters, digits, spaces, '-', '_' and '.' only";
  if (password.empty()) return "Password: please enter your password";
  if (static_cast<int>(length(password)) < minPasswordLength)
    return fmt::format("Password: at least {} characters", minPasswordLength);
  return "";
}

void LoginForm::say(const std::string& text, engine::Color c, bool composed) {
  if (!message) return;
  if (composed)
    message->setShownText(text);
  else
    message->setText(text);
  message->color = c;
}

void LoginForm::SignIn() { submit(online::Account::Existing); }
void LoginForm::Register() { submit(online::Account::New); }

void LoginForm::submit(online::Account account) {
  // a second tap while the welcome shows or the service is asked signs in nothing twice
  if (signedIn_ || asking_) return;
  const std::string name = trimmed(nameField->text());
  std::string why = problem(nameField->text(), passwordField->text());
  if (!why.empty()) {
    say(why, errorColor);
    return;
  }
  online::Online& service = world().system<online::Online>();
  if (!service.enabled()) {
    if (account == online::Account::New) {
      say("New pilots sign up online: no server is set, so this device keeps your name",
          errorColor);
      return;
    }
    passwordField->setText("");
    welcome(name);
    return;
  }
  asking_ = true;
  say(account == online::Account::New ? "Signing up..." : "Signing in...", okColor);
  std::string password = passwordField->text();
  // the password has done its work: it does not stay on screen or in memory of the form
  passwordField->setText("");
  engine::Ref<engine::Component> self(this);
  service.signIn(name, std::move(password), account, [this, self, name](const online::Answer& a) {
    if (!self) return;  // the page is gone
    asking_ = false;
    if (a.ok) {
      welcome(name);
    } else if (a.offline) {
      // the device's store is the truth offline: the pilot plays on, signed in here
      engine::log::warning("online: {}; signed in on this device only", a.error);
      welcome(name);
    } else {
      say(a.error, errorColor, true);  // the service's own words
    }
  });
}

void LoginForm::welcome(const std::string& name) {
  signedIn_ = true;
  bool remember = rememberToggle && rememberToggle->isOn();
  engine::SaveStore& store = engine::SaveStore::shared();
  {
    // "remember me" and the name it remembers (or forgets) change together
    engine::SaveStore::Batch batch(store);
    store.setBool(GlobalDefines::KEY_LOGIN_REMEMBER, remember);
    if (remember)
      store.setString(GlobalDefines::KEY_PILOT_NAME, name);
    else
      store.deleteKey(GlobalDefines::KEY_PILOT_NAME);
    batch.commit();
  }
  say(engine::ui::tr("Welcome aboard, {}!", {name}), okColor, true);
  engine::log::info("pilot signed in: {}", name);
  engine::World& w = world();
  std::string next = nextScene;
  engine::tween::localMoveX(node(), 0, leaveDelay)
      .relative()
      .unscaled()
      .onComplete(*this, [&w, next] { menuflow::SceneLoad(w, next); });
}

}  // namespace shmup

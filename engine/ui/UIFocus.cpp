// The keyboard: the focused input field, what is typed into it and when its edit ends.
#include "engine/ui/UISystem.h"

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyText.h"

namespace engine::ui {

// Keeps at most one input field focused and forwards typed text and backspaces to it; pumpKeys
// turns key presses into those calls, which do nothing without a focused field.
InputField* UISystem::focused() const { return static_cast<InputField*>(focused_.get()); }

void UISystem::focus(InputField* field) {
  InputField* old = focused();
  if (old == field) return;
  // The new field is stored before the old one's onEndEdit runs, so its listeners already see the
  // change.
  focused_ = Ref<Component>(field);
  if (old) old->onEndEdit.invoke(old->text());
}

void UISystem::typeText(std::string_view utf8) {
  if (InputField* f = focused()) f->typeText(utf8);
}

void UISystem::pressBackspace() {
  if (InputField* f = focused()) f->backspace();
}

void UISystem::pressReturn() { focus(nullptr); }

void UISystem::pumpKeys(const Input& in) {
  if (in.getKeyDown(Key::Backspace)) pressBackspace();
  bool shift = in.getKey(Key::LeftShift) || in.getKey(Key::RightShift);
  char typed[2] = {0, 0};
  for (int k = 0; k < kKeyCount; ++k) {
    if (!in.getKeyDown(static_cast<Key>(k))) continue;
    typed[0] = keyChar(static_cast<Key>(k), shift);
    if (typed[0]) typeText(typed);
  }
  // Return comes last so that characters pressed in the same frame still reach the field.
  if (in.getKeyDown(Key::Return)) pressReturn();
}

}  // namespace engine::ui

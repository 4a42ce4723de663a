/// InputField: a line of text the player types into. A click selects it (onSelect) and the
/// keyboard goes to it until return, a click elsewhere or another field ends the edit
/// (onEndEdit); every change of the text runs onValueChanged. Passwords show as '*'.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine::ui {

enum class ContentType { Standard = 0, Password = 1, IntegerNumber = 2, DecimalNumber = 3 };

class InputField : public Selectable {
  ENGINE_COMPONENT(InputField, Selectable)

 public:
  /// Shows the text (or its mask).
  Ref<Text> textComponent;
  /// Shown only while the text is empty.
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  /// At most this many characters (code points); 0 for no limit.
  int characterLimit = 0;
  bool readOnly = false;
  Event<std::string> onSelect;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  /// Sets the text as given (cut to the limit); runs onValueChanged on a change while running.
  void setText(std::string_view t);
  bool isFocused() const;
  /// Takes the keyboard (onSelect); ends the edit of any other field first.
  void select();
  /// Gives the keyboard back (onEndEdit).
  void deactivate();

  // keyboard, from the UI while focused
  /// Appends what fits the content type and the limit.
  void typeText(std::string_view utf8);
  /// Removes the last character (a whole UTF-8 sequence).
  void backspace();

  void onPointerClick(const PointerEvent& e) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class UISystem;
  void refresh();
  void change(std::string t);
  std::string text_;
};

// member names for scene files
inline EnumDesc describeEnum(ContentType*) {
  return {{"Standard", 0}, {"Password", 1}, {"IntegerNumber", 2}, {"DecimalNumber", 3}};
}

}  // namespace engine::ui

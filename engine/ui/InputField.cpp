/*
 * Keeps the typed string and edits it, with the focused field recorded in the UISystem and not
 * here. Typing, erasing and setText all end in change(), which applies the character limit, drops
 * edits that alter nothing and, while the field runs, updates the visuals before telling
 * onValueChanged. The content type filters only typed input, so text set from code can hold
 * anything. Clicks take the focus through select(), and disabling gives it back through
 * deactivate().
 */
#include "engine/ui/InputField.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    decodeUtf8(s, i);
    ++n;
  }
  return n;
}
/// The first `limit` code points of s.
std::string_view cut(std::string_view s, size_t limit) {
  // i moves by whole sequences, so a cut never splits a character: "añb" with limit 2 keeps 3
  // bytes.
  size_t i = 0;
  for (size_t n = 0; i < s.size() && n < limit; ++n) decodeUtf8(s, i);
  return s.substr(0, i);
}
}  // namespace

void InputField::describe(Describe<InputField>& d) {
  d.field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("contentType", &InputField::contentType)
      .field("characterLimit", &InputField::characterLimit)
      .field("readOnly", &InputField::readOnly)
      .property("text", &InputField::text, &InputField::setText)
      .field("onSelect", &InputField::onSelect)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

void InputField::change(std::string t) {
  if (characterLimit > 0) t = std::string(cut(t, static_cast<size_t>(characterLimit)));
  if (t == text_) return;
  text_ = std::move(t);
  // A field that is not running only stores the text; onEnable shows it later.
  if (!isRunning()) return;
  refresh();
  onValueChanged.invoke(text_);
}

void InputField::setText(std::string_view t) { change(std::string(t)); }

void InputField::typeText(std::string_view utf8) {
  if (readOnly || !live()) return;
  std::string accepted;
  size_t count = codePoints(text_);
  for (size_t i = 0; i < utf8.size();) {
    size_t at = i;
    char32_t c = decodeUtf8(utf8, i);
    if (c < 0x20 || c == 0x7F) continue;  // control keys come through backspace and return
    if (contentType == ContentType::IntegerNumber || contentType == ContentType::DecimalNumber) {
      // Both the stored text and this batch are checked: "1.2.3" typed into an empty decimal field
      // becomes "1.23", and "5-" becomes "5".
      bool sign = c == '-' && text_.empty() && accepted.empty();
      bool point = contentType == ContentType::DecimalNumber && c == '.' &&
                   text_.find('.') == std::string::npos && accepted.find('.') == std::string::npos;
      if (!(c >= '0' && c <= '9') && !sign && !point) continue;
    }
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    accepted.append(utf8.substr(at, i - at));
    ++count;
  }
  // The batch goes in as one change, so listeners hear of it once, not per character.
  if (!accepted.empty()) change(text_ + accepted);
}

void InputField::backspace() {
  if (readOnly || !live() || text_.empty()) return;
  // Bytes of the form 10xxxxxx continue a character; stepping back over them finds its first byte,
  // so a two-byte "é" goes whole.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  change(text_.substr(0, end));
}

bool InputField::isFocused() const {
  auto* ui = world().findSystem<UISystem>();
  return ui && ui->focused() == this;
}

void InputField::select() {
  if (!live()) return;
  auto& ui = world().system<UISystem>();
  // A second click on the focused field must not run onSelect again.
  if (ui.focused() == this) return;
  ui.focus(this);
  onSelect.invoke(text_);
}

void InputField::deactivate() {
  auto* ui = world().findSystem<UISystem>();
  // Only this field's own focus is released; disabling another field leaves the player's typing
  // alone.
  if (ui && ui->focused() == this) ui->focus(nullptr);
}

void InputField::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) select();
}

void InputField::onEnable() {
  Selectable::onEnable();
  refresh();
}

void InputField::onDisable() {
  Selectable::onDisable();
  deactivate();
}

void InputField::refresh() {
  if (Text* t = textComponent.get()) {
    t->translate = false;  // what the player typed is shown as typed
    // One star per code point, since a byte count would show two for "é".
    if (contentType == ContentType::Password)
      t->setText(std::string(codePoints(text_), '*'));
    else
      t->setText(text_);
  }
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace engine::ui

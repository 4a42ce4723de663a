#include "engine/ui/Dropdown.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine::ui {

namespace {
// options are read before the value (fields load in name order), but code may set them later
struct OptionsSetter {
  static std::vector<std::string> get(const Dropdown& d) { return d.options; }
  static void set(Dropdown& d, std::vector<std::string> o) { d.setOptions(std::move(o)); }
};
}  // namespace

void Dropdown::describe(Describe<Dropdown>& d) {
  d.property("options", &OptionsSetter::get, &OptionsSetter::set)
      .field("captionText", &Dropdown::captionText)
      .property("value", &Dropdown::value, &Dropdown::setValue)
      .field("onValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::set(int v, bool notify) {
  int c = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  bool changed = c != value_;
  value_ = c;
  refreshCaption();
  if (changed && notify && isRunning()) onValueChanged.invoke(value_);
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

void Dropdown::setOptions(std::vector<std::string> o) {
  options = std::move(o);
  set(value_, true);
}

void Dropdown::refreshCaption() {
  if (Text* t = captionText.get())
    t->setText(value_ < static_cast<int>(options.size()) ? options[value_] : std::string());
}

void Dropdown::onEnable() {
  Selectable::onEnable();
  refreshCaption();
}

void Dropdown::onDisable() {
  Selectable::onDisable();
  hide();
}

void Dropdown::show() {
  if (live()) world().system<UISystem>().openList(*this);
}

void Dropdown::hide() {
  if (auto* ui = world().findSystem<UISystem>())
    if (ui->openList() == this) ui->closeList();
}

bool Dropdown::isExpanded() const {
  auto* ui = world().findSystem<UISystem>();
  return ui && ui->openList() == this;
}

void Dropdown::onPointerClick(const PointerEvent& e) {
  if (e.button != 0 || !live()) return;
  if (isExpanded()) hide();
  else show();
}

}  // namespace engine::ui

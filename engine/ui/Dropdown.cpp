// Dropdown: its value and caption, and its open list as a modal layer of the UI.
#include "engine/ui/Dropdown.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine::ui {

namespace {
// options are read before the value (fields load in name order), but code may set them later
struct OptionsSetter {
  static std::vector<std::string> get(const Dropdown& d) { return d.options; }
  // Goes through setOptions instead of writing the field, so a selection that no longer fits the
  // new list is clamped into it.
  static void set(Dropdown& d, std::vector<std::string> o) { d.setOptions(std::move(o)); }
};
constexpr Color kListBack{0.97f, 0.97f, 0.97f, 1};
constexpr Color kListSelected{0.75f, 0.85f, 1, 1};
constexpr Color kListText{0.1f, 0.1f, 0.1f, 1};

/// The rows of an open list: under the drop-down, or above it when they would leave the screen.
Rect listRow(const Rect& box, int i, int count) {
  float h = std::max(box.height(), 1.f);
  // Row 0 is the topmost in both cases. With a box from y 100 to 130 and 3 rows, 100 - 90 leaves
  // 10, so row 0 spans 70 to 100 below it. With 4 rows 100 - 120 is negative, so the list goes
  // above: row 0 spans 220 to 250 and row 3 rests on the box at 130.
  bool below = box.min.y - h * count >= 0;
  float y = below ? box.min.y - h * (i + 1) : box.max.y + h * (count - 1 - i);
  return {{box.min.x, y}, {box.max.x, y + h}};
}
}  // namespace

void Dropdown::describe(Describe<Dropdown>& d) {
  d.property("options", &OptionsSetter::get, &OptionsSetter::set)
      .field("captionText", &Dropdown::captionText)
      .property("value", &Dropdown::value, &Dropdown::setValue)
      .field("onValueChanged", &Dropdown::onValueChanged);
}

void Dropdown::set(int v, bool notify) {
  // With 3 options 7 becomes 2 and -1 becomes 0. An empty list also gives 0, which is why
  // refreshCaption still checks the size.
  int c = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  storeAndNotify(*this, value_, c, notify, onValueChanged, [this] { refreshCaption(); });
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
  if (!live() || isExpanded()) return;
  list_.id = world().system<UISystem>().pushLayer(*this, {layer_order::kGame, this});
}

void Dropdown::hide() {
  if (auto* ui = world().findSystem<UISystem>()) ui->removeLayer(list_.id);
  list_.id = {};
}

// Asks the UI system instead of keeping a flag, so a layer removed there counts as closed here
// too.
bool Dropdown::isExpanded() const {
  auto* ui = world().findSystem<UISystem>();
  return ui && ui->hasLayer(list_.id);
}

// Without a RectNode the box is a single point, and listRow then makes its rows one unit high.
Rect Dropdown::box() const {
  if (auto* r = getComponent<RectNode>()) return r->screenRect();
  vec2 p(node().position());
  return {p, p};
}

bool Dropdown::hitTest(vec2 position) {
  Rect b = box();
  int n = static_cast<int>(options.size());
  for (int i = 0; i < n; ++i)
    if (listRow(b, i, n).contains(position)) return true;
  return false;
}

void Dropdown::pointerDown(const PointerEvent& e) {
  Rect b = box();
  int n = static_cast<int>(options.size());
  // The box and row count are taken first and hide() runs before the value changes, so
  // onValueChanged listeners may open the list again or replace the options. The loop ends right
  // after them.
  hide();
  for (int i = 0; i < n; ++i)
    if (listRow(b, i, n).contains(e.position)) {
      guarded(*this, "onValueChanged", [&] { setValue(i); });
      break;
    }
}

void Dropdown::draw(LayerDraw& d) {
  Rect b = box();
  int n = static_cast<int>(options.size());
  float size = captionText ? captionText->fontSize : 14;
  // Rows are in screen pixels but the font size is in canvas units, so the canvas scale converts
  // it.
  if (Canvas* c = getComponentInParent<Canvas>()) size *= c->scaleFor(d.screen());
  for (int i = 0; i < n; ++i) {
    Rect row = listRow(b, i, n);
    d.panel(row, i == value_ ? kListSelected : kListBack);
    Rect inner{row.min + vec2(8, 0), row.max - vec2(8, 0)};
    // the caption's text translates itself; the list's rows are drawn here
    Strings::shared().translate(options[static_cast<size_t>(i)], shownOption_);
    d.label(shownOption_, inner, size, kListText, TextAlign::MiddleLeft);
  }
}

void Dropdown::onPointerClick(const PointerEvent& e) {
  if (e.button != 0 || !live()) return;
  if (isExpanded())
    hide();
  else
    show();
}

}  // namespace engine::ui

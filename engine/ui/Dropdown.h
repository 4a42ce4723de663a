/// Dropdown: a drop-down list of text options with a selected index; a click opens the list
/// as a modal layer over what is open, a click on an option selects it, a click elsewhere
/// closes it. The caption text shows the selected option; changes run onValueChanged with the
/// index.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace engine::ui {

class Dropdown : public Selectable, private ModalLayer {
  ENGINE_COMPONENT(Dropdown, Selectable)

 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  Event<int> onValueChanged;

  /// The selected option's index.
  int value() const { return value_; }
  /// Clamped to the options (0 when there are none); runs onValueChanged on a change while running.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  /// Replaces the options and clamps the selection into them.
  void setOptions(std::vector<std::string> o);

  /// Opens the list on top of the UI's layers.
  void show();
  void hide();
  bool isExpanded() const;

  void onPointerClick(const PointerEvent& e) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void set(int v, bool notify);
  void refreshCaption();
  Rect box() const;
  // the open list, as a layer: it blocks, so a press beside it only closes it
  bool hitTest(vec2 position) override;
  bool blocks() const override { return true; }
  void pointerDown(const PointerEvent& e) override;
  void draw(LayerDraw& d) override;

  int value_ = 0;
  OwnedLayer list_;
  std::string shownOption_;
};

}  // namespace engine::ui

// A label naming the stage from the stage table.
#include "game/play/StageName.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Text.h"
#include "game/play/StageTable.h"

#include <fmt/format.h>

namespace shmup {

void StageName::describe(engine::Describe<StageName>& d) {
  d.field("part", &StageName::part).call("Refresh", &StageName::Refresh);
}

void StageName::onCreate() { Refresh(); }

void StageName::Refresh() {
  engine::ui::Text* label = getComponent<engine::ui::Text>();
  if (!label) return;
  const std::string& scene = world().system<engine::Scenes>().activeName();
  const stages::StageInfo* s = stages::find(stages::playing(scene));
  if (!s) s = stages::find(stages::selected());
  if (!s && !stages::all().empty()) s = &stages::all().front();
  if (!s) return;  // no table: the label keeps the text its scene gives it
  switch (part) {
    case StageNamePart::heading:
      label->setText(s->heading());
      break;
    case StageNamePart::number:
      label->setText(fmt::format("STAGE {}", s->id));
      break;
    case StageNamePart::title:
      label->setText(s->title);
      break;
  }
}

}  // namespace shmup

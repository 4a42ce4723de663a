// Saving the run so far as a replay from a button.
#include "game/stage/SaveReplay.h"

#include "engine/app/Replays.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Text.h"

namespace shmup {

// Saves the run when Save is called and keeps the written file's path, whose emptiness marks a
// failure.
void SaveReplay::describe(engine::Describe<SaveReplay>& d) {
  d.field("message", &SaveReplay::message)
      .field("savedText", &SaveReplay::savedText)
      .field("failedText", &SaveReplay::failedText)
      .field("lastPath", &SaveReplay::lastPath)
      .call("Save", &SaveReplay::Save);
}

void SaveReplay::Save() {
  std::string why;
  // The old path is replaced even when this save fails, so the log and the on-screen text can both
  // judge by it; why is read only on failure.
  lastPath = engine::app::replays::save(world(), &why);
  if (lastPath.empty())
    engine::log::error("cannot save the replay: {}", why);
  else
    engine::log::info("replay saved: {}", lastPath);
  if (engine::ui::Text* t = message.get()) t->setText(lastPath.empty() ? failedText : savedText);
}

}  // namespace shmup

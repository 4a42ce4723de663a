// The result pop-up's opening, its count-ups and closing; the segmented gauge.
#include "game/menus/CompletePopup.h"

#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/play/GlobalDefines.h"

#include <fmt/format.h>

#include <algorithm>

namespace shmup {

using engine::Ease;
using engine::nextFrame;
using engine::seconds;
namespace tween = engine::tween;

void CompleteController::describe(engine::Describe<CompleteController>& d) {
  d.field("completePopup", &CompleteController::completePopup);
}

// The result may be empty, and the pop-up then shows figures of its own. Setting run after the
// panel is placed is early enough: the pop-up first reads it in CreateStar, after 0.8 seconds of
// waits.
void CompleteController::onStart() {
  // the run a won stage handed over is shown once; reloading the page shows it again (RePlay
  // hands it back), and it was paid for when the stage was won, never here
  std::optional<records::RunResult> run = records::takeResult();
  engine::SceneObject& copy = menus::placePanel(*completePopup, &node(), completePopup->name());
  if (CompletePopup* popup = copy.getComponent<CompletePopup>()) popup->run = std::move(run);
}

// ClosePanel has two overloads, so the cast picks the one without arguments for the scene to call.
void CompletePopup::describe(engine::Describe<CompletePopup>& d) {
  d.field("backFade", &CompletePopup::backFade)
      .field("popupPanel", &CompletePopup::popupPanel)
      .field("gameScore", &CompletePopup::gameScore)
      .field("textKillScore", &CompletePopup::textKillScore)
      .field("textTimeScore", &CompletePopup::textTimeScore)
      .field("textCoinScore", &CompletePopup::textCoinScore)
      .field("stars", &CompletePopup::stars)
      .call("GoStage", &CompletePopup::GoStage)
      .call("RePlay", &CompletePopup::RePlay)
      .call("ClosePanel", static_cast<void (CompletePopup::*)()>(&CompletePopup::ClosePanel))
      .call("LevelUp", &CompletePopup::LevelUp);
}

// Puts the page in its closed state before the opening plays: figures at 0, panel flat, backdrop
// clear.
void CompletePopup::onCreate() {
  menus::clickOnButtons(object());
  for (engine::ui::Text* t :
       {gameScore.get(), textKillScore.get(), textTimeScore.get(), textCoinScore.get()}) {
    // Score and the sequences it starts write to these texts without a test, so a missing one
    // stops the pop-up here.
    if (!t) throw engine::MissingReference("a figure of CompletePopup");
    t->setText("0");
  }
  // Only the height is flattened, with a duration of 0; Start then opens the panel by scaling y
  // alone.
  tween::scale(popupPanel->node(), engine::vec3(1, 0, 1), 0);
  menus::fade(*backFade, 0, 0);
}

void CompletePopup::onStart() { startSequence(Start()); }

// The steps overlap: the panel begins to open at 0.3 seconds while the backdrop is still fading
// in, and the stars begin at 0.8.
engine::Sequence CompletePopup::Start() {
  menus::fade(*backFade, 1, 0.5f).ease(Ease::Linear);
  co_await seconds(0.3);
  // OutBack overshoots full height a little before settling on it.
  tween::scaleY(popupPanel->node(), 1, 0.2f).ease(Ease::OutBack);
  co_await seconds(0.5);
  startSequence(CreateStar());
  co_await seconds(0.5);
}

// With a run, its star count is held between 0 and the number of star objects: 5 stars with 3
// objects show 3, and -1 shows none. The lower limit is applied before the cast to size_t, which
// would turn -1 into a huge number. Without a run every star is shown. Stars not reached keep the
// active state the scene gave them.
engine::Sequence CompletePopup::CreateStar() {
  const size_t shown =
      run ? std::min(stars.size(), static_cast<size_t>(std::max(0, run->stars))) : stars.size();
  for (size_t i = 0; i < shown; ++i) {
    stars[i]->setActive(true);
    co_await seconds(0.25);
  }
  co_await seconds(0.2);
  // The figures wait for the stars: with three shown, Score starts 0.95 seconds after the first
  // appears.
  startSequence(Score());
}

namespace {
// the i-th of `steps` even steps up to `target`, ending on it
int64_t stepTo(int64_t target, int i, int steps) { return target * (i + 1) / steps; }
// Minutes and seconds, two digits each: 125 gives 02:05. Minutes wrap at 60, so hours are not
// shown.
std::string clock(int t) {
  const int minutes = (t / 60) % 60, secs = t % 60;
  return engine::formatComposite("{0:D2}:{1:D2}", {double(minutes), double(secs)});
}
}  // namespace

// Counts the score up first, one step a frame, then starts the other three figures together.
engine::Sequence CompletePopup::Score() {
  int total = 0;
  for (int i = 0; i < 20; ++i) {
    // A run's score of 1000 goes 50, 100 and so on to exactly 1000 on the twentieth step. Without
    // a run the total grows by 1357 a frame and ends at 27140.
    total = run ? static_cast<int>(stepTo(run->score, i, 20)) : total + 1357;
    gameScore->setText(engine::formatComposite("{0:n0}", {double(total)}));
    co_await nextFrame();
  }
  co_await seconds(0.2);
  // Each count-up is started as its own sequence and not awaited, so kills, time and coins move
  // side by side.
  startSequence(KillScore());
  if (run)
    startSequence(TimeScore(run->seconds));
  else
    startSequence(TimeScore(static_cast<float>(engine::Random::global().range(80, 150))));
  startSequence(CoinScore());
  // Leaves the count-ups time to finish before the level-up covers them: the longest, the kills,
  // takes 20 frames, which fit in half a second from about 40 frames a second.
  co_await seconds(0.5);
  // a run shown celebrates a level only when it raised one; opened without a run, the page
  // shows its own figures and its level-up as it always did
  if (!run || run->levelAfter > run->levelBefore) LevelUp();
}

engine::Sequence CompletePopup::KillScore() {
  int total = 0;
  for (int i = 0; i < 20; ++i) {
    total = run ? static_cast<int>(stepTo(run->kills, i, 20))
                : total + engine::Random::global().range(1, 11);
    textKillScore->setText(fmt::format("{}", total));
    co_await nextFrame();
  }
}

// Ten steps against the twenty for kills, so the coins settle first. Small totals repeat a figure
// on the way: 7 coins read 0, 1, 2, 2, 3, 4, 4, 5, 6, 7.
engine::Sequence CompletePopup::CoinScore() {
  int total = 0;
  for (int i = 0; i < 10; ++i) {
    total = run ? static_cast<int>(stepTo(run->coins, i, 10))
                : total + engine::Random::global().range(1, 11);
    textCoinScore->setText(fmt::format("{}", total));
    co_await nextFrame();
  }
}

// The argument matters only without a run; with one, the time is read from the run itself.
engine::Sequence CompletePopup::TimeScore(float num) {
  if (run) {
    // the run's own time, counted up in eleven steps to the whole second it took
    const int t = static_cast<int>(std::max(0.f, run->seconds));
    for (int i = 0; i < 11; ++i) {
      textTimeScore->setText(clock(static_cast<int>(stepTo(t, i, 11))));
      co_await nextFrame();
    }
    co_return;
  }
  const float step = num / 11;
  float timer = 0;
  for (int i = 0; static_cast<float>(i) < step; ++i) {
    timer += step;
    textTimeScore->setText(clock(static_cast<int>(timer)));
    co_await nextFrame();
  }
}

// Called at the end of Score and also offered to the scene by name. If the template is missing,
// the error is logged and the result page carries on without it.
void CompletePopup::LevelUp() {
  engine::SceneObject* templ = world().system<engine::Templates>().find("5_Panel_07_Levelup");
  if (!templ) {
    engine::log::error("CompletePopup: no template \"5_Panel_07_Levelup\" in content/templates");
    return;
  }
  menus::placePanel(*templ, &node(), "5_Panel_07_Levelup");
}

// The panel folds while the backdrop fades, both in 0.2 seconds. The object is destroyed from the
// fade's completion, since destroying it at once would cut the animation off.
void CompletePopup::ClosePanel() {
  tween::scaleY(popupPanel->node(), 0, 0.2f).ease(Ease::InBack);
  menus::fade(*backFade, 0, 0.2f).ease(Ease::Linear).onComplete(*this, [this] {
    world().destroy(object());
  });
}

// Closes the same way, then loads a scene. The name is captured by value because the callers pass
// a temporary string that is gone by the time the fade completes.
void CompletePopup::ClosePanel(const std::string& sceneName) {
  tween::scaleY(popupPanel->node(), 0, 0.2f).ease(Ease::InBack);
  menus::fade(*backFade, 0, 0.2f).ease(Ease::Linear).onComplete(*this, [this, sceneName] {
    // The load comes before the destroy because world() is reached through this component.
    menuflow::SceneLoad(world(), sceneName);
    world().destroy(object());
  });
}

void CompletePopup::GoStage() { ClosePanel(std::string(GlobalDefines::SCENE_STAGE)); }
// Loads the result page again, not the stage. CompleteController took the run when this page
// opened, so without handing it back the reloaded page would open with no run.
void CompletePopup::RePlay() {
  // the same run again, shown (never paid) once more
  if (run) records::handOver(*run);
  ClosePanel(std::string(GlobalDefines::SCENE_COMPLETE));
}

void CountGage::describe(engine::Describe<CountGage>& d) {
  d.field("gages", &CountGage::gages).field("_isMax", &CountGage::_isMax);
}

// The segments are the child images in child order; whatever list the scene supplied is discarded.
void CountGage::onStart() {
  gages.clear();
  for (engine::Node* child : node().children()) {
    engine::ui::Image* image = child->object().getComponent<engine::ui::Image>();
    // A child without an image is logged and left out, and the gauge works with the rest.
    if (!image) {
      engine::log::error("CountGage {}: child {} has no Image", object().name(),
                         child->object().name());
      continue;
    }
    gages.emplace_back(image);
    menus::fade(*image, 0, 0);
  }
  startSequence(GageAnim());
}

engine::Sequence CountGage::GageAnim() {
  // The random delay keeps several gauges on one page from moving in step.
  co_await seconds(engine::Random::global().range(0.f, 0.7f));
  for (;;) {
    // Filling sets _isMax, so the emptying half below follows in the same turn of the loop. A
    // gauge that starts with _isMax set skips straight to emptying.
    if (!_isMax) {
      for (size_t i = 0; i < gages.size(); ++i) {
        co_await seconds(0.05);
        if (!gages[i]) continue;
        // Ends any tween still running on the segment, so it cannot overwrite the alpha set next.
        tween::kill(gages[i]->object());
        menus::fade(*gages[i], 1, 0);
      }
      co_await seconds(engine::Random::global().range(0.f, 0.5f));
      _isMax = true;
      // Gives up a frame even when the random wait is 0, so the endless loop yields with no
      // segments too.
      co_await nextFrame();
    }
    if (_isMax) {
      // Runs from the last segment to the first, so the gauge empties in the reverse of the order
      // it filled. Testing before the decrement keeps the unsigned index from wrapping below 0.
      for (size_t i = gages.size(); i-- > 0;) {
        co_await seconds(0.05);
        if (!gages[i]) continue;
        tween::kill(gages[i]->object());
        menus::fade(*gages[i], 0, 0).ease(Ease::InCubic);
      }
      co_await seconds(engine::Random::global().range(0.f, 0.5f));
      _isMax = false;
      co_await nextFrame();
    }
  }
}

}  // namespace shmup

// The shipped title and stage-select screens as a player meets them: captions that fade with
// the images the screens tween, and the shop opening on the page its button asks for.
#include "../StageFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/StageController.h"

#include <gtest/gtest.h>

using namespace shmup;

namespace {

struct Shipped : ::testing::Test, stagetest::StageWorld {
  Shipped() {
    engine::SaveStore::openShared(":memory:");
    menuflow::reset();
  }
  ~Shipped() override { menuflow::reset(); }
  void open(const char* scene) {
    world.system<engine::Scenes>().loadNow(scene);
    frames(1);
  }
  float textAlpha(const std::string& path) { return get<engine::ui::Text>(path).color.a; }
};

TEST_F(Shipped, TitleCaptionsAndIconsAppearWithTheirImages) {
  engine::log::Capture log;
  open("01_Title");
  frames(1);
  // hidden with the logo and the top bar's buttons while those are faded out
  EXPECT_FLOAT_EQ(textAlpha("Canvas/Title/Logo/Word"), 0);
  EXPECT_FLOAT_EQ(textAlpha("Canvas/Top/Camera/Icon"), 0);
  frames(static_cast<int>(8 / stagetest::kDt));
  // the logo word keeps its scene alpha once the logo is in, the shade its own lower one
  EXPECT_NEAR(textAlpha("Canvas/Title/Logo/Word"), 1, 1e-4);
  EXPECT_NEAR(textAlpha("Canvas/Title/Logo/Shade"), 0.6f, 1e-3);
  EXPECT_NEAR(textAlpha("Canvas/Top/Camera/Icon"), 1, 1e-4);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(Shipped, TheShopOpensOnThePageItsButtonAsksFor) {
  open("03_Stage");
  struct Case {
    void (StageController::*buy)();
    const char* page;
  };
  for (const Case& c :
       {Case{&StageController::BuyCoin, "Coin"}, Case{&StageController::BuyGem, "Gem"},
        Case{&StageController::BuyLife, "Life"}}) {
    (get<StageController>("Select").*c.buy)();
    frames(2);
    engine::SceneObject* shop = nullptr;
    world.forEachObject([&](engine::SceneObject& o) {
      if (o.name() == "PopupShop" && !shop) shop = &o;
    });
    ASSERT_NE(shop, nullptr) << c.page;
    frames(30);
    // the backdrop dims to its template's alpha: the stage select still shows through
    EXPECT_NEAR(get<engine::ui::Image>("Canvas/Popups/PopupShop/BackFade").color.a, 0.7f, 1e-3)
        << c.page;
    for (const char* page : {"Coin", "Gem", "Life"})
      EXPECT_EQ(find(std::string("Canvas/Popups/PopupShop/Panel/Pages/") + page).activeSelf(),
                std::string(page) == c.page)
          << c.page << " asked, " << page << " seen";
    world.destroyNow(*shop);
  }
}

}  // namespace

// The menu screens' and widgets' component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/menus/AchievementList.h"
#include "game/menus/BadgeCount.h"
#include "game/menus/CompletePopup.h"
#include "game/menus/DemoBadge.h"
#include "game/menus/FadeWith.h"
#include "game/menus/GameSettings.h"
#include "game/menus/LevelupPage.h"
#include "game/menus/LevelupPopup.h"
#include "game/menus/LoginForm.h"
#include "game/menus/MenuPopup.h"
#include "game/menus/MessageInbox.h"
#include "game/menus/PageEntrance.h"
#include "game/menus/PausePage.h"
#include "game/menus/PausePopup.h"
#include "game/menus/PopupGallery.h"
#include "game/menus/QuestBoard.h"
#include "game/menus/RankList.h"
#include "game/menus/Shop.h"
#include "game/menus/Stage.h"
#include "game/menus/StageBoard.h"
#include "game/menus/StageController.h"
#include "game/menus/SwitchKnob.h"
#include "game/menus/TitleController.h"
#include "game/menus/Widgets.h"

namespace shmup {

// Each call is instantiated for a concrete component type, so that type's header must be included
// above. A new menu component needs both its include and a line here before a scene file or
// template can name it. No call uses the result of another. The components of SceneFlow.h are not
// in this list, so adding one there does not belong to this function's set.
void registerScreenTypes() {
  engine::registerType<TitleController>();
  engine::registerType<DemoBadge>();
  engine::registerType<StageController>();
  engine::registerType<Stage>();
  engine::registerType<StageBoard>();
  // CompleteController has no include bearing its own name, and neither have CountGage and
  // LevelupEffect below; their declarations come in through the other menu headers, so an include
  // that looks unrelated may still be needed.
  engine::registerType<CompleteController>();
  engine::registerType<CompletePopup>();
  engine::registerType<CountGage>();
  engine::registerType<LevelupPopup>();
  engine::registerType<LevelupEffect>();
  engine::registerType<PausePopup>();
  engine::registerType<ElementsComponentController>();
  // ShopConfirm closes through a MenuPopup on the same object when there is one.
  engine::registerType<MenuPopup>();
  engine::registerType<FadeWith>();
  engine::registerType<RankList>();
  engine::registerType<CheckBox>();
  engine::registerType<toggleControlSingle>();
  engine::registerType<ItemButton>();
  engine::registerType<InputFieldControl>();
  engine::registerType<VolumeBarControl>();
  engine::registerType<Gage>();
  engine::registerType<FlashObject>();
  engine::registerType<EffectButtonLoop>();
  engine::registerType<magicEffectButton>();
  engine::registerType<ClickFalse>();
  engine::registerType<CheckState>();
  engine::registerType<CursorChanger>();
  engine::registerType<toggleParticleSystem>();
  engine::registerType<sunSlider>();
  engine::registerType<ActiveObjects>();
  engine::registerType<assetUrl>();
  engine::registerType<ExampleClass>();
  engine::registerType<ExampleCam>();
  // The four types of Shop.h. ShopPage::Ask looks for a ShopConfirm on the copy of its pop-up
  // template and gives up with an error when it finds none, so the template must be able to name
  // that type.
  engine::registerType<WalletLabel>();
  engine::registerType<ShopPage>();
  engine::registerType<ShopOffer>();
  engine::registerType<ShopConfirm>();
  engine::registerType<PopupGallery>();
  engine::registerType<BadgeCount>();
  engine::registerType<SwitchKnob>();
  // the login, level-up, achievements, message, settings and pause pages
  engine::registerType<LoginForm>();
  engine::registerType<LevelupPage>();
  engine::registerType<AchievementList>();
  engine::registerType<QuestBoard>();
  engine::registerType<MessageInbox>();
  engine::registerType<MessageView>();
  engine::registerType<GameSettings>();
  engine::registerType<PausePage>();
  engine::registerType<PageEntrance>();
}

}  // namespace shmup

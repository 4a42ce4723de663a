/// GlobalDefines: the names of the menu scenes (each a scene of the build list, build indices
/// 0 to 19 in this order) and the save-store keys the whole game shares.
#pragma once

#include <array>
#include <string_view>

namespace shmup {

struct GlobalDefines {
  static constexpr std::string_view SCENE_TITLE = "01_Title";
  static constexpr std::string_view SCENE_LOGIN = "02_Login";
  static constexpr std::string_view SCENE_STAGE = "03_Stage";
  static constexpr std::string_view SCENE_STAGE_START = "04_StageStart";
  static constexpr std::string_view SCENE_COMPLETE = "05_Complete";
  static constexpr std::string_view SCENE_LEVELUP = "06_Levelup";
  static constexpr std::string_view SCENE_ACHIEVEMENTS = "07_Achievements";
  static constexpr std::string_view SCENE_SHOP_COIN = "08_ShopCoin";
  static constexpr std::string_view SCENE_SHOP_GEM = "09_ShopGem";
  static constexpr std::string_view SCENE_SHOP_LIFE = "10_ShopLife";
  static constexpr std::string_view SCENE_SHOP_ITEM = "11_ShopItem";
  static constexpr std::string_view SCENE_MESSAGE = "12_Message";
  static constexpr std::string_view SCENE_SETTING = "13_Setting";
  static constexpr std::string_view SCENE_PAUSE = "14_Pause";
  static constexpr std::string_view SCENE_ICONS = "15_Icons";
  static constexpr std::string_view SCENE_RANK = "16_Rank";
  static constexpr std::string_view SCENE_FUNCTION_BUTTON = "17_FunctionButton";
  static constexpr std::string_view SCENE_ACTIONTEXT = "18_ActionText";
  static constexpr std::string_view SCENE_COMPONENT = "19_Component";
  static constexpr std::string_view SCENE_POPUP = "20_Popup";

  static constexpr std::string_view KEY_PLAYER_GOLD = "KEY_PLAYER_GOLD";
  static constexpr std::string_view KEY_PLAYER_BEST_COUNT = "KEY_PLAYER_BEST_COUNT";
  /// The wallet the shops spend from and fill (32-bit integers); an item's key is the prefix
  /// followed by the item's name.
  static constexpr std::string_view KEY_WALLET_COINS = "wallet.coins";
  static constexpr std::string_view KEY_WALLET_GEMS = "wallet.gems";
  static constexpr std::string_view KEY_WALLET_LIVES = "wallet.lives";
  static constexpr std::string_view KEY_WALLET_ITEM_PREFIX = "wallet.item.";
  // the pilot's profile, settings and progress kept by the menu pages (gold is an int)
  static constexpr std::string_view KEY_PILOT_NAME = "KEY_PILOT_NAME";
  static constexpr std::string_view KEY_LOGIN_REMEMBER = "KEY_LOGIN_REMEMBER";
  static constexpr std::string_view KEY_PILOT_LEVEL = "KEY_PILOT_LEVEL";
  /// The experience earned in play (int); the level rises with it (PilotProfile.h).
  static constexpr std::string_view KEY_PILOT_XP = "KEY_PILOT_XP";
  static constexpr std::string_view KEY_SETTING_VIBRATION = "KEY_SETTING_VIBRATION";
  static constexpr std::string_view KEY_SETTING_NOTIFICATIONS = "KEY_SETTING_NOTIFICATIONS";
  static constexpr std::string_view KEY_SETTING_LANGUAGE = "KEY_SETTING_LANGUAGE";
  /// Bools, off until chosen: no shake or flash of the screen; the shots' second palette.
  static constexpr std::string_view KEY_SETTING_REDUCE_MOTION = "KEY_SETTING_REDUCE_MOTION";
  static constexpr std::string_view KEY_SETTING_SHOT_PALETTE = "KEY_SETTING_SHOT_PALETTE";
  /// Prefixes: one bool per achievement ("KEY_ACHIEVEMENT_CLAIMED.first_flight") or message.
  static constexpr std::string_view KEY_ACHIEVEMENT_CLAIMED = "KEY_ACHIEVEMENT_CLAIMED.";
  static constexpr std::string_view KEY_MESSAGE_READ = "KEY_MESSAGE_READ.";
  static constexpr std::string_view KEY_MESSAGE_DELETED = "KEY_MESSAGE_DELETED.";
  /// Prefix: the day (calendar::today) a gift pack was last claimed, one int per pack
  /// ("KEY_GIFT_CLAIMED_DAY.wallet.coins.6000").
  static constexpr std::string_view KEY_GIFT_CLAIMED_DAY = "KEY_GIFT_CLAIMED_DAY.";
  /// Prefix: one bool per pilot level whose reward "06_Levelup" has paid ("KEY_LEVEL_PAID.4").
  static constexpr std::string_view KEY_LEVEL_PAID = "KEY_LEVEL_PAID.";
  /// Prefix: one bool per quest whose reward was paid ("KEY_QUEST_PAID.first_clear").
  static constexpr std::string_view KEY_QUEST_PAID = "KEY_QUEST_PAID.";

  /// The shop's items ("11_ShopItem"), by the names the wallet keeps them under: what each does
  /// in a stage is StageItems' (game/arsenal).
  static constexpr std::string_view ITEM_SHIELD = "Shield";
  static constexpr std::string_view ITEM_BOMB = "Bomb";
  static constexpr std::string_view ITEM_MISSILES = "Missiles";
  static constexpr std::string_view ITEM_LASER = "Laser";
  static constexpr std::string_view ITEM_POWER_UP = "Power Up";
  static constexpr std::string_view ITEM_EXTRA_TIME = "Extra Time";
  /// The controls last chosen on a stage's start screen (an int, the `InputType`).
  static constexpr std::string_view KEY_SETTING_CONTROLS = "KEY_SETTING_CONTROLS";
  /// Online play (game/play/Online.h): the service's address kept as a setting, the pilot
  /// signed in there and the session token it gave (never the password).
  static constexpr std::string_view KEY_SETTING_SERVER = "online.server";
  static constexpr std::string_view KEY_ONLINE_PILOT = "online.pilot";
  static constexpr std::string_view KEY_ONLINE_TOKEN = "online.token";

  /// Every menu scene in build order: the navigation bar has one button for each.
  static constexpr std::array<std::string_view, 20> kMenuScenes = {
      SCENE_TITLE,     SCENE_LOGIN,           SCENE_STAGE,      SCENE_STAGE_START, SCENE_COMPLETE,
      SCENE_LEVELUP,   SCENE_ACHIEVEMENTS,    SCENE_SHOP_COIN,  SCENE_SHOP_GEM,    SCENE_SHOP_LIFE,
      SCENE_SHOP_ITEM, SCENE_MESSAGE,         SCENE_SETTING,    SCENE_PAUSE,       SCENE_ICONS,
      SCENE_RANK,      SCENE_FUNCTION_BUTTON, SCENE_ACTIONTEXT, SCENE_COMPONENT,   SCENE_POPUP};
};

}  // namespace shmup

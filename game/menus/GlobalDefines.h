/// GlobalDefines: every scene name of the build and the declared save-store keys, fixed once
/// for the whole game so that screens and buttons name scenes the same way.
#pragma once

#include <string_view>

namespace shmup {

// Holds the scene names and two store keys as compile-time constants, with no state. Each scene's
// text starts with a two-digit number, 01 to 20 in the order declared, which the constant's name
// leaves out. The views point at string literals, so they stay valid for the whole run.
struct GlobalDefines {
  static constexpr std::string_view SCENE_TITLE = "01_Title";
  static constexpr std::string_view SCENE_LOGIN = "02_Login";
  // LevelupPage and LoginForm spell out this same text as the default of nextScene, so a rename
  // has to reach them too.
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
  // A stored value is found by this text, so changing it would leave what existing saves hold
  // under it unread.
  static constexpr std::string_view KEY_PLAYER_GOLD = "KEY_PLAYER_GOLD";
  static constexpr std::string_view KEY_PLAYER_BEST_COUNT = "KEY_PLAYER_BEST_COUNT";
};

}  // namespace shmup

/// The shop pages: offers that trade one currency of the wallet for another (or for an item),
/// gift packs that stand where a store would sell coins and gems for money (this game takes
/// no payment: they grant their amount once the player confirms), the page's notice line that
/// says what happened, and the wallet figures of the top bar.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/play/Wallet.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace shmup {

class ShopOffer;

/// A figure of the wallet (the top bar's coins, gems and lives, an item's count), read again
/// whenever the wallet changes.
class WalletLabel : public engine::Behaviour {
  ENGINE_COMPONENT(WalletLabel, engine::Behaviour)
 public:
  Currency currency = Currency::coins;
  std::string item;                     // with currency item: which one
  engine::Ref<engine::ui::Text> label;  // its own Text when not set
  std::string prefix;                   // before the figure ("Owned: ")

  void Refresh();
  void onStart() override;
  void onFrame() override;

 private:
  uint32_t seen_ = 0;
};

/// A shop page: where its offers report, and the pop-up that asks before a gift is granted or a
/// large spend is made.
class ShopPage : public engine::Behaviour {
  ENGINE_COMPONENT(ShopPage, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Text> notice;           // the line that tells what happened
  engine::Ref<engine::SceneObject> confirmPopup;  // template with a ShopConfirm
  engine::Ref<engine::Node> popupParent;
  engine::Color goodColor{0.55f, 1, 0.6f, 1};
  engine::Color badColor{1, 0.5f, 0.45f, 1};
  float noticeSeconds = 2.5f;  // how long a notice stays before it fades

  /// Shows `message` on the notice line; `good` picks its colour.
  void Say(const std::string& message, bool good);
  /// Opens the confirmation pop-up for a gift or a spend that asks first.
  void Ask(ShopOffer& offer);
  std::string contentError() const;
};

/// One offer of a shop: `amount` of `grants` for `price` of `priceIn`; a `gift` asks first and
/// then grants its amount without taking anything, at most once a day. A trade that spends
/// gems, or more than a tenth of the coins held, asks first too; a cheaper one goes at once.
class ShopOffer : public engine::Behaviour {
  ENGINE_COMPONENT(ShopOffer, engine::Behaviour)
 public:
  engine::Ref<ShopPage> shop;
  Currency grants = Currency::coins;
  std::string item;  // with grants item: which one
  int amount = 1;
  Currency priceIn = Currency::coins;
  int price = 0;
  bool gift = false;
  /// The buy button's caption: a gift claimed today says there when it comes back.
  engine::Ref<engine::ui::Text> caption;
  std::string comesBackText = "TOMORROW";

  /// The buy button: a gift or a large spend asks for confirmation, a cheaper trade happens at
  /// once; a refused one says why.
  void Buy();
  /// Adds the amount (a trade takes its price first); false and a notice saying why when not.
  bool Grant();
  /// What the confirmation asks.
  std::string Question() const;
  /// A trade that asks before it spends: any gems, or more than a tenth of the coins held.
  bool AsksFirst() const;
  /// A gift already claimed today (the store keeps the day of the last claim).
  bool ClaimedToday() const;
  /// The store key of this gift's last claim: one per pack, shared by every card showing it.
  std::string giftKey() const;
  std::string contentError() const;

  void onStart() override;

 private:
  void showCaption();
  /// Says why the trade cannot happen now; empty when it can.
  std::string refusal() const;
  std::string captionText_;
  float captionSize_ = 0;
  bool captionTaken_ = false;
};

/// The confirmation pop-up of a gift or a large spend: confirm grants it, either button closes.
class ShopConfirm : public engine::Behaviour {
  ENGINE_COMPONENT(ShopConfirm, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Text> message;
  engine::Ref<ShopOffer> offer;  // set by the page that opens it

  void Confirm();
  void Cancel();

 private:
  void close();
};

}  // namespace shmup

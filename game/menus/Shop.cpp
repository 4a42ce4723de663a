// Shop offers, their page's notices and confirmation pop-up, and the wallet figures.
#include "game/menus/Shop.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/MenuPopup.h"
#include "game/play/Calendar.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

namespace shmup {

namespace tween = engine::tween;

// ---- WalletLabel

void WalletLabel::describe(engine::Describe<WalletLabel>& d) {
  d.field("currency", &WalletLabel::currency)
      .field("item", &WalletLabel::item)
      .field("label", &WalletLabel::label)
      .field("prefix", &WalletLabel::prefix)
      .call("Refresh", &WalletLabel::Refresh);
}

void WalletLabel::onStart() {
  if (!label) label = getComponent<engine::ui::Text>();
  Refresh();
}

void WalletLabel::onFrame() {
  // the store is read only after a change, not every frame
  if (seen_ != wallet::revision()) Refresh();
}

void WalletLabel::Refresh() {
  // Recorded before the label is checked, so a missing label throws again only after the wallet's
  // revision changes, not on every onFrame.
  seen_ = wallet::revision();
  if (!label) throw engine::MissingReference("the Text of WalletLabel");
  const int32_t n = wallet::amount(currency, item);
  label->setText(prefix + wallet::figure(n));
}

// ---- ShopPage

void ShopPage::describe(engine::Describe<ShopPage>& d) {
  d.field("notice", &ShopPage::notice)
      .field("confirmPopup", &ShopPage::confirmPopup)
      .field("popupParent", &ShopPage::popupParent)
      .field("goodColor", &ShopPage::goodColor)
      .field("badColor", &ShopPage::badColor)
      .field("noticeSeconds", &ShopPage::noticeSeconds);
}

std::string ShopPage::contentError() const {
  if (noticeSeconds <= 0) return "noticeSeconds must be above 0";
  return {};
}

void ShopPage::Say(const std::string& message, bool good) {
  engine::log::info("shop: {}", message);
  // The notice line is optional: without it the message still reaches the log.
  if (!notice) return;
  // a newer notice replaces the one still showing, and its fade starts over
  tween::kill(notice->object());
  notice->setText(message);
  engine::Color c = good ? goodColor : badColor;
  // The whole colour is set again, alpha included, because the fade of an earlier notice may have
  // left the text transparent. With the default noticeSeconds the new fade waits 2.5 seconds.
  notice->setColor(c);
  menus::fade(*notice, 0, 0.4f).delay(noticeSeconds);
}

void ShopPage::Ask(ShopOffer& offer) {
  if (!confirmPopup) {
    // without a way to ask, nothing is granted unasked
    engine::log::error("ShopPage {}: no confirmPopup to ask before a gift", object().name());
    return;
  }
  engine::SceneObject& copy =
      menus::placePanel(*confirmPopup, popupParent.get(), confirmPopup->name());
  // The component can be looked up only once the panel is placed. If it is missing, the copy is
  // removed at once, since nothing on it could confirm or cancel the offer.
  ShopConfirm* confirm = copy.getComponent<ShopConfirm>();
  if (!confirm) {
    engine::log::error("ShopPage {}: the template {} has no ShopConfirm", object().name(),
                       confirmPopup->name());
    world().destroyNow(copy);
    return;
  }
  // From here the pop-up carries the offer, and ShopConfirm::Confirm calls its Grant. The question
  // is written once, on opening; Grant checks the wallet again by itself.
  confirm->offer = &offer;
  if (confirm->message) confirm->message->setText(offer.Question());
}

// ---- ShopOffer

void ShopOffer::describe(engine::Describe<ShopOffer>& d) {
  d.field("shop", &ShopOffer::shop)
      .field("grants", &ShopOffer::grants)
      .field("item", &ShopOffer::item)
      .field("amount", &ShopOffer::amount)
      .field("priceIn", &ShopOffer::priceIn)
      .field("price", &ShopOffer::price)
      .field("gift", &ShopOffer::gift)
      .field("caption", &ShopOffer::caption)
      .field("comesBackText", &ShopOffer::comesBackText)
      .call("Buy", &ShopOffer::Buy)
      .call("Grant", &ShopOffer::Grant);
}

// Returns the first fault found, or an empty string. The currency checks skip gifts, since a gift
// never reads priceIn to take a payment; the checks on amount and price apply to gifts too.
std::string ShopOffer::contentError() const {
  if (amount <= 0) return fmt::format("amount must be above 0, is {}", amount);
  if (amount > wallet::ceiling(grants))
    return fmt::format("amount {} is more than the wallet holds ({})", amount,
                       wallet::ceiling(grants));
  if (price < 0) return fmt::format("price must not be negative, is {}", price);
  if (grants == Currency::item && item.empty()) return "an item offer needs the item's name";
  if (!gift && priceIn == Currency::item) return "a price is paid in coins, gems or lives";
  if (!gift && priceIn == grants && grants != Currency::item)
    return "an offer trades one currency for another";
  return {};
}

void ShopOffer::onStart() { showCaption(); }

void ShopOffer::showCaption() {
  engine::ui::Text* text = caption.get();
  if (!text) return;
  // The original caption and size are taken once, before the first change. Taken again after a
  // claim, they would be the "comes back" text and the reduced size, and a size of 40 would shrink
  // to 32, then 25.6.
  if (!captionTaken_) {
    captionText_ = text->text;
    captionSize_ = text->fontSize;
    captionTaken_ = true;
  }
  const bool away = gift && ClaimedToday();
  const std::string& want = away ? comesBackText : captionText_;
  if (text->text != want) text->setText(want);
  // the longer word is set a size smaller, so it stays inside the button
  text->fontSize = away ? captionSize_ * 0.8f : captionSize_;
}

// The amount is part of the key, so changing a pack's amount in the content starts a new key, and
// a claim made under the old amount no longer counts.
std::string ShopOffer::giftKey() const {
  std::string id = wallet::key(grants, item);
  id += '.';
  id += std::to_string(amount);
  return profile::entryKey(GlobalDefines::KEY_GIFT_CLAIMED_DAY, id);
}

bool ShopOffer::ClaimedToday() const {
  if (!gift) return false;
  engine::SaveStore& store = engine::SaveStore::shared();
  const std::string k = giftKey();
  // hasKey keeps the default 0 from being taken for a stored day. Only equality with today counts
  // as claimed; any other stored day leaves the gift open.
  return store.hasKey(k) && store.getInt(k, 0) == calendar::today();
}

// A free trade and one paid in lives go through unasked. With 500 coins held, a price of 50 gives
// 500 > 500 and does not ask, while 51 gives 510 > 500 and does. The 64-bit product keeps a large
// price from overflowing when multiplied by 10.
bool ShopOffer::AsksFirst() const {
  if (gift) return true;
  if (price <= 0) return false;
  if (priceIn == Currency::gems) return true;
  // more than a tenth of the purse: price / held > 1 / 10, counted wide
  return priceIn == Currency::coins && int64_t{price} * 10 > int64_t{wallet::amount(priceIn)};
}

std::string ShopOffer::Question() const {
  if (gift)
    return fmt::format("Add {} to your wallet?\nA gift, once a day: no payment is taken.",
                       wallet::describe(grants, amount, item));
  return fmt::format("Spend {} on {}?", wallet::describe(priceIn, price),
                     wallet::describe(grants, amount, item));
}

std::string ShopOffer::refusal() const {
  if (gift && ClaimedToday()) return "Claimed today: this gift comes back tomorrow.";
  const int32_t held = wallet::amount(grants, item);
  // Compares with the room left instead of adding amount to held, which could overflow. With a
  // ceiling of 100 and 95 held, an amount of 5 fits and 6 is refused.
  if (amount > wallet::ceiling(grants) - held)
    return fmt::format("You can hold at most {}.",
                       wallet::describe(grants, wallet::ceiling(grants), item));
  if (!gift) {
    const int32_t have = wallet::amount(priceIn);
    if (have < price)
      return fmt::format("Not enough {}: this costs {:s}, you have {:s}.",
                         wallet::unitName(priceIn, 2), wallet::figure(price), wallet::figure(have));
  }
  return {};
}

// Takes one of three ways: a refusal is reported, a gift or large spend goes to the page's pop-up,
// which calls Grant later, and the rest is granted now. A shop is needed only for asking; without
// one a refusal is silent. Grant's result is not used here because Grant reports the outcome
// itself.
void ShopOffer::Buy() {
  // what cannot happen is said at once, not asked about first
  if (const std::string why = refusal(); !why.empty()) {
    if (shop) shop->Say(why, false);
    return;
  }
  if (AsksFirst()) {
    if (!shop) throw engine::MissingReference("the shop of ShopOffer " + object().name());
    shop->Ask(*this);
    return;
  }
  Grant();
}

bool ShopOffer::Grant() {
  auto say = [this](const std::string& m, bool good) {
    if (shop) shop->Say(m, good);
  };
  // asked again here: two confirmations opened together, or one left open past midnight
  if (const std::string why = refusal(); !why.empty()) {
    say(why, false);
    return false;
  }
  // the price, the goods and a gift's day are one change of the store: a write that fails, or
  // a process that dies between them, keeps none of them
  engine::SaveStore& store = engine::SaveStore::shared();
  engine::SaveStore::Batch batch(store);
  // The chain stops at the first step that fails, so commit is reached only when payment, goods
  // and a gift's claim day have all succeeded. A gift skips the spending, a trade skips the claim
  // day.
  const bool kept = (gift || wallet::spend(priceIn, price)) && wallet::add(grants, amount, item) &&
                    (!gift || store.setInt(giftKey(), calendar::today())) && batch.commit();
  if (!kept) {
    say("The purchase could not be saved.", false);
    return false;
  }
  say(fmt::format("+{} added.", wallet::describe(grants, amount, item)), true);
  // Comes after the commit because it reads the claim day just stored: a gift's caption changes to
  // comesBackText here.
  showCaption();
  return true;
}

// ---- ShopConfirm

void ShopConfirm::describe(engine::Describe<ShopConfirm>& d) {
  d.field("message", &ShopConfirm::message)
      .field("offer", &ShopConfirm::offer)
      .call("Confirm", &ShopConfirm::Confirm)
      .call("Cancel", &ShopConfirm::Cancel);
}

void ShopConfirm::Confirm() {
  // The pop-up closes whether or not the grant succeeds; Grant puts the reason for a failure on
  // the shop's notice line.
  if (offer) offer->Grant();
  offer = nullptr;  // a second press while closing grants nothing more
  close();
}

void ShopConfirm::Cancel() {
  // Cleared here as well, so a press on confirm while the pop-up is closing finds no offer to
  // grant.
  offer = nullptr;
  close();
}

// A pop-up with a MenuPopup is left to close itself through ClosePopup; one without it is
// destroyed directly.
void ShopConfirm::close() {
  if (MenuPopup* popup = getComponent<MenuPopup>())
    popup->ClosePopup();
  else
    world().destroy(object());
}

}  // namespace shmup

// Shop offers, their page's notices and confirmation pop-up, and the wallet figures.
#include "game/menus/Shop.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/MenuPopup.h"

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
  // A label set in the content wins; otherwise the Text beside this component is used, and Refresh
  // throws when there is neither.
  if (!label) label = getComponent<engine::ui::Text>();
  Refresh();
}

void WalletLabel::onFrame() {
  // the store is read only after a change, not every frame
  if (seen_ != wallet::revision()) Refresh();
}

void WalletLabel::Refresh() {
  // Noted before the label is checked, so a missing label throws once per wallet change and not
  // again every frame.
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
  if (!notice) return;
  // a newer notice replaces the one still showing, and its fade starts over
  tween::kill(notice->object());
  notice->setText(message);
  engine::Color c = good ? goodColor : badColor;
  // The last fade may have left the text transparent; setting the whole colour makes it visible
  // again before the new fade begins.
  notice->setColor(c);
  // The notice stands for noticeSeconds and then fades out over 0.4 seconds.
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
  ShopConfirm* confirm = copy.getComponent<ShopConfirm>();
  if (!confirm) {
    engine::log::error("ShopPage {}: the template {} has no ShopConfirm", object().name(),
                       confirmPopup->name());
    // The copy is already placed by now, so it is removed rather than left open with no offer
    // behind it.
    world().destroyNow(copy);
    return;
  }
  // Confirm grants through this link, and both answers clear it.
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
      .call("Buy", &ShopOffer::Buy)
      .call("Grant", &ShopOffer::Grant);
}

// Reports the first problem found, or an empty string when there is none. The price and currency
// rules are skipped for gifts where Grant would not use them.
std::string ShopOffer::contentError() const {
  if (amount <= 0) return fmt::format("amount must be above 0, is {}", amount);
  // Such an offer could not be granted even to an empty wallet.
  if (amount > wallet::ceiling(grants))
    return fmt::format("amount {} is more than the wallet holds ({})", amount,
                       wallet::ceiling(grants));
  if (price < 0) return fmt::format("price must not be negative, is {}", price);
  if (grants == Currency::item && item.empty()) return "an item offer needs the item's name";
  // Grant asks for the held amount of priceIn without an item name, so an item cannot serve as the
  // price.
  if (!gift && priceIn == Currency::item) return "a price is paid in coins, gems or lives";
  if (!gift && priceIn == grants && grants != Currency::item)
    return "an offer trades one currency for another";
  return {};
}

std::string ShopOffer::Question() const {
  return fmt::format("Add {} to your wallet?\nA gift: no payment is taken.",
                     wallet::describe(grants, amount, item));
}

// A gift goes round by the page's question, and ShopConfirm calls Grant later; a priced offer is
// granted at once.
void ShopOffer::Buy() {
  if (gift) {
    // Only a gift needs the shop, to ask through; a priced offer without one still works, but its
    // messages are not shown.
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
  const int32_t held = wallet::amount(grants, item);
  // Compared by subtraction because held + amount could overflow int32_t near a high ceiling. With
  // a ceiling of 999 and 995 held, an amount of 4 passes and 5 is refused.
  if (amount > wallet::ceiling(grants) - held) {
    say(fmt::format("You can hold at most {}.",
                    wallet::describe(grants, wallet::ceiling(grants), item)),
        false);
    return false;
  }
  if (!gift) {
    const int32_t have = wallet::amount(priceIn);
    // Having exactly the price is enough.
    if (have < price) {
      say(fmt::format("Not enough {}: this costs {:s}, you have {:s}.",
                      wallet::unitName(priceIn, 2), wallet::figure(price), wallet::figure(have)),
          false);
      return false;
    }
    // The payment comes before the goods, so a refused payment leaves the wallet with nothing
    // granted. It can fail even after the check above, and then ends here.
    if (!wallet::spend(priceIn, price)) {
      say("The purchase could not be saved.", false);
      return false;
    }
  }
  if (!wallet::add(grants, amount, item)) {
    // the price goes back: nothing is lost when the store refuses the write
    if (!gift) wallet::add(priceIn, price);
    say("The purchase could not be saved.", false);
    return false;
  }
  say(fmt::format("+{} added.", wallet::describe(grants, amount, item)), true);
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
  // The result is not looked at: the pop-up closes on a refusal too, and the reason appears in the
  // page's notice.
  if (offer) offer->Grant();
  offer = nullptr;  // a second press while closing grants nothing more
  close();
}

void ShopConfirm::Cancel() {
  offer = nullptr;
  close();
}

void ShopConfirm::close() {
  // A MenuPopup on the same object does the closing in its own way; without one the object is
  // simply destroyed.
  if (MenuPopup* popup = getComponent<MenuPopup>())
    popup->ClosePopup();
  else
    world().destroy(object());
}

}  // namespace shmup

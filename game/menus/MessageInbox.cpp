// The message page: kept read and deleted marks, the row window and the message pop-up.
#include "game/menus/MessageInbox.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/MenuPopup.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace shmup {

namespace {

// Marks are keyed by message id, not by place in the list, so reordering `messages` keeps them
// with the right message.
std::string readKey(const std::string& id) {
  return profile::entryKey(GlobalDefines::KEY_MESSAGE_READ, id);
}
std::string deletedKey(const std::string& id) {
  return profile::entryKey(GlobalDefines::KEY_MESSAGE_DELETED, id);
}

// Null both when the row has no child at `path` and when that child carries no Text.
engine::ui::Text* textAt(engine::SceneObject& row, std::string_view path) {
  engine::Node* n = row.node().find(path);
  return n ? n->object().getComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

void MessageInbox::Message::describe(engine::Describe<Message>& d) {
  d.field("id", &Message::id)
      .field("from", &Message::from)
      .field("subject", &Message::subject)
      .field("body", &Message::body)
      .field("date", &Message::date);
}

void MessageInbox::describe(engine::Describe<MessageInbox>& d) {
  d.field("messages", &MessageInbox::messages)
      .field("rows", &MessageInbox::rows)
      .field("messagePopup", &MessageInbox::messagePopup)
      .field("popupParent", &MessageInbox::popupParent)
      .field("unreadText", &MessageInbox::unreadText)
      .field("emptyNote", &MessageInbox::emptyNote)
      .call("OpenRow", &MessageInbox::OpenRow)
      .call("ReadAll", &MessageInbox::ReadAll)
      .call("ScrollBy", &MessageInbox::ScrollBy);
}

// Reports the first problem found, by its place in the data, and an empty string when there is
// none. Ids "a", "b", "a" give: messages/2: id "a" twice.
std::string MessageInbox::contentError() const {
  std::set<std::string> ids;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (messages[i].id.empty()) return fmt::format("messages/{}: an empty id", i);
    // Two messages with one id would share their marks, so reading or deleting one would do the
    // same to the other.
    if (!ids.insert(messages[i].id).second)
      return fmt::format("messages/{}: id \"{}\" twice", i, messages[i].id);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) return fmt::format("rows/{}: names no object", i);
    for (const char* p : {"Dot", "From", "Subject", "Date"})
      if (!rows[i]->node().find(p))
        return fmt::format("rows/{} ({}): has no \"{}\"", i, rows[i]->name(), p);
  }
  return "";
}

// Filters afresh on each call, so it follows the stored marks. The pointers lead into `messages`
// and hold only while that vector is unchanged.
std::vector<const MessageInbox::Message*> MessageInbox::shown() const {
  std::vector<const Message*> out;
  for (const Message& m : messages)
    if (!profile::storedBool(deletedKey(m.id))) out.push_back(&m);
  return out;
}

bool MessageInbox::isRead(const Message& m) const { return profile::storedBool(readKey(m.id)); }

// Counts over the whole undeleted list, including messages scrolled out of the rows.
int MessageInbox::unread() const {
  int n = 0;
  for (const Message* m : shown())
    if (!isRead(*m)) ++n;
  return n;
}

void MessageInbox::onStart() {
  // The window must know how many slots there are before refresh() asks it which entry each slot
  // shows.
  window_.visible = static_cast<int>(rows.size());
  refresh();
}

// Redraws everything from the stored marks, so a caller that changes a mark must store it first
// and then call this.
void MessageInbox::refresh() {
  std::vector<const Message*> list = shown();
  window_.count = static_cast<int>(list.size());
  window_.scrollTo(window_.first);  // a deletion near the end pulls the window back
  for (int slot = 0; slot < static_cast<int>(rows.size()); ++slot) {
    int e = window_.entryAt(slot);
    engine::SceneObject& row = *rows[slot];
    row.setActive(e >= 0);
    // A negative entry means the slot has no message: its row stays hidden and the list is not
    // indexed.
    if (e < 0) continue;
    const Message& m = *list[e];
    bool read = isRead(m);
    row.node().find("Dot")->object().setActive(!read);
    textAt(row, "From")->setText(m.from);
    engine::ui::Text* subject = textAt(row, "Subject");
    subject->setText(m.subject);
    // a read message steps back: its subject no longer calls for attention
    subject->color.a = read ? 0.6f : 1.f;
    textAt(row, "Date")->setText(m.date);
  }
  int n = unread();
  // An empty list also counts 0 unread and reads "All read", with the empty note shown beside it.
  if (unreadText) unreadText->setText(n ? fmt::format("{} unread", n) : "All read");
  if (emptyNote) emptyNote->setActive(list.empty());
}

void MessageInbox::OpenRow(int slot) {
  std::vector<const Message*> list = shown();
  int e = window_.entryAt(slot);
  // The list is built now but the window dates from the last refresh, so the upper bound is
  // checked as well.
  if (e < 0 || e >= static_cast<int>(list.size())) return;
  Open(list[e]->id);
}

engine::SceneObject* MessageInbox::Open(const std::string& id) {
  std::vector<const Message*> list = shown();
  auto it = std::find_if(list.begin(), list.end(), [&](const Message* m) { return m->id == id; });
  // A deleted message is missing from shown(), so its id ends here just like an unknown one.
  if (it == list.end()) {
    engine::log::warning("MessageInbox: no message \"{}\" to open", id);
    return nullptr;
  }
  engine::SceneObject* popup = nullptr;
  // The template is optional: without one the message is still marked read, and the result is
  // nullptr.
  if (messagePopup) {
    popup = &menus::placePanel(*messagePopup, popupParent.get(), messagePopup->name());
    if (auto* view = popup->getComponentInChildren<MessageView>()) view->show(**it);
  }
  engine::SaveStore::shared().setBool(readKey(id), true);
  refresh();
  return popup;
}

void MessageInbox::ReadAll() {
  engine::SaveStore& store = engine::SaveStore::shared();
  {
    // Gathers the marks into one batch; the inner scope ends it before refresh() reads them back.
    engine::SaveStore::Batch batch(store);
    for (const Message* m : shown())
      if (!isRead(*m)) store.setBool(readKey(m->id), true);
    batch.commit();
  }
  refresh();
}

// Only a mark is stored; the message stays in `messages` and shown() leaves it out from then on.
// An unknown or already deleted id returns false and writes nothing.
bool MessageInbox::Delete(const std::string& id) {
  std::vector<const Message*> list = shown();
  if (std::none_of(list.begin(), list.end(), [&](const Message* m) { return m->id == id; }))
    return false;
  engine::SaveStore::shared().setBool(deletedKey(id), true);
  refresh();
  return true;
}

void MessageInbox::ScrollBy(int rowsBy) {
  // Rows are redrawn only when the window reports that it moved.
  if (window_.scroll(rowsBy)) refresh();
}

void MessageView::describe(engine::Describe<MessageView>& d) {
  d.field("fromText", &MessageView::fromText)
      .field("subjectText", &MessageView::subjectText)
      .field("bodyText", &MessageView::bodyText)
      .field("dateText", &MessageView::dateText)
      .field("messageId", &MessageView::messageId)
      .call("Delete", &MessageView::Delete);
}

void MessageView::show(const MessageInbox::Message& m) {
  // Kept so that Delete() can name the message later; the view holds no pointer into the inbox's
  // list.
  messageId = m.id;
  if (fromText) fromText->setText(m.from);
  if (subjectText) subjectText->setText(m.subject);
  if (bodyText) bodyText->setText(m.body);
  if (dateText) dateText->setText(m.date);
}

void MessageView::Delete() {
  // The inbox is looked up in the world, as the pop-up is cloned from a template; with none there,
  // the pop-up just closes.
  if (auto* inbox = world().findComponent<MessageInbox>()) inbox->Delete(messageId);
  // MenuPopup plays its closing motion and then destroys the object. A second tap meanwhile
  // changes nothing: the inbox no longer finds the id, and the pop-up ignores a repeated close.
  if (auto* popup = getComponent<MenuPopup>())
    popup->ClosePopup();
  else
    world().destroy(object());
}

}  // namespace shmup

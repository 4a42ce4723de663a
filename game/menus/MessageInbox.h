/// MessageInbox: the message page. A list of the pilot's messages, unread ones marked; a tap
/// opens one in a pop-up (which marks it read) where it can be deleted. Read and deleted marks
/// are kept, so a deleted message stays gone. MessageView is that pop-up's own part.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/ListWindow.h"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace shmup {

class MessageInbox : public engine::Behaviour {
  ENGINE_COMPONENT(MessageInbox, engine::Behaviour)
 public:
  struct Message {
    ENGINE_RECORD(Message)
    std::string id;  // names its marks in the store; unique in the list
    std::string from;
    std::string subject;
    std::string body;
    std::string date;
  };

  std::vector<Message> messages;
  /// Row slots, top first; each has children "Dot" (the unread mark), "From", "Subject", "Date".
  std::vector<engine::Ref<engine::SceneObject>> rows;
  engine::Ref<engine::SceneObject> messagePopup;  // template, holds a MessageView
  engine::Ref<engine::Node> popupParent;
  engine::Ref<engine::ui::Text> unreadText;  // "2 unread"
  engine::Ref<engine::SceneObject> emptyNote;

  /// Opens the message row slot `slot` shows.
  void OpenRow(int slot);
  /// Opens message `id` in the pop-up and marks it read; the pop-up, or nullptr.
  engine::SceneObject* Open(const std::string& id);
  void ReadAll();
  /// Deletes message `id` for good; false when there is no such message left.
  bool Delete(const std::string& id);
  void ScrollBy(int rows);

  /// The messages not deleted, in list order.
  std::vector<const Message*> shown() const;
  bool isRead(const Message& m) const;
  int unread() const;

  void onStart() override;
  std::string contentError() const;

 private:
  void refresh();
  menus::ListWindow window_;
};

class MessageView : public engine::Behaviour {
  ENGINE_COMPONENT(MessageView, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Text> fromText;
  engine::Ref<engine::ui::Text> subjectText;
  engine::Ref<engine::ui::Text> bodyText;
  engine::Ref<engine::ui::Text> dateText;
  std::string messageId;

  void show(const MessageInbox::Message& m);
  /// Deletes the shown message and closes the pop-up.
  void Delete();
};

}  // namespace shmup

#pragma once
// One member of the directory: a card with the round letter avatar, the name
// (with a verified mark), the headline and city, and "Написать", which starts
// a conversation and opens its chat. The button has no busy state: each press
// asks the service again.

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

#include <qcorotask.h>

namespace torvan {

class AppController;
namespace common {
class LetterAvatar;
}

namespace kit {
class IconButton;
class IconView;
}

namespace community {

class MemberTile : public kit::Card {
    Q_OBJECT
public:
    MemberTile(AppController& controller, const Json& member, QWidget* parent = nullptr);

    // Shows `member` in place.
    void setMember(const Json& member);
    const Json& member() const { return _member; }

    kit::IconButton* writeButton() const { return _write; }

private:
    QCoro::Task<> _startConversation(qint64 memberId);

    AppController& _controller;
    Json _member;
    common::LetterAvatar* _avatar;
    kit::Label* _name;
    kit::IconView* _verified;
    kit::Label* _subtitle;
    kit::IconButton* _write;
};

}  // namespace community
}  // namespace torvan

#pragma once
// The signed-in user's conversations: a sign-in hint when nobody is signed
// in, "Диалогов пока нет" for none (neither can be pulled), a failed load
// with none held as its error and "Повторить", else a card per conversation
// in the controller's order; pulling reloads them. A card opens its chat.

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

#include <QWidget>

namespace torvan {

class AppController;
namespace common {
class EmptyState;
class LetterAvatar;
}

namespace kit {
class Badge;
class LoadStateView;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}

namespace community {

class ConversationRow : public kit::Card {
    Q_OBJECT
public:
    explicit ConversationRow(const Json& conversation, QWidget* parent = nullptr);

    void setConversation(const Json& conversation);
    const Json& conversation() const { return _conversation; }

    QString title() const;
    QString subtitle() const;
    kit::Badge* badge() const { return _badge; }

private:
    Json _conversation;
    common::LetterAvatar* _avatar;
    kit::Label* _title;
    kit::Label* _subtitle;
    kit::Badge* _badge;
};

class ConversationList : public QWidget {
    Q_OBJECT
public:
    explicit ConversationList(AppController& controller, QWidget* parent = nullptr);

    QList<ConversationRow*> rows() const;
    common::EmptyState* signedOutState() const { return _signedOut; }
    common::EmptyState* emptyState() const { return _empty; }
    kit::LoadStateView* states() const { return _states; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

private:
    void sync();

    AppController& _controller;
    common::EmptyState* _signedOut;
    kit::LoadStateView* _states;
    common::EmptyState* _empty;
    kit::PullToRefresh* _refresh;
    kit::RowColumn* _column;
    kit::KeyedList<ConversationRow, Json>* _rows;
};

}  // namespace community
}  // namespace torvan

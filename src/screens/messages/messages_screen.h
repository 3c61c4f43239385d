#pragma once
// The chat of one conversation: its messages from the controller, newest at
// the bottom, and the input row (attach a photo, the message, send). Opening
// loads the messages without waiting: a ring while none are held, a failure
// as its error and "Повторить". A long chat builds its newest rows first and
// older ones as the user scrolls up.

#include "core/json.h"
#include "widgets/common/photo_picker.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

class QScrollArea;

namespace torvan {

class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ActionRunner;
}

namespace kit {
class IconButton;
class LoadStateView;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}

namespace messages {

class MessageRow;

// The chat's photo is re-encoded at most this large on a side.
inline constexpr int kChatPhotoSide = 1800;
inline constexpr int kChatPhotoQuality = 82;

class MessagesScreen : public nav::TitledPage {
    Q_OBJECT
public:
    MessagesScreen(AppController& controller, qint64 conversationId, QWidget* parent = nullptr);

    qint64 conversationId() const { return _conversationId; }

    // The rows built so far, oldest first.
    QList<MessageRow*> rows() const;
    bool isBuilding() const;
    common::EmptyState* emptyState() const { return _empty; }
    kit::LoadStateView* states() const { return _states; }
    QScrollArea* scrollArea() const { return _scroll; }
    kit::TextField* input() const { return _input; }
    kit::IconButton* sendButton() const { return _send; }
    kit::IconButton* attachButton() const { return _attach; }
    bool isSending() const;
    bool isUploading() const;

    void setImagePicker(common::PhotoPicker picker) { _picker = std::move(picker); }

    // The two actions of the input row.
    void send();
    void attachImage();

private:
    QCoro::Task<> _sendText(QString text);
    void _load();
    const JsonList& _messages() const;
    bool _isOwn(const Json& message) const;
    void sync();
    void _keepBottomDistance();

    AppController& _controller;
    qint64 _conversationId;
    common::PhotoPicker _picker = common::PhotoPicker::system({kChatPhotoSide, kChatPhotoSide, kChatPhotoQuality}, false);
    kit::LoadStateView* _states;
    common::EmptyState* _empty;
    QScrollArea* _scroll;
    kit::RowColumn* _column;
    kit::KeyedList<MessageRow, Json>* _rows;
    kit::TextField* _input;
    kit::IconButton* _attach;
    kit::IconButton* _send;
    common::ActionRunner* _sending;
    common::ActionRunner* _uploading;
    // How far the view stands above the bottom; kept while rows are added.
    int _fromBottom = 0;
    bool _anchoring = false;
};

}  // namespace messages
}  // namespace torvan

#pragma once
// One message of a chat as a full-width row: the bubble stands at the right
// on the primary container colour for the user's own message, at the left on
// the highest surface container otherwise; at most 320 px wide, corners of 8.
// Inside, top to bottom: each attachment object (kMaxAttachmentViews at
// most), then the body when it is not empty.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QWidget>

namespace torvan {

class NetworkImage;

namespace messages {

inline constexpr int kBubbleMaxWidth = 320;
// The attachments a bubble shows, the first ones in order: each picture is a
// widget with a fetch of its own, and a message of this chat carries one.
inline constexpr int kMaxAttachmentViews = 10;

// A picture attachment at 220 × 160, cropped to fill; a 220 × 90 box with a
// broken-picture icon when it cannot be loaded.
class ImageAttachment : public QWidget {
    Q_OBJECT
public:
    explicit ImageAttachment(const QString& address, QWidget* parent = nullptr);
    NetworkImage* image() const { return _image; }

private:
    NetworkImage* _image;
};

// Any other file: a paperclip and its name on one line; a click opens the
// address outside the client, web addresses only.
class FileAttachment : public QWidget {
    Q_OBJECT
public:
    FileAttachment(const QString& address, const QString& name, QWidget* parent = nullptr);
    QString address() const { return _address; }
    QString name() const;

    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _open();

    QString _address;
    kit::Label* _name;
};

// The view of one attachment record (`attachmentView` of the chat).
QWidget* attachmentView(const Json& attachment, QWidget* parent = nullptr);

class MessageBubble : public QWidget {
    Q_OBJECT
public:
    MessageBubble(const Json& message, bool own, QWidget* parent = nullptr);

    bool isOwn() const { return _own; }
    QString bodyText() const;
    QList<QWidget*> attachmentViews() const { return _attachments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _own;
    kit::Label* _body = nullptr;
    QList<QWidget*> _attachments;
};

class MessageRow : public QWidget {
    Q_OBJECT
public:
    MessageRow(const Json& message, bool own, QWidget* parent = nullptr);

    const Json& message() const { return _message; }
    bool isOwn() const { return _bubble->isOwn(); }
    MessageBubble* bubble() const { return _bubble; }

private:
    Json _message;
    MessageBubble* _bubble;
};

}  // namespace messages
}  // namespace torvan

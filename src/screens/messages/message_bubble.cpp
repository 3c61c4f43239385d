/*
 * Builds and paints one chat message. A MessageRow holds one MessageBubble and pushes it to the
 * right for the viewer's own message, else to the left. The bubble's constructor reads the message
 * once, stacking the attachments first and the text below them, and attachmentView() chooses
 * between a picture and a file line. Widths are bound to kBubbleMaxWidth less the padding on both
 * sides, so text and file names fit inside the painted shape.
 */
#include "screens/messages/message_bubble.h"

#include "core/external_links.h"
#include "core/formatting.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/nav/elided_label.h"
#include "widgets/network_image.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::messages {
namespace {

constexpr int kPadding = 10;
// The picture's frame has this size from the start, so the chat does not shift when the image
// arrives.
constexpr int kPictureWidth = 220;
constexpr int kPictureHeight = 160;
constexpr int kBrokenHeight = 90;

// Wrapped text that asks for the width of its longest line, up to the
// bubble's; measured once, the text never changes.
class BubbleText : public kit::Label {
public:
    BubbleText(const QString& text, QWidget* parent) : kit::Label(text, kit::TextRole::BodyLarge, parent) {
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override {
        // Layouts ask for hints often and measuring wrapped text is costly, so the result is kept
        // in a mutable member; an invalid size means not measured yet.
        if (!_hint.isValid()) {
            const int widest = kBubbleMaxWidth - 2 * kPadding;
            // The great height keeps the box from limiting the text, so only the width causes
            // wrapping.
            const QRect box = fontMetrics().boundingRect(QRect(0, 0, widest, 100000), Qt::TextWordWrap, text());
            // Two spare pixels keep the longest line from wrapping again at its own measured
            // width: a box of 100 asks for 102, never more than `widest`.
            const int width = std::min(widest, box.width() + 2);
            _hint = QSize(width, heightForWidth(width));
        }
        return _hint;
    }
    // Lets a narrow layout squeeze the text to 60 pixels, or less if the text itself is shorter.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 60), fontMetrics().height()}; }

protected:
    void changeEvent(QEvent* event) override {
        // The kept size belongs to the old font. It is dropped before the base class handles the
        // event, so a hint asked for during that call is measured anew.
        if (event->type() == QEvent::FontChange) _hint = QSize();
        kit::Label::changeEvent(event);
    }

private:
    mutable QSize _hint;
};

}  // namespace

ImageAttachment::ImageAttachment(const QString& address, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("message-image"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _image = new NetworkImage(this);
    _image->setFit(NetworkImage::Fit::Cover);
    _image->setCornerRadius(6);
    _image->setFixedSize(kPictureWidth, kPictureHeight);
    _image->setAccessibleName(QStringLiteral("Фото"));
    layout->addWidget(_image);
    connect(_image, &NetworkImage::stateChanged, this, [this](NetworkImage::State state) {
        // A failed picture shrinks to the lower frame, and any other state brings the full height
        // back.
        _image->setFixedSize(kPictureWidth, state == NetworkImage::State::Failed ? kBrokenHeight : kPictureHeight);
    });
    // Set last, after the connection, so a state change raised during this call is not missed.
    _image->setUrl(QUrl(address));
}

FileAttachment::FileAttachment(const QString& address, const QString& name, QWidget* parent)
    : QWidget(parent), _address(address) {
    setObjectName(QStringLiteral("message-file"));
    setCursor(Qt::PointingHandCursor);
    // Lets the line take focus by Tab or click; without focus keyPressEvent() would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    auto* clip = new kit::IconView(QStringLiteral("attach_file"), 20, kit::ColorRole::OnSurfaceVariant, this);
    layout->addWidget(clip, 0, Qt::AlignVCenter);
    _name = new nav::ElidedLabel(name, this);
    _name->setObjectName(QStringLiteral("message-file-name"));
    kit::setTextStyle(_name, kit::TextRole::BodyMedium, kit::ColorRole::OnSurface);
    layout->addWidget(_name, 1);
}

QString FileAttachment::name() const { return _name->text(); }

QSize FileAttachment::sizeHint() const {
    const int text = kit::textWidth(_name->font(), _name->text());
    // 26 is the icon's 20 plus the layout's spacing of 6; change them together. A name 100 pixels
    // wide asks for 126, while a long one stops at the bubble's inner width and is elided.
    return {std::min(kBubbleMaxWidth - 2 * kPadding, 26 + text), QWidget::sizeHint().height()};
}

void FileAttachment::mouseReleaseEvent(QMouseEvent* event) {
    // Opens on release, so dragging off the line before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _open();
    QWidget::mouseReleaseEvent(event);
}

void FileAttachment::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        _open();
        // The key is used up here; passing it to the base class would hand it on to the parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

void FileAttachment::_open() {
    // Only web addresses leave the client from a chat, whatever the service sent.
    const QUrl url(_address);
    const QString scheme = url.scheme().toLower();
    // An empty or relative address has no scheme, so it ends here as well.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
    openExternalUrl(url);
}

QWidget* attachmentView(const Json& attachment, QWidget* parent) {
    const QString address = common::absoluteMediaUrl(json::at(attachment, "url"));
    // The declared type decides, not the file name: "image/png" gives a picture, "application/pdf"
    // a file line.
    if (json::text(attachment, "mime_type").startsWith(QLatin1String("image/"))) {
        return new ImageAttachment(address, parent);
    }
    const Json& name = json::at(attachment, "original_name");
    // A null name gets a general word, so the line still has text to show and an accessible name.
    return new FileAttachment(address, name.is_null() ? QStringLiteral("Вложение") : json::displayText(name), parent);
}

MessageBubble::MessageBubble(const Json& message, bool own, QWidget* parent) : QWidget(parent), _own(own) {
    setObjectName(own ? QStringLiteral("message-own") : QStringLiteral("message-other"));
    setMaximumWidth(kBubbleMaxWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, 8, kPadding, 8);
    layout->setSpacing(6);
    const Json& attachments = json::at(message, "attachments");
    if (attachments.is_array()) {
        for (const Json& attachment : attachments) {
            // The limit counts views already added, so skipped entries do not use it up.
            // Attachments past the limit are not shown.
            if (_attachments.size() == kMaxAttachmentViews) break;
            if (!attachment.is_object()) continue;
            QWidget* view = attachmentView(attachment, this);
            _attachments.append(view);
            layout->addWidget(view, 0, own ? Qt::AlignRight : Qt::AlignLeft);
        }
    }
    const QString body = json::text(message, "body");
    if (!body.isEmpty()) {
        _body = new BubbleText(body, this);
        _body->setObjectName(QStringLiteral("message-body"));
        layout->addWidget(_body);
    }
    // With neither text nor attachments the layout would leave just its margins; the minimum keeps
    // a visible bubble.
    if (!_body && _attachments.isEmpty()) setMinimumSize(48, 32);
}

QString MessageBubble::bodyText() const { return _body ? _body->text() : QString(); }

void MessageBubble::paintEvent(QPaintEvent*) {
    const auto& c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter would draw an outline around the shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(_own ? c.primaryContainer : c.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

MessageRow::MessageRow(const Json& message, bool own, QWidget* parent) : QWidget(parent), _message(message) {
    setObjectName(QStringLiteral("message-row"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bubble = new MessageBubble(message, own, this);
    // The stretch takes all spare width, so its place before or after the bubble decides the side,
    // and the bubble's factor of 0 keeps it from growing.
    if (own) layout->addStretch(1);
    layout->addWidget(_bubble, 0);
    if (!own) layout->addStretch(1);
    kit::setTextColor(_bubble, kit::ColorRole::OnSurface);
}

}  // namespace torvan::messages

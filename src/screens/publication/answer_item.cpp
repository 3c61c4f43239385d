/*
 * Turns one answer's JSON into a column of widgets, all of it in the constructor; nothing is
 * rebuilt later. Author, text and picture addresses are read back from the widgets rather than
 * from the JSON, so the accessors report what the item displays. The picture strip exists only
 * when the answer has media, and code that uses it must allow for null.
 */
#include "screens/publication/answer_item.h"

#include "widgets/nav/elided_label.h"
#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/publication/horizontal_strip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/network_image.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::publication {

// The body reads from _answer throughout, because the parameter has already been moved from.
AnswerItem::AnswerItem(Json answer, QWidget* parent) : QWidget(parent), _answer(std::move(answer)) {
    setObjectName(QStringLiteral("answer-item"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    const Json& author = json::at(_answer, "author");
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    _author = new nav::ElidedLabel(json::text(author, "display_name"), this);
    _author->setObjectName(QStringLiteral("answer-author"));
    kit::setTextRole(_author, kit::TextRole::TitleSmall, 700);
    // Preferred lets the name shrink below its full width, where the label elides it, while the
    // stretch added after the mark keeps the date at the right edge.
    _author->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->addWidget(_author);
    auto* verified = new kit::IconView(QStringLiteral("verified"), 16, this);
    verified->setObjectName(QStringLiteral("answer-verified"));
    verified->setColor(QColor::fromRgba(brand::kTeal));
    // The mark is created for each answer and merely hidden for an unofficial author, so _verified
    // is valid in both cases.
    verified->setVisible(json::isTrue(author, "is_official"));
    _verified = verified;
    header->addWidget(verified, 0, Qt::AlignVCenter);
    header->addStretch(1);
    _date = new kit::Label(common::formatDate(json::at(_answer, "created_at")), this);
    _date->setObjectName(QStringLiteral("answer-date"));
    kit::setTextStyle(_date, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant);
    header->addWidget(_date, 0, Qt::AlignVCenter);
    column->addLayout(header);

    _body = new kit::Label(json::displayText(_answer, "body"), this);
    _body->setObjectName(QStringLiteral("answer-body"));
    kit::setTextRole(_body, kit::TextRole::BodyMedium);
    _body->setWordWrap(true);
    _body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_body);

    const JsonList media = json::mapList(json::at(_answer, "media"));
    if (!media.empty()) {
        _pictures = new HorizontalStrip(kPictureHeight, kPictureGap, this);
        _pictures->setObjectName(QStringLiteral("answer-pictures"));
        for (const Json& element : media) {
            // Created without a parent: addItem() puts it into the strip's layout, which makes the
            // strip's inner row its owner.
            auto* picture = new NetworkImage;
            picture->setObjectName(QStringLiteral("answer-picture"));
            // The height equals the item height given to the strip, which reserves exactly that
            // much; a taller picture would be cut off.
            picture->setFixedSize(kPictureWidth, kPictureHeight);
            picture->setFit(NetworkImage::Fit::Cover);
            picture->setCornerRadius(8);
            picture->setUrl(QUrl(common::absoluteMediaUrl(json::at(element, "url"))));
            _pictures->addItem(picture);
        }
        column->addWidget(_pictures);
    }
}

QString AnswerItem::authorName() const { return _author->text(); }
QString AnswerItem::bodyText() const { return _body->text(); }
// Asks isHidden() and not isVisible(), since the latter is also false while the item or a parent
// of it has not been shown yet.
bool AnswerItem::showsVerifiedMark() const { return !_verified->isHidden(); }

QStringList AnswerItem::pictureUrls() const {
    QStringList urls;
    // The null test is part of the loop condition, so an answer without media yields an empty
    // list.
    for (int i = 0; _pictures && i < _pictures->count(); ++i) {
        if (auto* picture = qobject_cast<NetworkImage*>(_pictures->itemAt(i))) urls << picture->url().toString();
    }
    return urls;
}

}  // namespace torvan::publication

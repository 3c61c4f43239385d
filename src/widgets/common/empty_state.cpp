/*
 * Builds a column of icon, title and optional message once, in the constructor, and keeps it in
 * the middle of the widget. The texts live in the labels, and the getters read them back from
 * there. The icon's name is stored apart, as iconName() answers from it.
 */
#include "widgets/common/empty_state.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::common {

EmptyState::EmptyState(const QString& icon, const QString& title, std::optional<QString> message, QWidget* parent)
    : QWidget(parent), _icon(icon) {
    setObjectName(QStringLiteral("empty-state"));

    _iconView = new kit::IconView(icon, 44, kit::IconView::Role::Outline, this);
    _iconView->setObjectName(QStringLiteral("empty-state-icon"));

    _title = new kit::Label(title, this);
    _title->setObjectName(QStringLiteral("empty-state-title"));
    kit::setTextStyle(_title, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface);
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(_iconView, 0, Qt::AlignHCenter);
    column->addWidget(_title);
    // Without a message no label is made and _message stays null, which message() reports as
    // nullopt. A given but empty string still makes a label.
    if (message) {
        _message = new kit::Label(*message, this);
        _message->setObjectName(QStringLiteral("empty-state-message"));
        kit::setTextStyle(_message, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant);
        _message->setAlignment(Qt::AlignCenter);
        _message->setWordWrap(true);
        column->addWidget(_message);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below share the spare height, which centres the column.
    outer->addStretch(1);
    outer->addLayout(column);
    outer->addStretch(1);
}

QString EmptyState::title() const { return _title->text(); }

std::optional<QString> EmptyState::message() const {
    if (!_message) return std::nullopt;
    return _message->text();
}

}  // namespace torvan::common

/*
 * Assembles two small pieces from kit widgets, a placeholder box and a label with its value. Both
 * are filled once, at creation, and have no setters here for later changes.
 */
#include "screens/passports/passport_parts.h"

#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QHBoxLayout>
#include <QPainter>

namespace torvan::passports {

InlineEmpty::InlineEmpty(const QString& icon, const QString& message, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(box);
    auto* content = box->contentLayout();
    content->setContentsMargins(14, 12, 14, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Aligned to the top, so the icon stays beside the first line when the message wraps.
    row->addWidget(new kit::IconView(icon, 22, kit::ColorRole::Outline, box), 0, Qt::AlignTop);
    _message = new kit::Label(message, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, box);
    _message->setWordWrap(true);
    _message->setObjectName(QStringLiteral("passport-inline-empty"));
    row->addWidget(_message, 1);
    content->addLayout(row);
}

QString InlineEmpty::message() const { return _message->text(); }

// The value is trimmed for the test alone and shown as it came: " " gives nullptr, " A " keeps its
// blanks. The caller checks for null and puts the line into a layout itself.
QWidget* metadataLine(const QString& label, const QString& value, QWidget* parent) {
    if (value.trimmed().isEmpty()) return nullptr;
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* name = new kit::Label(label, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, line);
    // A fixed width makes lines placed below each other match: the value starts at 92 + 8 = 100 in
    // each.
    name->setFixedWidth(92);
    // Level with the first line of the larger value text.
    name->setContentsMargins(0, 2, 0, 0);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(name, 0, Qt::AlignTop);
    auto* text = new kit::Label(value, kit::TextRole::BodyMedium, line);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

}  // namespace torvan::passports

/*
 * Builds the card that sums up a project passport and fills it from the project's JSON. The
 * constructor creates the widgets once, with the badges, chip and id still empty. setProject then
 * changes texts, icons and visibility in place, and replaces the metadata lines only when their
 * content differs. The public link is kept in _link, which the two button handlers pass to
 * PassportScope for copying or opening, so the scope has to outlive the panel.
 */
#include "screens/passports/identity_panel.h"

#include "core/brand_colors.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::passports {

IdentityPanel::IdentityPanel(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-identity"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(box);
    auto* content = box->contentLayout();
    content->setContentsMargins(16, 14, 16, 14);
    content->setSpacing(10);

    auto* marks = new QWidget(box);
    auto* flow = new kit::FlowLayout(marks, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    _status = new common::TintBadge(QString(), QColor(), marks);
    _status->setObjectName(QStringLiteral("passport-status-badge"));
    flow->addWidget(_status);
    _visibility = new common::TintBadge(QString(), QColor::fromRgba(brand::kBlue), marks);
    _visibility->setObjectName(QStringLiteral("passport-visibility-badge"));
    flow->addWidget(_visibility);
    _audit = new kit::Chip(QString(), kit::Chip::Kind::Assist, marks);
    _audit->setObjectName(QStringLiteral("passport-audit-chip"));
    // The chip shows a state and has no click handler in this panel, so it takes no keyboard focus
    // and keeps the plain arrow cursor.
    _audit->setFocusPolicy(Qt::NoFocus);
    _audit->setCursor(Qt::ArrowCursor);
    flow->addWidget(_audit);
    content->addWidget(marks);

    _id = new kit::Label(QString(), kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, box);
    _id->setFont(kit::font(kit::TextRole::BodyLarge, 800));
    _id->setObjectName(QStringLiteral("passport-public-id"));
    // Lets the user select the id by mouse, since the copy button hands over the link and not this
    // text.
    _id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _id->setWordWrap(true);
    content->addWidget(_id);

    _metadataBox = new QWidget(box);
    _metadataLayout = new QVBoxLayout(_metadataBox);
    _metadataLayout->setContentsMargins(0, 0, 0, 0);
    _metadataLayout->setSpacing(2);
    content->addWidget(_metadataBox);

    _linkRow = new QWidget(box);
    auto* links = new QHBoxLayout(_linkRow);
    links->setContentsMargins(0, 2, 0, 0);
    links->setSpacing(8);
    _copy = new kit::Button(QStringLiteral("content_copy"), QStringLiteral("Ссылка"), kit::Button::Variant::Outlined,
                            _linkRow);
    _copy->setObjectName(QStringLiteral("passport-copy-link"));
    links->addWidget(_copy);
    _open = new kit::IconButton(QStringLiteral("open_in_new"), QStringLiteral("Открыть публичный паспорт"),
                                kit::IconButton::Variant::Outlined, _linkRow);
    _open->setObjectName(QStringLiteral("passport-open-link"));
    links->addWidget(_open);
    links->addStretch(1);
    content->addWidget(_linkRow);

    // Both handlers read _link at the click, not when they are connected, so after a new
    // setProject they act on the link of the project shown now.
    connect(_copy, &QAbstractButton::clicked, this, [this] { _scope.copyLink(_link); });
    connect(_open, &QAbstractButton::clicked, this, [this] { _scope.openUrl(_link); });
}

// May be called again with a newer record. Texts and visibility are set in both directions, shown
// as well as hidden, so no state of the previous project stays behind.
void IdentityPanel::setProject(const Json& project) {
    const QString status = json::displayText(json::at(project, "status"));
    _status->set(projectStatusLabel(status), statusColor(status));
    _visibility->setText(visibilityBadgeLabel(json::displayText(json::at(project, "visibility"))));
    // One flag picks both the icon and the text. The accessible name is copied from the chip
    // afterwards, so it has to follow setText or it would carry the previous state.
    const bool verified = json::isTrue(json::at(json::object(json::at(project, "audit")), "verified"));
    _audit->setIconName(verified ? QStringLiteral("verified_user") : QStringLiteral("gpp_maybe"));
    _audit->setText(verified ? QStringLiteral("Цепочка событий проверена") : QStringLiteral("Требуется проверка аудита"));
    _audit->setAccessibleName(_audit->text());

    // With public_id "P-7" and revision 3 the line reads "P-7 · редакция 3"; the number falls back
    // to 0 when the record has no revision.
    _id->setText(json::displayText(json::at(project, "public_id")) + QStringLiteral(" · редакция ")
                 + QString::number(json::intValue(json::at(project, "revision"), 0)));

    QList<std::pair<QString, QString>> metadata;
    // A value of nothing but spaces counts as empty and gets no line. Other values are kept as
    // they came, without trimming.
    const auto add = [&metadata](const QString& label, const QString& value) {
        if (!value.trimmed().isEmpty()) metadata.append({label, value});
    };
    add(QStringLiteral("Объект"), json::displayText(json::at(project, "object_code")));
    add(QStringLiteral("Площадка"), json::displayText(json::at(project, "location")));
    add(QStringLiteral("Заказчик"), json::displayText(json::at(project, "customer_name")));
    add(QStringLiteral("Подрядчик"), json::displayText(json::at(project, "contractor_name")));
    // The texts "A" and "B" become "A, B". An empty list joins to an empty string, which add then
    // drops.
    add(QStringLiteral("Нормативы"), json::displayTexts(json::at(project, "standards")).join(QStringLiteral(", ")));
    // Rebuilds the lines only if a label, a value or their order changed, so a refresh with the
    // same data keeps the existing widgets.
    if (metadata != _shownMetadata) {
        _shownMetadata = metadata;
        // takeAt gives null once the layout is empty, which ends the loop. Deleting a layout item
        // does not delete its widget, so the widget has to go first, while the item can still name
        // it.
        while (QLayoutItem* item = _metadataLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& [label, value] : metadata) {
            if (QWidget* line = metadataLine(label, value, _metadataBox)) _metadataLayout->addWidget(line);
        }
    }
    _metadataBox->setVisible(!metadata.isEmpty());

    _link = PassportScope::publicLink(json::displayText(json::at(project, "public_path")));
    // Hiding the whole row without a link also keeps the user from clicking the buttons while
    // _link is empty.
    _linkRow->setVisible(!_link.isEmpty());
}

QString IdentityPanel::idLine() const { return _id->text(); }

QStringList IdentityPanel::metadata() const {
    QStringList lines;
    for (const auto& [label, value] : _shownMetadata) lines.append(label + QStringLiteral(": ") + value);
    return lines;
}

}  // namespace torvan::passports

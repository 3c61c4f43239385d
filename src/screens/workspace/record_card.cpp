/*
 * Shows one journal record as a card that can be clicked while the record may be edited. setRecord
 * stores the record, hands it to the avatar, which picks colours and an icon, then refreshes the
 * texts and puts a lock in place of the menu button when recordMenu offers nothing. Menu choices
 * and clicks on the card both leave through actionChosen, with the record held at that moment. The
 * menu is filled late: setRecord only marks it stale, and menu() rebuilds it on the next request.
 */
#include "screens/workspace/record_card.h"

#include "core/brand_colors.h"
#include "screens/workspace/workspace_values.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::workspace {

RecordAvatar::RecordAvatar(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

void RecordAvatar::showRecord(const Json& record) {
    const bool voided = json::isTrue(record, "voided");
    const bool draft = isDraft(record);
    const QColor teal = QColor::fromRgba(brand::kTeal);
    // Emptied first, because background() and foreground() ignore the teal colours set below while
    // a tone pair is held. Voided is tested before draft, so a voided draft looks voided. A linked
    // project changes the icon alone: a linked draft keeps the draft colours under folder_special.
    _tones.reset();
    if (voided) {
        _tones = std::pair(brand::kVoidFill, brand::kVoidInk);
        _icon = QStringLiteral("block");
    } else {
        if (draft) _tones = std::pair(brand::kDraftFill, brand::kDraftInk);
        _background = kit::withOpacity(teal, 0.12);
        _foreground = teal;
        if (json::at(record, "linked_project").is_object()) {
            _icon = QStringLiteral("folder_special");
        } else {
            _icon = draft ? QStringLiteral("edit_note") : QStringLiteral("check");
        }
    }
    update();
}

void RecordAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawEllipse(QRectF(rect()));
    // The inset of 9 on each side leaves 40 - 18 = 22 pixels for the icon.
    kit::paintIcon(painter, QRectF(rect()).adjusted(9, 9, -9, -9), _icon, foreground());
}

// The tone is resolved against this widget at each call, so a repaint looks the colour up anew
// instead of using one fixed in showRecord.
QColor RecordAvatar::background() const { return _tones ? kit::toneColor(this, _tones->first) : _background; }

QColor RecordAvatar::foreground() const { return _tones ? kit::toneColor(this, _tones->second) : _foreground; }

RecordCard::RecordCard(const Json& record, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("record-card"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _avatar = new RecordAvatar(this);
    row->addWidget(_avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(QString(), this);
    kit::setTextRole(_title, kit::TextRole::TitleSmall, QFont::Bold);
    _title->setWordWrap(true);
    texts->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setWordWrap(true);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _menuButton = new kit::IconButton(QStringLiteral("more_vert"), QStringLiteral("Действия"),
                                      kit::IconButton::Variant::Standard, this);
    _menuButton->setObjectName(QStringLiteral("record-menu"));
    row->addWidget(_menuButton, 0, Qt::AlignTop);
    _lock = new kit::IconView(QStringLiteral("lock"), 22, this);
    _lock->setColor(QColor::fromRgba(brand::kLockGrey));
    row->addWidget(_lock, 0, Qt::AlignTop);
    contentLayout()->addLayout(row);
    connect(_menuButton, &QAbstractButton::clicked, this,
            [this] { menu()->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height()))); });
    // The flag is read from the record held at the time of the click, so the answer follows later
    // setRecord calls.
    connect(this, &kit::Card::clicked, this, [this] {
        if (json::isTrue(_record, "can_edit")) emit actionChosen(QStringLiteral("edit"), _record);
    });
    // Has to come last: setRecord writes to the avatar, both labels, the menu button and the lock.
    setRecord(record);
}

void RecordCard::setRecord(const Json& record) {
    _record = record;
    _avatar->showRecord(record);
    _title->setText(recordTitle(record));
    _subtitle->setText(recordSubtitle(record));
    setAccessibleName(_title->text());
    // The menu's entries (and their icons) are made when it is first opened.
    _menuStale = true;
    const std::vector<MenuEntry> entries = recordMenu(record);
    _menuButton->setVisible(!entries.empty());
    _lock->setVisible(entries.empty());
    setClickable(json::isTrue(record, "can_edit"));
}

QMenu* RecordCard::menu() {
    if (!_menu) {
        _menu = new QMenu(this);
        _menu->setObjectName(QStringLiteral("record-actions"));
    }
    if (_menuStale) {
        _menuStale = false;
        _menu->clear();
        for (const MenuEntry& entry : recordMenu(_record)) {
            QAction* action = _menu->addAction(
                kit::icon(entry.icon, kit::color(this, kit::ColorRole::OnSurfaceVariant)), entry.label);
            action->setObjectName(QStringLiteral("record-action-") + entry.action);
            // The key is copied because entry ends with its loop pass, while _record is read only
            // when the action fires.
            connect(action, &QAction::triggered, this, [this, key = entry.action] { emit actionChosen(key, _record); });
        }
    }
    return _menu;
}

QString RecordCard::title() const { return _title->text(); }
QString RecordCard::subtitle() const { return _subtitle->text(); }

QStringList RecordCard::menuTexts() const {
    QStringList texts;
    // isHidden tells whether the button itself was hidden by setRecord. isVisible would also be
    // false while a parent is not on screen, and the list would then come out empty for a card not
    // yet shown.
    if (_menuButton->isHidden()) return texts;
    for (const MenuEntry& entry : recordMenu(_record)) texts << entry.label;
    return texts;
}

}  // namespace torvan::workspace

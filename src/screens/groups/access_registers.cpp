/*
 * Turns a group's invitations, join codes and events into three expandable lists of rows.
 * setGroup() converts the records into view items with ready texts, stores them in three member
 * lists and then calls sync() on the keyed lists, which read those members and make or refill
 * AccessRow widgets. A row offers a revoke button when its item has a "view_revoke" text; the
 * click goes through revokeRequested() to AccessRegisters, which emits the signal for an
 * invitation or for a code. The ActionRunner from setRunner() receives the buttons of existing
 * rows and of rows made later.
 */
#include "screens/groups/access_registers.h"

#include "screens/groups/team_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/view_item.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {
namespace {

// AccessRow reads the "view_" keys for its display and "id" for the revoke click, so both have to
// be in the item.
Json invitationItem(const Json& invitation, const Json& catalog) {
    Json item = common::viewItem(invitation);
    const QString name = json::displayText(invitation, "display_name");
    // A name of blanks counts as missing and gives way to the e-mail. Trimming serves the test
    // alone; a real name is shown as it came.
    item["view_title"] = json::toStd(name.trimmed().isEmpty() ? json::displayText(invitation, "email") : name);
    item["view_subtitle"] = json::toStd(teamRoleLabel(catalog, json::text(invitation, "role")) +
                                        QStringLiteral(" · ") +
                                        teamAccessStatusLabel(json::displayText(invitation, "status")));
    // The presence of this key is what shows the button, so an invitation that is no longer
    // pending offers no revoking.
    if (json::text(invitation, "status") == QLatin1String("pending")) item["view_revoke"] = "Отозвать приглашение";
    return item;
}

Json codeItem(const Json& code, const Json& catalog) {
    Json item = common::viewItem(code);
    // Only the hint of the code is shown: hint "7F" with 3 of 10 uses gives the title "••••-7F"
    // and "3/10" in the subtitle.
    item["view_title"] = json::toStd(QStringLiteral("••••-") + json::displayText(code, "hint"));
    item["view_subtitle"] = json::toStd(teamRoleLabel(catalog, json::text(code, "role")) + QStringLiteral(" · ") +
                                        json::displayText(code, "use_count") + u'/' +
                                        json::displayText(code, "max_uses") + QStringLiteral(" · ") +
                                        teamAccessStatusLabel(json::displayText(code, "status")));
    if (json::text(code, "status") == QLatin1String("active")) item["view_revoke"] = "Отозвать код";
    return item;
}

// Sets no "view_revoke", which keeps the button of an event row hidden.
Json eventItem(const Json& event) {
    Json item = Json::object();
    item["view_title"] = json::toStd(teamEventLabel(json::displayText(event, "type")));
    item["view_subtitle"] = json::toStd(json::displayText(event, "actor_name") + QStringLiteral(" · ") +
                                        teamDate(json::at(event, "created_at")));
    return item;
}

// Runs over view items rather than raw records, so the record's "status" must survive viewItem().
int countStatus(const JsonList& items, const char* status) {
    int count = 0;
    for (const Json& item : items) {
        if (json::text(item, "status") == QLatin1String(status)) ++count;
    }
    return count;
}

using RowList = kit::KeyedList<AccessRow, Json>;

}  // namespace

AccessRegisters::AccessRegisters(QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("team-access-registers"));
    contentLayout()->setContentsMargins(4, 4, 4, 4);
    contentLayout()->setSpacing(0);

    kit::RowColumn* invitations = nullptr;
    kit::RowColumn* codes = nullptr;
    kit::RowColumn* events = nullptr;
    _invitationsSection = _makeSection(QStringLiteral("team-invitations-register"), QStringLiteral("Приглашения"),
                                       QStringLiteral("mail_outline"), &invitations);
    _codesSection = _makeSection(QStringLiteral("team-codes-register"), QStringLiteral("Временные коды"),
                                 QStringLiteral("key"), &codes);
    _eventsSection = _makeSection(QStringLiteral("team-events-register"), QStringLiteral("Журнал действий"),
                                  QStringLiteral("history"), &events);

    // `items` points at a member list that setGroup() clears and refills in place, so the pointer
    // stays valid and the next sync() sees the new content. The icon and the flag are captured by
    // value because the callbacks outlive this call.
    auto makeList = [this](kit::RowColumn* column, JsonList* items, const QString& revokeIcon, bool invitation) {
        auto* list = new RowList(
            column, [items]() -> const JsonList& { return *items; }, kit::recordId,
            [this, revokeIcon, invitation](const Json& item) {
                auto* row = new AccessRow(item, revokeIcon);
                // Covers rows made after setRunner(); those made earlier are registered by
                // setRunner() itself.
                if (_runner) _runner->addControl(row->actionControl());
                // A row reports just an id, and an invitation and a code may have the same number.
                // The captured flag decides which signal carries it.
                connect(row, &AccessRow::revokeRequested, this, [this, invitation](qint64 id) {
                    if (invitation) {
                        emit revokeInvitationRequested(id);
                    } else {
                        emit revokeCodeRequested(id);
                    }
                });
                return row;
            },
            [](AccessRow* row, const Json& item) {
                row->setItem(item);
                return true;
            });
        return list;
    };
    _invitationList = makeList(invitations, &_invitations, QStringLiteral("close"), true);
    _codeList = makeList(codes, &_codes, QStringLiteral("key_off"), false);
    // Event items show no button, so the flag has no effect for them, and the empty icon name
    // makes AccessRow fall back to "close".
    _eventList = makeList(events, &_events, QString(), false);
}

AccessRegisters::~AccessRegisters() = default;

// Adds the section to the card at once, so the order of the calls in the constructor is the order
// on screen. The section is the result; the column that will hold its rows comes back through
// `column`.
kit::ExpandableSection* AccessRegisters::_makeSection(const QString& name, const QString& title,
                                                       const QString& icon, kit::RowColumn** column) {
    auto* section = new kit::ExpandableSection(title, this);
    section->setObjectName(name);
    auto* head = section->header();
    // The icon is put in front of the title only when the header has a QHBoxLayout; with another
    // layout the section goes without an icon.
    if (auto* layout = qobject_cast<QHBoxLayout*>(head->layout())) {
        layout->insertWidget(0, new kit::IconView(icon, 20, kit::ColorRole::OnSurfaceVariant, head));
    }
    *column = new kit::RowColumn(section->content());
    (*column)->setObjectName(name + QStringLiteral("-rows"));
    section->contentLayout()->addWidget(*column);
    contentLayout()->addWidget(section);
    return section;
}

// Rebuilds the three lists from scratch, so a record absent from the new group is gone from them
// as well. They must be complete before the sync() calls below, which read them.
void AccessRegisters::setGroup(const Json& group, const Json& catalog) {
    _invitations.clear();
    _codes.clear();
    _events.clear();
    for (const Json& invitation : json::mapList(json::at(group, "invitations")))
        _invitations.push_back(invitationItem(invitation, catalog));
    for (const Json& code : json::mapList(json::at(group, "join_codes"))) _codes.push_back(codeItem(code, catalog));
    for (const Json& event : json::mapList(json::at(group, "events"))) {
        // Tested before adding, so at most the first kEventsShown events are kept, in the order
        // received.
        if (int(_events.size()) == kEventsShown) break;
        _events.push_back(eventItem(event));
    }
    // A section shows while it has records of whatever status: two used-up codes keep theirs
    // visible with the subtitle "0 активны".
    _invitationsSection->setVisible(!_invitations.empty());
    _invitationsSection->setSubtitle(QString::number(countStatus(_invitations, "pending")) +
                                     QStringLiteral(" ожидают ответа"));
    _codesSection->setVisible(!_codes.empty());
    _codesSection->setSubtitle(QString::number(countStatus(_codes, "active")) + QStringLiteral(" активны"));
    _eventsSection->setVisible(!_events.empty());
    _invitationList->sync();
    _codeList->sync();
    _eventList->sync();
    // With all three lists empty the card itself goes too; otherwise its frame would remain around
    // nothing.
    setVisible(!_invitations.empty() || !_codes.empty() || !_events.empty());
}

QList<AccessRow*> AccessRegisters::invitationRows() const {
    // The cast relies on makeList() having created a RowList for this member; codeRows() and
    // eventRows() depend on the same.
    return static_cast<RowList*>(_invitationList)->rows();
}
void AccessRegisters::setRunner(common::ActionRunner* runner) {
    _runner = runner;
    // Registers the rows that were made while _runner was not yet set. Event rows are left out
    // because they offer no action. The runner must not be null here, unlike in the row callback,
    // which tests it.
    for (AccessRow* row : invitationRows() + codeRows()) runner->addControl(row->actionControl());
}

QList<AccessRow*> AccessRegisters::codeRows() const { return static_cast<RowList*>(_codeList)->rows(); }
QList<AccessRow*> AccessRegisters::eventRows() const { return static_cast<RowList*>(_eventList)->rows(); }

AccessRow::AccessRow(const Json& item, const QString& revokeIcon, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("team-access-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    _title = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, this);
    _title->setObjectName(QStringLiteral("team-access-title"));
    _title->setWordWrap(true);
    text->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("team-access-subtitle"));
    _subtitle->setWordWrap(true);
    text->addWidget(_subtitle);
    row->addLayout(text, 1);
    // The icon is chosen once for the life of the row, while texts and visibility follow the item
    // through setItem().
    _revoke = new kit::IconButton(revokeIcon.isEmpty() ? QStringLiteral("close") : revokeIcon, QString(),
                                  kit::IconButton::Variant::Standard, this);
    _revoke->setObjectName(QStringLiteral("team-access-revoke"));
    row->addWidget(_revoke, 0, Qt::AlignVCenter);
    // The id is read from _item at the click instead of being captured, so a row refilled with
    // another record reports the current one.
    connect(_revoke, &QAbstractButton::clicked, this, [this] { emit revokeRequested(json::integer(_item, "id")); });
    setItem(item);
}

// Serves both the constructor and later updates of a reused row, so it sets each part again,
// including the button's visibility.
void AccessRow::setItem(const Json& item) {
    _item = item;
    _title->setText(json::text(item, "view_title"));
    _subtitle->setText(json::text(item, "view_subtitle"));
    const Json& revoke = json::at(item, "view_revoke");
    // Only a string shows the button. The same text becomes the tooltip and the accessible name,
    // since the button itself has just an icon.
    _revoke->setVisible(revoke.is_string());
    _revoke->setToolTip(kit::plainToolTip(json::text(revoke)));
    _revoke->setAccessibleName(json::text(revoke));
}

QString AccessRow::title() const { return _title->text(); }
QString AccessRow::subtitle() const { return _subtitle->text(); }
QWidget* AccessRow::actionControl() const { return _revoke; }
// isVisibleTo(this) disregards hidden parents, so a row in a collapsed section gives the same
// answer. Null means that the item cannot be revoked; actionControl() returns the button in either
// case.
kit::IconButton* AccessRow::revokeButton() const { return _revoke->isVisibleTo(this) ? _revoke : nullptr; }

}  // namespace torvan::groups

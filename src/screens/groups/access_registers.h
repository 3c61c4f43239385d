#pragma once
// The access registers under the member list: a bordered box of up to three
// collapsible sections, each present only when its list is not empty and
// collapsed at first: the group's invitations, its join codes and the first
// 30 events of its log. Rows of open invitations and codes end in a revoke
// button.

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

namespace torvan {
namespace common {
class ActionRunner;
}
namespace kit {
class ExpandableSection;
class IconButton;
class RowColumn;
class KeyedRows;
}  // namespace kit

namespace groups {

class AccessRow;

class AccessRegisters : public kit::Card {
    Q_OBJECT
public:
    static constexpr int kEventsShown = 30;

    explicit AccessRegisters(QWidget* parent = nullptr);
    ~AccessRegisters() override;

    // The group's lists; the box hides itself when all three are empty.
    // `catalog` names the roles.
    void setGroup(const Json& group, const Json& catalog);

    kit::ExpandableSection* invitationsSection() const { return _invitationsSection; }
    kit::ExpandableSection* codesSection() const { return _codesSection; }
    kit::ExpandableSection* eventsSection() const { return _eventsSection; }
    QList<AccessRow*> invitationRows() const;
    QList<AccessRow*> codeRows() const;
    QList<AccessRow*> eventRows() const;
    // The revoke buttons are disabled while `runner` runs (the one their requests go through).
    void setRunner(common::ActionRunner* runner);

signals:
    void revokeInvitationRequested(qint64 invitationId);
    void revokeCodeRequested(qint64 codeId);

private:
    struct Section;
    kit::ExpandableSection* _makeSection(const QString& name, const QString& title, const QString& icon,
                                         kit::RowColumn** column);

    JsonList _invitations, _codes, _events;
    kit::ExpandableSection* _invitationsSection;
    kit::ExpandableSection* _codesSection;
    kit::ExpandableSection* _eventsSection;
    kit::KeyedRows* _invitationList;
    kit::KeyedRows* _codeList;
    kit::KeyedRows* _eventList;
    common::ActionRunner* _runner = nullptr;
};

// A compact row of a register: a line, a line below it, and an optional
// revoke button. It shows a view item: "view_title", "view_subtitle" and,
// for an open entry, "view_revoke" (the tooltip of its button).
class AccessRow : public QWidget {
    Q_OBJECT
public:
    AccessRow(const Json& item, const QString& revokeIcon, QWidget* parent = nullptr);
    void setItem(const Json& item);
    QString title() const;
    QString subtitle() const;
    // Null when the entry cannot be revoked.
    kit::IconButton* revokeButton() const;
    // The revoke button, shown or not (a runner disables it while it runs).
    QWidget* actionControl() const;

signals:
    void revokeRequested(qint64 id);

private:
    Json _item;
    kit::Label* _title;
    kit::Label* _subtitle;
    kit::IconButton* _revoke;
};

}  // namespace groups
}  // namespace torvan

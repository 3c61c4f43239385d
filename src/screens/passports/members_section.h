#pragma once
// The passport's participants: the section header with their number and one
// row per member (avatar, name with the verified mark, role, and for a
// manager the remove button on every row but the owner's). The add dialog
// and the removal start from here too.

#include "core/json.h"

#include <QWidget>
#include <qcorotask.h>

namespace torvan {
namespace common {
class LetterAvatar;
}
namespace kit {
class IconButton;
class IconView;
class Label;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace common {
class SectionHeader;
}

namespace passports {

class PassportScope;
using common::SectionHeader;

class MemberRow : public QWidget {
    Q_OBJECT
public:
    // `member` carries "view_removable" (bool) besides the service's keys.
    explicit MemberRow(const Json& member, QWidget* parent = nullptr);

    void setMember(const Json& member);
    qint64 userId() const { return _userId; }
    QString letter() const;
    QString name() const;
    QString role() const;
    bool showsVerified() const;
    // Null when the row has no remove button.
    kit::IconButton* removeButton() const;

signals:
    void removeRequested(qint64 userId);

private:
    qint64 _userId = 0;
    common::LetterAvatar* _avatar;
    kit::Label* _name;
    kit::IconView* _verified;
    kit::Label* _role;
    kit::IconButton* _remove;
};

class MembersSection : public QWidget {
    Q_OBJECT
public:
    explicit MembersSection(PassportScope& scope, QWidget* parent = nullptr);
    ~MembersSection() override;

    void setProject(const Json& project);

    SectionHeader* header() const { return _header; }
    QList<MemberRow*> rows() const;

private:
    void _setBusy(bool busy);

    PassportScope& _scope;
    SectionHeader* _header;
    kit::RowColumn* _column;
    kit::KeyedList<MemberRow, Json>* _rows;
    JsonList _members;
    qint64 _projectId = 0;
};

// The dialog "Добавить участника": e-mail and role; it stays open with its
// input until the service has added the member.
QCoro::Task<> showAddMember(PassportScope& scope, Json project);
// Asks, then closes the member's access and loads the project again; the
// closed access is reported even when that load fails.
QCoro::Task<> removeMember(PassportScope& scope, qint64 projectId, qint64 userId);

}  // namespace passports
}  // namespace torvan

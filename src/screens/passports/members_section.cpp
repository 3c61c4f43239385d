/*
 * Lists the members of a project and handles adding and removing them. MembersSection copies the
 * member records, marks which of them may be removed and lets a KeyedList make or refill one
 * MemberRow per user id. A row never removes anybody itself: it emits the user id, and the section
 * starts removeMember, which asks first and then sends the request through the scope. While the
 * scope is busy, the remove buttons of the rows are disabled.
 */
#include "screens/passports/members_section.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/view_item.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/elided_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {

// Builds the widgets empty and leaves the content to setMember, so a new row and a refilled one go
// through the same code.
MemberRow::MemberRow(const Json& member, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-member"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    _avatar = new common::LetterAvatar(40, 17, 900, this);
    _avatar->setFillColor(kit::withOpacity(QColor::fromRgba(brand::kTeal), 0.12));
    _avatar->setLetterColor(QColor::fromRgba(brand::kTeal));
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(4);
    // The name cut with an ellipsis, the verified mark right after it.
    _name = new nav::ElidedLabel(QString(), this);
    kit::setTextStyle(_name, kit::TextRole::BodyLarge, kit::ColorRole::OnSurface);
    // As wide as the name when there is room, narrower (cut) when there is not.
    _name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _name->setObjectName(QStringLiteral("passport-member-name"));
    title->addWidget(_name, 0);
    _verified = new kit::IconView(QStringLiteral("verified"), 18, this);
    _verified->setColor(QColor::fromRgba(brand::kTeal));
    title->addWidget(_verified);
    // The stretch takes up the spare width, which keeps the verified mark next to a short name
    // instead of at the far edge.
    title->addStretch(1);
    texts->addLayout(title);
    _role = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _role->setObjectName(QStringLiteral("passport-member-role"));
    texts->addWidget(_role);
    row->addLayout(texts, 1);

    _remove = new kit::IconButton(QStringLiteral("person_remove"), QStringLiteral("Удалить из проекта"),
                                  kit::IconButton::Variant::Standard, this);
    _remove->setObjectName(QStringLiteral("passport-member-remove"));
    row->addWidget(_remove, 0, Qt::AlignVCenter);
    // Reads _userId at the click, so a row refilled with another record reports the id it holds
    // now.
    connect(_remove, &QAbstractButton::clicked, this, [this] { emit removeRequested(_userId); });
    // Has to come last, since setMember writes to the widgets created above.
    setMember(member);
}

// Sets each part again on every call, including hiding the mark and the button, so a row can be
// reused without traces of its former content.
void MemberRow::setMember(const Json& member) {
    _userId = json::intValue(json::at(member, "user_id"), 0);
    const QString name = json::displayText(json::at(member, "display_name"));
    const QString trimmed = name.trimmed();
    // The letter comes from the trimmed name, so leading spaces are not taken for it, and a blank
    // name gives "?". The name label itself keeps the untrimmed text.
    _avatar->setLetter(trimmed.isEmpty() ? QStringLiteral("?") : common::firstCharacter(trimmed));
    _name->setText(name);
    // The label may be cut when space is short, so the tooltip carries the whole name.
    _name->setToolTip(kit::plainToolTip(name));
    _verified->setVisible(json::isTrue(json::at(member, "verified")));
    _role->setText(roleLabel(json::displayText(json::at(member, "role"))));
    // view_removable is not read from the project's own permission data here;
    // MembersSection::setProject works it out and adds it to its copy of the record.
    _remove->setVisible(json::isTrue(json::at(member, "view_removable")));
}

QString MemberRow::letter() const { return _avatar->letter(); }
QString MemberRow::name() const { return _name->text(); }
QString MemberRow::role() const { return _role->text(); }
// isVisibleTo asks whether the mark would show if the row did, so the answer is right even while
// the page itself is not on screen. isVisible would be false then.
bool MemberRow::showsVerified() const { return _verified->isVisibleTo(this); }
// Answers null when this member cannot be removed, so callers have to check the pointer before
// using it.
kit::IconButton* MemberRow::removeButton() const { return _remove->isVisibleTo(this) ? _remove : nullptr; }

MembersSection::MembersSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-members"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _header = new SectionHeader(QStringLiteral("Участники"), nullptr, this);
    column->addWidget(_header);
    _column = new kit::RowColumn(this);
    _column->setSpacing(0);
    column->addWidget(_column);

    // Rows are matched by user_id. The list function returns _members by reference, so sync sees
    // whatever setProject last stored there.
    _rows = new kit::KeyedList<MemberRow, Json>(
        _column, [this]() -> const JsonList& { return _members; },
        [](const Json& member) { return json::intValue(json::at(member, "user_id"), 0); },
        [this](const Json& member) {
            auto* row = new MemberRow(member);
            connect(row, &MemberRow::removeRequested, this, [this](qint64 userId) {
                // _projectId is read when the signal arrives and passed by value, as is the user
                // id. A later setProject therefore cannot redirect a removal that is already being
                // confirmed.
                async::spawn(this, removeMember(_scope, _projectId, userId));
            });
            return row;
        },
        [](MemberRow* row, const Json& member) {
            row->setMember(member);
            return true;
        });
    connect(&_scope, &PassportScope::busyChanged, this, &MembersSection::_setBusy);
}

MembersSection::~MembersSection() = default;

// Rebuilds _members from scratch, but the rows on screen are brought in line only by the sync that
// follows.
void MembersSection::setProject(const Json& project) {
    _projectId = json::intValue(json::at(project, "id"), 0);
    const bool canManage = json::isTrue(json::at(json::object(json::at(project, "permissions")), "can_manage"));
    const qint64 ownerId = json::intValue(json::at(json::object(json::at(project, "owner")), "id"), 0);
    _members.clear();
    for (const Json& record : json::mapList(json::at(project, "members"))) {
        // Works on a copy, so the project's own JSON does not get the extra key. The reference is
        // used only within this pass, because the next emplace_back may move the elements.
        Json& member = _members.emplace_back(common::viewItem(record));
        // With can_manage true and owner 7, member 9 gets true and member 7 gets false, so the
        // owner has no remove button; without can_manage it is false for all. A missing user_id
        // and a missing owner id both read as 0 and compare equal, which also gives false.
        member["view_removable"] = canManage && json::intValue(json::at(member, "user_id"), 0) != ownerId;
    }
    _header->setCount(QString::number(_members.size()));
    _rows->sync();
    // Rows made by sync start with an enabled button, so the current busy state has to be applied
    // after it; busyChanged reports only later changes.
    _setBusy(_scope.busy());
}

QList<MemberRow*> MembersSection::rows() const { return _rows->rows(); }

// Finds the button by its object name because removeButton answers null for a hidden one. Hidden
// buttons are kept in step too, and are in the right state if they are shown later.
void MembersSection::_setBusy(bool busy) {
    for (MemberRow* row : _rows->rows()) {
        if (kit::IconButton* remove = row->findChild<kit::IconButton*>(QStringLiteral("passport-member-remove"))) {
            remove->setEnabled(!busy);
        }
    }
}

QCoro::Task<> showAddMember(PassportScope& scope, Json project) {
    // A QPointer turns null by itself if the page is destroyed, so it never holds a dangling
    // address.
    QPointer<QWidget> page = scope.page();
    auto* dialog = new kit::AlertDialog(QStringLiteral("Добавить участника"), page);
    dialog->setObjectName(QStringLiteral("passport-member-dialog"));
    auto* email = common::makeField(QStringLiteral("Email аккаунта"), QStringLiteral("passport-member-email"), dialog);
    if (QLineEdit* edit = email->lineEdit()) edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    dialog->contentLayout()->addWidget(email);
    auto* role = new common::ChoiceField(QStringLiteral("Роль"), addableRoles(), QStringLiteral("viewer"), dialog);
    role->setObjectName(QStringLiteral("passport-member-role-choice"));
    dialog->contentLayout()->addWidget(role);
    auto* note = new kit::Label(QStringLiteral("Для технических ролей нужен подтверждённый профиль специалиста."),
                                kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, dialog);
    note->setWordWrap(true);
    dialog->contentLayout()->addWidget(note);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("passport-member-submit"));
    // Read before the dialog runs, so the member is added to the project the dialog was opened
    // for.
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    common::DialogForm* form = dialogForm(scope, dialog, submit, QStringLiteral("Участник добавлен"));
    // Asks only that the text contains an @: "user@host" meets it and "user" does not. Spaces
    // around the address do not matter, as they are trimmed when the body is built.
    form->require(email, [](const QString& text) { return text.contains(u'@'); });
    // The fields are read at submit, while the returned lambda keeps its own copy of the body and
    // makes the request without going back to the widgets.
    form->onSubmit([&controller = scope.controller(), email, role, projectId] {
        Json body = Json::object();
        body["email"] = json::toStd(email->text().trimmed());
        body["role"] = json::toStd(role->code());
        return [&controller, projectId, body] { return controller.addWeldingProjectMember(projectId, body); };
    });
    email->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

// The ids are plain values, so the row that asked may be refilled or deleted while the question is
// open.
QCoro::Task<> removeMember(PassportScope& scope, qint64 projectId, qint64 userId) {
    // The user can take any time to answer, and the scope may be destroyed meanwhile. The guard
    // shows that, which the plain reference could not.
    QPointer<PassportScope> guard(&scope);
    auto asking = kit::AlertDialog::confirm(
        scope.page(), QStringLiteral("Удалить участника?"),
        QStringLiteral("Доступ к проекту будет закрыт, запись об изменении останется в аудите."),
        QStringLiteral("Удалить"), QColor());
    // The guard is tested after the wait, because its state before the question says nothing about
    // now. A refusal or a vanished scope ends the coroutine without a request.
    if (!co_await std::move(asking) || !guard) co_return;
    // Fetched through the guard and only after the check, since before it the scope might no
    // longer exist.
    AppController& controller = guard->controller();
    // A failed reload after the removal follows its success (ReloadError).
    auto removing = guard->run([&controller, projectId, userId] {
        return controller.removeWeldingProjectMember(projectId, userId);
    }, QStringLiteral("Доступ участника закрыт"));
    co_await std::move(removing);
}

}  // namespace torvan::passports

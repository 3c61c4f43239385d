/*
 * Shows a project's joints as a list of cards under a header with a count and an add button.
 * setProject is the single entry for data: it stores the project and its joints, works out the
 * inspection permission and has the KeyedList bring the cards in line. The cards read the stored
 * project through a callback, so they need no copy of it.
 */
#include "screens/passports/joints_section.h"

#include "core/async.h"
#include "screens/passports/joint_card.h"
#include "screens/passports/joint_dialogs.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/row_column.h"

#include <QVBoxLayout>

namespace torvan::passports {

JointsSection::JointsSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-joints"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _add = new kit::IconButton(QStringLiteral("add"), QStringLiteral("Добавить соединение"),
                               kit::IconButton::Variant::Tonal);
    _add->setObjectName(QStringLiteral("passport-joint-add"));
    _header = new SectionHeader(QStringLiteral("Соединения"), _add, this);
    column->addWidget(_header);
    disableWhileBusy(_scope, _add);
    connect(_add, &QAbstractButton::clicked, this,
            [this] { async::spawn(this, showAddJoint(_scope, _project, this)); });
    _column = new kit::RowColumn(this);
    _column->setSpacing(8);
    column->addWidget(_column);
    // The list works from four functions: where the items are, the key of an item, how to make a
    // card and how to refill one. Keys are the joint ids, so a card is matched to its joint by id
    // and not by its position.
    _cards = new kit::KeyedList<JointCard, Json>(
        _column, [this]() -> const JsonList& { return _joints; },
        [](const Json& item) { return json::intValue(json::at(item, "id"), 0); },
        [this](const Json& item) {
            auto* card = new JointCard(_scope, [this] { return _project; }, _column);
            // A new card takes the permission from _canInspect, so setProject has to update that
            // field before it calls sync.
            card->setCanInspect(_canInspect);
            card->setJoint(item);
            return card;
        },
        [](JointCard* card, const Json& item) {
            card->setJoint(item);
            return true;
        });
    _empty = new InlineEmpty(QStringLiteral("join_inner"), QStringLiteral("Соединения ещё не внесены."), this);
    column->addWidget(_empty);
    // Sets the starting state of no cards, a count of 0 and the empty note. It has to come last,
    // because setProject uses the widgets and the list created above.
    setProject(Json::object());
}

void JointsSection::setProject(const Json& project) {
    _project = json::object(project);
    _add->setVisible(json::isTrue(json::at(json::at(_project, "permissions"), "can_edit_joints")));
    _canInspect = canRecordInspection(_project);
    // Updates the cards that already exist, since refilling a card with setJoint leaves its
    // inspect button alone.
    for (JointCard* card : cards()) card->setCanInspect(_canInspect);
    _joints = json::mapList(json::at(_project, "joints"));
    _header->setCount(QString::number(_joints.size()));
    // sync reads _joints through the function given to the list, so the new joints must be in
    // place before this call.
    _cards->sync();
    _column->setVisible(!_joints.empty());
    _empty->setVisible(_joints.empty());
}

// Returns the cards in the order of the list's rows and skips a row that is not a JointCard.
QList<JointCard*> JointsSection::cards() const {
    QList<JointCard*> list;
    for (QWidget* row : _cards->itemRows()) {
        if (auto* card = qobject_cast<JointCard*>(row)) list.append(card);
    }
    return list;
}

}  // namespace torvan::passports

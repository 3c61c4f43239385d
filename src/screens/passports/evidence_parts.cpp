/*
 * Collects what a requirement can be linked to, shows the existing links and creates or removes
 * them. evidenceTargets flattens the project into one list of typed ids, and showLinkEvidence
 * offers that list as choices. A target's "type:id" key serves as the choice's code and is split
 * back into type and id when the dialog is submitted. An EvidenceRow keeps the three ids that set
 * gave it and uses them to remove its link after a confirmation.
 */
#include "screens/passports/evidence_parts.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace torvan::passports {

QList<EvidenceTarget> evidenceTargets(const Json& project, const Json& requirement) {
    QList<EvidenceTarget> targets;
    QSet<QString> keys;
    // Every candidate passes through this one gate. With two joints that share welding record 7,
    // the second "welding_record:7" is dropped and the label with the first joint's number stays.
    // Document 5 and joint 5 are both kept, because the type is part of the key.
    const auto add = [&](const QString& type, const Json& id, const QString& label) {
        const qint64 number = json::intValue(id, 0);
        if (number <= 0) return;
        EvidenceTarget target{type, number, label};
        if (keys.contains(target.key())) return;
        keys.insert(target.key());
        targets.append(std::move(target));
    };
    const Json normative = json::object(json::at(requirement, "normative_document"));
    // Added first, so it becomes the preselected choice of the link dialog when the requirement
    // has one. Without one the id falls back to 0 and add drops it.
    add(QStringLiteral("normative_document"), json::at(normative, "id"), json::displayText(json::at(normative, "designation")));
    for (const Json& document : json::mapList(json::at(project, "documents"))) {
        add(QStringLiteral("document"), json::at(document, "id"), json::displayText(json::at(document, "title")));
    }
    for (const Json& joint : json::mapList(json::at(project, "joints"))) {
        const QString number = json::displayText(json::at(joint, "joint_number"));
        add(QStringLiteral("joint"), json::at(joint, "id"), QStringLiteral("Соединение ") + number);
        // The record and the inspections carry the joint's number in their labels, so they can be
        // told apart in a flat list: joint 12 gives "Соединение 12", "Журнал · 12" and one "method
        // · 12" for each inspection.
        add(QStringLiteral("welding_record"), json::at(joint, "welding_record_id"), QStringLiteral("Журнал · ") + number);
        for (const Json& inspection : json::mapList(json::at(joint, "inspections"))) {
            add(QStringLiteral("inspection"), json::at(inspection, "id"),
                json::displayText(json::at(inspection, "method")) + QStringLiteral(" · ") + number);
        }
    }
    for (const Json& member : json::mapList(json::at(project, "members"))) {
        // Members are identified by user_id, not by an id of the membership itself.
        add(QStringLiteral("member"), json::at(member, "user_id"), json::displayText(json::at(member, "display_name")));
    }
    return targets;
}

// Builds an empty row whose ids are 0; set has to run before the row can show or remove a link.
EvidenceRow::EvidenceRow(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-evidence-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    _icon = new kit::IconView(QStringLiteral("link"), 20, kit::ColorRole::OnSurfaceVariant, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    _title = new kit::Label(QString(), kit::TextRole::BodyMedium, this);
    _title->setWordWrap(true);
    _title->setObjectName(QStringLiteral("passport-evidence-title"));
    texts->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("passport-evidence-relation"));
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _unlink = new kit::IconButton(QStringLiteral("link_off"), QStringLiteral("Удалить связь"),
                                  kit::IconButton::Variant::Standard, this);
    _unlink->setObjectName(QStringLiteral("passport-evidence-remove"));
    row->addWidget(_unlink, 0, Qt::AlignVCenter);
    disableWhileBusy(_scope, _unlink);
    connect(_unlink, &QAbstractButton::clicked, this, [this] { async::spawn(this, _remove()); });
}

// Replaces everything that depends on the link, ids included, so one row can be reused for another
// link. canLink only decides whether the remove button is visible.
void EvidenceRow::set(qint64 projectId, qint64 requirementId, const Json& link, bool canLink) {
    _projectId = projectId;
    _requirementId = requirementId;
    _linkId = json::intValue(json::at(link, "id"), 0);
    _icon->setName(evidenceTypeIcon(json::displayText(json::at(link, "entity_type"))));
    _title->setText(json::displayText(json::at(link, "label")));
    _subtitle->setText(evidenceRelationLabel(json::displayText(json::at(link, "relation_type"))));
    _unlink->setVisible(canLink);
}

QString EvidenceRow::title() const { return _title->text(); }
QString EvidenceRow::subtitle() const { return _subtitle->text(); }

QCoro::Task<> EvidenceRow::_remove() {
    // The row can be destroyed while the question is open, for instance when its parent goes away,
    // so it is watched through a QPointer.
    QPointer<EvidenceRow> self(this);
    auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Удалить связь?"),
                                            QStringLiteral("Закрытое требование вернётся на повторную проверку."),
                                            QStringLiteral("Удалить"), QColor());
    const bool confirmed = co_await std::move(asking);
    // self is tested before any member is read; a declined question and a vanished row both end
    // here without a request.
    if (!confirmed || !self) co_return;
    // Everything the request needs is copied into locals before the next await. The lambda
    // captures the ids by value, so the removal goes on without reading the row, even if the row
    // disappears meanwhile.
    PassportScope& scope = self->_scope;
    AppController& controller = scope.controller();
    const qint64 projectId = self->_projectId;
    const qint64 requirementId = self->_requirementId;
    const qint64 linkId = self->_linkId;
    auto removing = scope.run(
        [&controller, projectId, requirementId, linkId] {
            return controller.removeWeldingProjectEvidence(projectId, requirementId, linkId);
        },
        QStringLiteral("Связь удалена"));
    co_await std::move(removing);
}

QCoro::Task<> showLinkEvidence(PassportScope& scope, Json project, Json requirement, QWidget* parent) {
    // Computed once from the record passed in; changes to the project while the dialog is open do
    // not alter the choices.
    const QList<EvidenceTarget> targets = evidenceTargets(project, requirement);
    // This early return also guards choices.first() below, which needs a list that is not empty.
    if (targets.isEmpty()) {
        common::showAppMessage(scope.page(),
                               QStringLiteral("Сначала добавьте документ, соединение, результат контроля или участника."),
                               true);
        co_return;
    }
    QList<common::Choice> choices;
    // The key goes in as the code, so the selected choice alone is enough to recover type and id
    // later.
    for (const EvidenceTarget& target : targets) choices.append({target.key(), target.label});
    auto* dialog = new kit::AlertDialog(QStringLiteral("Связать доказательство"), parent);
    dialog->setObjectName(QStringLiteral("passport-link-dialog"));
    auto* object = new common::ChoiceField(QStringLiteral("Объект проекта"), choices, choices.first().code, dialog);
    object->setObjectName(QStringLiteral("passport-link-target"));
    object->comboBox()->setMinimumContentsLength(24);
    auto* relation = new common::ChoiceField(QStringLiteral("Тип связи"), evidenceRelations(), QStringLiteral("proves"), dialog);
    relation->setObjectName(QStringLiteral("passport-link-relation"));
    auto* note = common::makeField(QStringLiteral("Комментарий"), QStringLiteral("passport-link-note"), dialog);
    note->setMultiLine(2, 4);
    dialog->contentLayout()->addWidget(object);
    dialog->contentLayout()->addWidget(relation);
    dialog->contentLayout()->addWidget(note);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Связать"));
    submit->setObjectName(QStringLiteral("passport-link-submit"));
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    const qint64 requirementId = json::intValue(json::at(requirement, "id"), 0);
    // As with the document upload, the fields are read into a finished body first, and the
    // returned lambda works from that copy without touching the widgets.
    dialogForm(scope, dialog, submit, QStringLiteral("Доказательство связано"))
        ->onSubmit([&controller = scope.controller(), object, relation, note, projectId, requirementId] {
            const QString key = object->code();
            Json body = Json::object();
            // The type is the part before the first colon and the id the part after the last one:
            // "inspection:42" gives "inspection" and 42. This holds as long as no type name
            // contains a colon.
            body["entity_type"] = json::toStd(key.section(u':', 0, 0));
            // Converted back to an integer so that the body carries the id as a JSON number, not
            // as a string.
            body["entity_id"] = key.section(u':', -1).toLongLong();
            body["relation_type"] = json::toStd(relation->code());
            body["note"] = json::toStd(note->text().trimmed());
            return [&controller, projectId, requirementId, body] {
                return controller.linkWeldingProjectEvidence(projectId, requirementId, body);
            };
        });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::passports

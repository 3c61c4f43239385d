/*
 * Shows one welded joint as a card and opens the inspection dialog for it. The constructor lays
 * out the fixed parts, and setJoint fills them and replaces the lines for welder, readiness and
 * inspections. Whether inspections can be recorded is decided for the whole project by
 * canRecordInspection, and the card learns the answer through setCanInspect. A click combines the
 * joint stored by the last setJoint with the project fetched through the callback at that moment.
 */
#include "screens/passports/joint_card.h"

#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/passports/joint_dialogs.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::passports {
namespace {

// Empties the layout but keeps the layout itself for refilling. The widgets are children of the
// card and would stay on screen if only their layout items were deleted.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

// Needs both the permission and an open status: with can_record_inspection true and status
// "archived" the answer is still false.
bool canRecordInspection(const Json& project) {
    const QString status = json::displayText(json::at(project, "status"));
    return json::isTrue(json::at(json::at(project, "permissions"), "can_record_inspection"))
           && status != QLatin1String("completed") && status != QLatin1String("archived");
}

// Keeps a callback rather than a copy of the project, because the card can live on through several
// updates of the page and the dialog needs the project as it is at the click.
JointCard::JointCard(PassportScope& scope, std::function<Json()> project, QWidget* parent)
    : QWidget(parent), _scope(scope), _project(std::move(project)) {
    setObjectName(QStringLiteral("passport-joint-card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(card);
    auto* column = card->contentLayout();
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    _title = new kit::Label(QString(), kit::TextRole::TitleMedium, card);
    _title->setObjectName(QStringLiteral("passport-joint-title"));
    _title->setWordWrap(true);
    top->addWidget(_title, 1);
    _badge = new common::TintBadge(QString(), QColor(), card);
    _badge->setObjectName(QStringLiteral("passport-joint-status"));
    top->addWidget(_badge, 0, Qt::AlignVCenter);
    column->addLayout(top);
    _data = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, card);
    _data->setObjectName(QStringLiteral("passport-joint-data"));
    _data->setWordWrap(true);
    column->addWidget(_data);
    _meta = new QVBoxLayout;
    _meta->setSpacing(0);
    column->addLayout(_meta);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    // Kept as a member because setJoint hides the line when there are no inspections to set apart.
    _divider = divider;
    column->addWidget(_divider);
    _inspections = new QVBoxLayout;
    _inspections->setSpacing(4);
    column->addLayout(_inspections);
    _inspect = new kit::Button(QStringLiteral("fact_check"), QStringLiteral("Зафиксировать контроль"),
                               kit::Button::Variant::Outlined, card);
    _inspect->setObjectName(QStringLiteral("passport-joint-inspect"));
    column->addSpacing(4);
    column->addWidget(_inspect, 0, Qt::AlignLeft);
    disableWhileBusy(_scope, _inspect);
    // Stays hidden until setCanInspect(true), so a card that has not been told about the
    // permission offers no inspection.
    _inspect->hide();
    connect(_inspect, &QAbstractButton::clicked, this,
            [this] { async::spawn(this, showInspection(_scope, _project(), _joint, this)); });
}

// Changes visibility only; the enabled state is left to disableWhileBusy, so the two conditions do
// not overwrite each other.
void JointCard::setCanInspect(bool canInspect) { _inspect->setVisible(canInspect); }

// Can be called repeatedly on the same card. It does not touch the inspect button, whose
// visibility depends on the project and not on the joint.
void JointCard::setJoint(const Json& joint) {
    // Stored for the button handler, which passes it to showInspection long after this call has
    // returned.
    _joint = joint;
    const auto text = [&joint](const char* key) { return json::displayText(json::at(joint, key)); };
    _title->setText(QStringLiteral("Стык ") + text("joint_number"));
    const QString status = text("status");
    _badge->set(jointStatusLabel(status), jointStatusColor(status));

    // Only filled fields take part, so no separator is left over for a missing one. Material
    // "S355", thickness "12" and process "TIG" without a WPS code give "S355 · 12 мм · TIG".
    QStringList data;
    if (!text("material").isEmpty()) data << text("material");
    if (!text("thickness_mm").isEmpty()) data << text("thickness_mm") + QStringLiteral(" мм");
    if (!text("process_code").isEmpty()) data << text("process_code");
    if (!text("wps_code").isEmpty()) data << QStringLiteral("WPS ") + text("wps_code");
    _data->setText(data.join(QStringLiteral(" · ")));
    _data->setVisible(!data.isEmpty());

    clearLayout(_meta);
    const Json& welder = json::at(joint, "welder");
    if (welder.is_object()) {
        // metadataLine may return null, so the object name and the insertion happen only for a
        // line that was really made.
        if (QWidget* line = metadataLine(QStringLiteral("Сварщик"), json::displayText(json::at(welder, "display_name")), this)) {
            line->setObjectName(QStringLiteral("passport-joint-welder"));
            _meta->addWidget(line);
        }
    }
    // Readiness is shown only for a joint bound to a welding record; for a null welding_record_id
    // the line is left out.
    if (!json::at(joint, "welding_record_id").is_null()) {
        const Json& total = json::at(joint, "readiness_total");
        // This status is the readiness one and hides the joint status of the same name from the
        // outer scope. Null becomes "not_checked".
        const QString status = json::at(joint, "readiness_status").is_null() ? QStringLiteral("not_checked")
                                                                              : text("readiness_status");
        // A null total counts as 8, so 5 completed steps are passed on as 5 and 8, while a given
        // total of 10 is passed on as 10.
        const QString readiness = readinessLabel(status, json::intValue(json::at(joint, "readiness_completed"), 0),
                                                  total.is_null() ? 8 : json::intValue(total, 0));
        if (QWidget* line = metadataLine(QStringLiteral("Готовность"), readiness, this)) {
            line->setObjectName(QStringLiteral("passport-joint-readiness"));
            _meta->addWidget(line);
        }
    }

    clearLayout(_inspections);
    // The row widgets have just been deleted with the layout's items, so the list must be emptied
    // too or inspectionTexts would follow dangling pointers.
    _inspectionRows.clear();
    const JsonList inspections = json::mapList(json::at(joint, "inspections"));
    // Takes the first three entries in the order of the list, without sorting: of five inspections
    // the ones at index 0, 1 and 2 get a row.
    for (size_t i = 0; i < inspections.size() && i < 3; ++i) {
        const Json& inspection = inspections[i];
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("passport-joint-inspection"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* mark = new kit::IconView(QStringLiteral("fact_check"), 18, row);
        mark->setColor(QColor::fromRgba(brand::kTeal));
        line->addWidget(mark);
        auto* what = new kit::Label(json::displayText(json::at(inspection, "method")) + QStringLiteral(" · ")
                                        + inspectionResultLabel(json::displayText(json::at(inspection, "result"))),
                                    kit::TextRole::BodyMedium, row);
        what->setObjectName(QStringLiteral("passport-joint-inspection-text"));
        line->addWidget(what, 1);
        line->addWidget(new kit::Label(json::displayText(json::at(inspection, "report_number")), kit::TextRole::BodySmall,
                                       kit::ColorRole::OnSurfaceVariant, row));
        _inspections->addWidget(row);
        _inspectionRows.append(row);
    }
    _divider->setVisible(!inspections.empty());
}

QString JointCard::title() const { return _title->text(); }
QString JointCard::dataLine() const { return _data->text(); }

// Reads the texts back from the rows. A row holds two labels, the result and the report number, so
// the label is looked up by its object name and not just by its type.
QStringList JointCard::inspectionTexts() const {
    QStringList texts;
    for (QWidget* row : _inspectionRows) {
        if (auto* label = row->findChild<QLabel*>(QStringLiteral("passport-joint-inspection-text"))) {
            texts << label->text();
        }
    }
    return texts;
}

}  // namespace torvan::passports

/*
 * Draws one project record as a clickable card. The constructor creates the widgets without
 * content and ends with setProject(), so a new card and a later update are filled by the same
 * code. The whole record is kept beside the widgets, for whoever handles the click. The text
 * getters read the widgets back and thus return what is displayed, not the raw values.
 */
#include "screens/passports/project_card.h"

#include "core/brand_colors.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::passports {

ProjectCard::ProjectCard(const Json& project, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("passport-project-card"));
    setClickable(true);
    auto* content = contentLayout();
    content->setContentsMargins(16, 14, 16, 14);
    content->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    _title = new kit::Label(QString(), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _title->setWordWrap(true);
    top->addWidget(_title, 1);
    _status = new common::TintBadge(QString(), QColor(), this);
    top->addWidget(_status, 0, Qt::AlignTop);
    content->addLayout(top);

    _place = new common::ClampedText(2, this);
    _place->setTone(common::ClampedText::Tone::Secondary);
    content->addWidget(_place);

    _completion = new kit::LinearProgress(this);
    _completion->setFixedHeight(6);
    content->addWidget(_completion);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    _joints = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    bottom->addWidget(_joints, 1);
    _audit = new kit::IconView(QStringLiteral("warning_amber"), 18, this);
    bottom->addWidget(_audit);
    _revision = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    bottom->addWidget(_revision);
    content->addLayout(bottom);

    // Has to come last, as setProject() writes to the widgets created above.
    setProject(project);
}

void ProjectCard::setProject(const Json& project) {
    _project = project;
    const QString title = json::displayText(json::at(project, "title"));
    _title->setText(title);
    setAccessibleName(title);
    const QString status = json::displayText(json::at(project, "status"));
    // The label and the colour both derive from the raw status. Without a status the badge is
    // hidden, so no empty patch remains beside the title.
    _status->set(projectStatusLabel(status), statusColor(status));
    _status->setVisible(!status.isEmpty());

    QStringList place;
    // Blank parts are left out before joining: "A-1" and "Hall 2" give "A-1 · Hall 2", while a
    // lone "Hall 2" appears without a separator.
    for (const char* key : {"object_code", "location"}) {
        const QString value = json::displayText(json::at(project, key));
        if (!value.isEmpty()) place.append(value);
    }
    _place->setText(place.join(QStringLiteral(" · ")));
    _place->setVisible(!place.isEmpty());

    const Json metrics = json::object(json::at(project, "metrics"));
    // Keeps the bar within its range: 130 becomes 100 and -5 becomes 0. The conversion to qreal
    // comes before the division, so 45 gives 0.45 where whole numbers would give 0.
    const qint64 percent = std::clamp<qint64>(json::intValue(json::at(metrics, "completion_percent"), 0), 0, 100);
    _completion->setValue(qreal(percent) / 100.0);
    // The counts are shown as received. They are neither limited nor checked against the
    // percentage above.
    _joints->setText(QString::number(json::intValue(json::at(metrics, "accepted_joints"), 0)) + QStringLiteral(" из ")
                     + QString::number(json::intValue(json::at(metrics, "total_joints"), 0))
                     + QStringLiteral(" соединений принято"));

    // A record without audit data counts as not verified and gets the warning mark.
    const bool verified = json::isTrue(json::at(json::object(json::at(project, "audit")), "verified"));
    _audit->setName(verified ? QStringLiteral("verified_user") : QStringLiteral("warning_amber"));
    // The card is refilled in place, so each branch must replace the colour the other one may have
    // set before: a fixed brand colour here, a role of the theme below.
    if (verified) _audit->setColor(QColor::fromRgba(brand::kTeal));
    else _audit->setRole(kit::ColorRole::Error);
    _revision->setText(QStringLiteral("ред. ") + QString::number(json::intValue(json::at(project, "revision"), 0)));
}

QString ProjectCard::title() const { return _title->text(); }
// Visibility is asked relative to the card, so the text is returned even while the card itself is
// not on screen.
QString ProjectCard::place() const { return _place->isVisibleTo(this) ? _place->text() : QString(); }
QString ProjectCard::jointsText() const { return _joints->text(); }
QString ProjectCard::auditIcon() const { return _audit->name(); }
QString ProjectCard::revisionText() const { return _revision->text(); }

}  // namespace torvan::passports

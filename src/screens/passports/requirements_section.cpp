/*
 * Shows a project's requirements: a summary of the evidence gate on top, then one card per
 * requirement or a hint when there are none. Data enters through setProject, which stores the
 * record, refreshes the header and the summary, passes the permissions to the existing cards and
 * then lets the keyed list match cards to requirements by id. The list's callbacks and the cards
 * read the section's stored members rather than copies, so those members have to be updated before
 * the list is synchronised. The add button opens the editor with the project stored at that
 * moment.
 */
#include "screens/passports/requirements_section.h"

#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "screens/passports/requirement_card.h"
#include "screens/passports/requirement_editor.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::passports {
EvidenceSummary::EvidenceSummary(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-evidence-summary"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _icon = new kit::IconView(QStringLiteral("account_tree"), 26, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _headline = new kit::Label(QString(), kit::TextRole::BodyLarge, this);
    _headline->setFont(kit::font(kit::TextRole::BodyLarge, 700));
    _headline->setWordWrap(true);
    _headline->setObjectName(QStringLiteral("passport-evidence-headline"));
    texts->addWidget(_headline);
    _counts = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _counts->setObjectName(QStringLiteral("passport-evidence-counts"));
    texts->addWidget(_counts);
    row->addLayout(texts, 1);
    column->addLayout(row);
    _bar = new kit::LinearProgress(this);
    _bar->setFixedHeight(6);
    _bar->setObjectName(QStringLiteral("passport-evidence-bar"));
    column->addWidget(_bar);
    // Starts from empty metrics so that the icon, texts and bar have a defined state before any
    // project arrives: gate not ready, counts of 0/0 and an empty bar.
    setMetrics(Json::object());
}

// The gate state comes straight from the evidence_gate_ready flag and is not worked out from the
// counts, so the headline and the numbers are independent. With 3 covered of 5 mandatory
// requirements and 12 pieces of evidence the second line begins with "3/5" and ends with the 12
// links.
void EvidenceSummary::setMetrics(const Json& metrics) {
    _ready = json::isTrue(json::at(metrics, "evidence_gate_ready"));
    const QColor accent = QColor::fromRgba(_ready ? brand::kTeal : brand::kCopper);
    _icon->setName(_ready ? QStringLiteral("verified_user") : QStringLiteral("account_tree"));
    _icon->setColor(accent);
    _headline->setText(_ready ? QStringLiteral("Обязательные требования доказаны")
                              : QStringLiteral("Pellaron требует заполнения"));
    _counts->setText(QStringLiteral("%1/%2 обязательных · %3 связей")
                         .arg(json::intValue(json::at(metrics, "covered_mandatory_requirements"), 0))
                         .arg(json::intValue(json::at(metrics, "mandatory_requirements"), 0))
                         .arg(json::intValue(json::at(metrics, "evidence_count"), 0)));
    // The bar takes a fraction, so the percentage is limited to 0..100 before dividing: 75 gives
    // 0.75 and 130 gives 1.0. The division is by 100.0 because integer division would leave only 0
    // or 1.
    const qint64 coverage = json::intValue(json::at(metrics, "evidence_coverage_percent"), 0);
    _bar->setValue(std::clamp<qint64>(coverage, 0, 100) / 100.0);
    _bar->setBarColor(accent);
    // The background tint depends on _ready and is drawn in paintEvent, so the widget itself must
    // be repainted, not just its children.
    update();
}

QString EvidenceSummary::headline() const { return _headline->text(); }
QString EvidenceSummary::counts() const { return _counts->text(); }

void EvidenceSummary::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = QColor::fromRgba(_ready ? brand::kTeal : brand::kOrange);
    // Copied before the alpha is set, so that the fill and the outline share a hue but get
    // separate opacities, 10% and 35%.
    QColor border = tint;
    tint.setAlphaF(0.10F);
    border.setAlphaF(0.35F);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel outline within the widget, since a pen is centred on
    // its path. At a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(path, tint);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

RequirementsSection::RequirementsSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-requirements"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _add = new kit::IconButton(QStringLiteral("playlist_add"), QStringLiteral("Добавить требование"),
                               kit::IconButton::Variant::Tonal);
    _add->setObjectName(QStringLiteral("passport-requirement-add"));
    _header = new SectionHeader(QStringLiteral("Требования и доказательства"), _add, this);
    column->addWidget(_header);
    disableWhileBusy(_scope, _add);
    connect(_add, &QAbstractButton::clicked, this, [this] {
        // The project is copied into the coroutine's parameter here, so a later setProject does
        // not alter a sheet that is already open. Passing nullopt selects the editor's add mode.
        async::spawn(this, showRequirementEditor(_scope, _project, std::nullopt, this));
    });
    _summary = new EvidenceSummary(this);
    column->addWidget(_summary);
    _column = new kit::RowColumn(this);
    _column->setSpacing(8);
    column->addWidget(_column);
    // The first callback returns a reference to _requirements, so every sync sees its current
    // content. The second supplies the key that ties a card to its requirement across updates.
    _cards = new kit::KeyedList<RequirementCard, Json>(
        _column, [this]() -> const JsonList& { return _requirements; },
        [](const Json& item) { return json::intValue(json::at(item, "id"), 0); },
        [this](const Json& item) {
            // The card gets a function instead of a copy of the project, so its dialogs work with
            // whatever setProject stored last.
            auto* card = new RequirementCard(_scope, [this] { return _project; }, _column);
            // A card created during a sync was not there when setProject handed out the context,
            // so it is set here from _project. These three values must stay in step with the ones
            // setProject builds.
            card->setContext({json::intValue(json::at(_project, "id"), 0),
                              json::isTrue(json::at(json::at(_project, "permissions"), "can_manage_requirements")),
                              json::isTrue(json::at(json::at(_project, "permissions"), "can_link_evidence"))});
            card->setRequirement(item);
            return card;
        },
        [](RequirementCard* card, const Json& item) {
            // An existing card takes the new record in place, which lets it keep its open state.
            // Its context is not touched here because setProject has already passed it on.
            card->setRequirement(item);
            return true;
        });
    _empty = new InlineEmpty(QStringLiteral("rule_folder"), QStringLiteral("Добавьте первое обязательное требование проекта."),
                             this);
    column->addWidget(_empty);
    // Must come last: setProject uses the header, the summary, the list and the empty hint, all of
    // which have to be created by then.
    setProject(Json::object());
}

RequirementsSection::~RequirementsSection() = default;

// The order matters. _project is replaced first because the card factory reads it, and
// _requirements is replaced before sync because the list reads it through a reference. Existing
// cards receive their context before the sync, new ones receive it in the factory.
void RequirementsSection::setProject(const Json& project) {
    _project = json::object(project);
    const Json permissions = json::object(json::at(_project, "permissions"));
    const Json metrics = json::object(json::at(_project, "metrics"));
    const RequirementContext context{json::intValue(json::at(_project, "id"), 0),
                                     json::isTrue(json::at(permissions, "can_manage_requirements")),
                                     json::isTrue(json::at(permissions, "can_link_evidence"))};
    _add->setVisible(context.canManage);
    // Shows the percentage as received, while the summary's bar limits the same figure to 0..100.
    _header->setCount(QString::number(json::intValue(json::at(metrics, "evidence_coverage_percent"), 0)) + u'%');
    _summary->setMetrics(metrics);
    for (RequirementCard* card : cards()) card->setContext(context);
    _requirements = json::mapList(json::at(_project, "requirements"));
    _cards->sync();
    _column->setVisible(!_requirements.empty());
    _empty->setVisible(_requirements.empty());
}

// Built anew on each call from the list's rows. The rows come as plain QWidget pointers, so the
// cast both gives them their type and leaves out any row that is not a requirement card.
QList<RequirementCard*> RequirementsSection::cards() const {
    QList<RequirementCard*> list;
    for (QWidget* row : _cards->itemRows()) {
        if (auto* card = qobject_cast<RequirementCard*>(row)) list.append(card);
    }
    return list;
}

}  // namespace torvan::passports

/*
 * Shows a project's figures as three counter tiles, a completion bar and a release box that
 * changes its tones with the state of the gate. The constructor builds the fixed widgets once and
 * ends by calling setMetrics() with an empty object, so the panel has valid zero texts before real
 * data comes. setMetrics() then writes texts and bars, rebuilds the blocker rows when their list
 * has changed, and leaves the colours to _paintRelease(). That method works from the stored _ready
 * flag, so changeEvent() can run it again without the metrics.
 */
#include "screens/passports/metrics_panel.h"

#include "core/brand_colors.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_values.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/style_roles.h"
#include "widgets/nav/elided_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::passports {

namespace {

// Turns a percent into the 0..1 fraction given to the bars: 45 gives 0.45, -5 gives 0.0 and 135
// gives 1.0. The figure beside a bar is printed from the unclamped number, so 135 reads "135%"
// next to a full bar.
qreal barValue(qint64 percent) { return qreal(std::clamp<qint64>(percent, 0, 100)) / 100.0; }

// One counter: the icon at the top, the value and the label at the bottom.
kit::Label* addTile(QHBoxLayout* row, QWidget* parent, const QString& label, const QString& icon) {
    // The caption and the icon are set here for good; the value label starts empty and is
    // returned, so that setMetrics() can fill it later.
    auto* tile = new kit::Card(kit::Card::Variant::Outlined, parent);
    tile->setFixedHeight(96);
    auto* content = tile->contentLayout();
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(2);
    auto* mark = new kit::IconView(icon, 20, tile);
    mark->setColor(QColor::fromRgba(brand::kTeal));
    content->addWidget(mark, 0, Qt::AlignLeft);
    // The stretch takes the spare height of the fixed 96 pixels, which keeps the icon at the top
    // and the two texts at the bottom.
    content->addStretch(1);
    auto* value = new kit::Label(QString(), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, tile);
    content->addWidget(value);
    auto* caption = new nav::ElidedLabel(label, tile);
    kit::setTextStyle(caption, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant);
    content->addWidget(caption);
    // Equal stretch factors share the row's width evenly between the tiles.
    row->addWidget(tile, 1);
    return value;
}

}  // namespace

MetricsPanel::MetricsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-metrics"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // The order of these three calls is a contract with setMetrics(), which fills _tileValues by
    // index from its own list of keys. A tile added or moved here needs the same change in
    // tileKeys, or a number lands under the wrong caption.
    _tileValues.append(addTile(tiles, this, QStringLiteral("Соединения"), QStringLiteral("join_inner")));
    _tileValues.append(addTile(tiles, this, QStringLiteral("Принято"), QStringLiteral("task_alt")));
    _tileValues.append(addTile(tiles, this, QStringLiteral("Контроль"), QStringLiteral("fact_check")));
    column->addLayout(tiles);

    auto* completion = new QHBoxLayout;
    completion->setSpacing(12);
    _completion = new kit::LinearProgress(this);
    _completion->setObjectName(QStringLiteral("passport-completion-bar"));
    _completion->setFixedHeight(9);
    completion->addWidget(_completion, 1, Qt::AlignVCenter);
    _completionFigure = new kit::Label(QString(), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _completionFigure->setFont(kit::font(kit::TextRole::TitleMedium, 900));
    _completionFigure->setObjectName(QStringLiteral("passport-completion-figure"));
    completion->addWidget(_completionFigure);
    column->addLayout(completion);

    _release = new kit::Card(kit::Card::Variant::Outlined, this);
    _release->setObjectName(QStringLiteral("passport-release"));
    auto* content = _release->contentLayout();
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    _releaseIcon = new kit::IconView(QStringLiteral("gpp_maybe"), 24, _release);
    head->addWidget(_releaseIcon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    _releaseTitle = new kit::Label(QString(), kit::TextRole::TitleSmall, _release);
    _releaseTitle->setFont(kit::font(kit::TextRole::TitleSmall, 800));
    _releaseTitle->setWordWrap(true);
    titles->addWidget(_releaseTitle);
    _releaseSubtitle = new kit::Label(QString(), kit::TextRole::BodySmall, _release);
    _releaseSubtitle->setWordWrap(true);
    titles->addWidget(_releaseSubtitle);
    // The titles take the spare width, which pushes the readiness figure to the right edge and
    // gives the wrapping texts room.
    head->addLayout(titles, 1);
    _readinessFigure = new kit::Label(QString(), kit::TextRole::TitleMedium, _release);
    _readinessFigure->setFont(kit::font(kit::TextRole::TitleMedium, 900));
    _readinessFigure->setObjectName(QStringLiteral("passport-readiness-figure"));
    head->addWidget(_readinessFigure, 0, Qt::AlignTop);
    content->addLayout(head);
    _readiness = new kit::LinearProgress(_release);
    _readiness->setObjectName(QStringLiteral("passport-readiness-bar"));
    _readiness->setFixedHeight(7);
    content->addWidget(_readiness);
    _joints = new kit::Label(QString(), kit::TextRole::BodySmall, _release);
    _joints->setWordWrap(true);
    content->addWidget(_joints);
    // The blockers have a container of their own so that setMetrics() can hide them as one, and
    // _paintRelease() can find their labels, icons and dividers without touching the rest of the
    // box.
    _blockerBox = new QWidget(_release);
    _blockerLayout = new QVBoxLayout(_blockerBox);
    _blockerLayout->setContentsMargins(0, 0, 0, 0);
    _blockerLayout->setSpacing(6);
    content->addWidget(_blockerBox);
    column->addWidget(_release);

    // Has to stay last: setMetrics() and the _paintRelease() it calls use the widgets created
    // above.
    setMetrics(Json::object());
}

void MetricsPanel::setMetrics(const Json& value) {
    // A value that is no object reads as empty here. The counters and percents then fall back to
    // 0, the gate counts as closed, the policy reads as advisory and no blockers are listed.
    const Json metrics = json::object(value);
    const auto integer = [&metrics](const char* key) { return json::intValue(json::at(metrics, key), 0); };
    const char* tileKeys[] = {"total_joints", "accepted_joints", "inspection_count"};
    // Index i pairs a key with the tile the constructor appended at that place; the loop relies on
    // _tileValues holding three labels.
    for (int i = 0; i < 3; ++i) _tileValues[i]->setText(QString::number(integer(tileKeys[i])));

    const qint64 completion = integer("completion_percent");
    _completion->setValue(barValue(completion));
    _completionFigure->setText(QString::number(completion) + u'%');

    // Kept as a member because _paintRelease() needs it again on a palette change. The flag comes
    // from the service and is not derived from the blocker list, so a ready gate may still carry
    // blockers.
    _ready = json::isTrue(json::at(metrics, "release_gate_ready"));
    _releaseTitle->setText(_ready ? QStringLiteral("Проект готов к выпуску") : QStringLiteral("Есть обязательные действия"));
    // Just the code "required" gives the mandatory wording; a missing or unknown policy reads as
    // advisory.
    _releaseSubtitle->setText(json::displayText(json::at(metrics, "readiness_policy")) == u"required"
                                  ? QStringLiteral("Контроль готовности обязателен")
                                  : QStringLiteral("Контроль готовности рекомендательный"));
    const qint64 readiness = integer("readiness_coverage_percent");
    _readinessFigure->setText(QString::number(readiness) + u'%');
    _readiness->setValue(barValue(readiness));
    // With 3 linked, 5 total, 2 ready and 1 needing attention the line reads "3/5 с журналом · 2
    // готовы · 1 требуют внимания". The total is the same number as in the first tile.
    _joints->setText(QString::number(integer("linked_record_joints")) + u'/' + QString::number(integer("total_joints"))
                     + QStringLiteral(" с журналом · ") + QString::number(integer("readiness_ready_joints"))
                     + QStringLiteral(" готовы · ") + QString::number(integer("readiness_attention_joints"))
                     + QStringLiteral(" требуют внимания"));

    QStringList blockers;
    for (const QString& blocker : json::displayTexts(json::at(metrics, "release_blockers"))) {
        if (!blocker.isEmpty()) blockers.append(blocker);
    }
    // The rows are rebuilt on a real difference, so repeated updates with the same blockers keep
    // their widgets. The comparison is by order too: the same texts in another order cause a
    // rebuild. On the constructor's call both lists are empty and nothing is built.
    if (blockers != _blockers) {
        _blockers = blockers;
        // takeAt() hands over the layout item, and deleting the item does not delete its widget,
        // so both are deleted. The widget goes at once rather than through deleteLater(), so the
        // findChildren() calls in _paintRelease() below cannot meet old rows.
        while (QLayoutItem* item = _blockerLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The divider sets the rows apart from the joint counts, so it is added when at least one
        // row follows. It sits in the same layout and is cleared with the rows.
        if (!blockers.isEmpty()) _blockerLayout->addWidget(new Divider(_blockerBox));
        for (const QString& blocker : blockers) {
            auto* row = new QWidget(_blockerBox);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto* icon = new kit::IconView(QStringLiteral("error_outline"), 17, row);
            line->addWidget(icon, 0, Qt::AlignTop);
            auto* text = new kit::Label(blocker, kit::TextRole::BodyMedium, row);
            text->setFont(kit::font(kit::TextRole::BodyMedium, 600));
            text->setWordWrap(true);
            text->setObjectName(QStringLiteral("passport-release-blocker"));
            line->addWidget(text, 1);
            _blockerLayout->addWidget(row);
        }
    }
    // A hidden widget takes no room in its layout, so an empty list leaves no gap under the joint
    // counts.
    _blockerBox->setVisible(!_blockers.isEmpty());
    // Comes after the rebuild because new rows are created without their gate colours, and after
    // _ready has been updated.
    _paintRelease();
}

void MetricsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // _paintRelease() hands the widgets finished colours, worked out for this panel at the moment
    // of the call, so a new palette needs them computed again.
    if (event->type() == QEvent::PaletteChange) _paintRelease();
}

void MetricsPanel::_paintRelease() {
    const QColor teal = QColor::fromRgba(brand::kTeal);
    const QColor ink = kit::toneColor(this, brand::kGateInk);
    const QColor border = kit::toneColor(this, brand::kGateBorder);
    // An open gate gets a faint teal wash, 8% for the fill and 35% for the border; a closed one
    // takes the gate tones.
    _release->setBackgroundColor(_ready ? kit::withOpacity(teal, 0.08) : kit::toneColor(this, brand::kGateFill));
    _release->setBorderColor(_ready ? kit::withOpacity(teal, 0.35) : border);
    _releaseIcon->setName(_ready ? QStringLiteral("verified_user") : QStringLiteral("gpp_maybe"));
    _releaseIcon->setColor(_ready ? teal : ink);
    _readiness->setBarColor(_ready ? teal : QColor::fromRgba(brand::kGateBar));
    _readiness->setTrackColor(_ready ? QColor() : kit::withOpacity(border, 0.45));
    // The search is made anew on each call because setMetrics() replaces these children. Dividers
    // follow the gate's state, while the blocker icons keep the ink tone in both states.
    for (Divider* divider : _blockerBox->findChildren<Divider*>()) divider->setColor(_ready ? QColor() : border);
    for (kit::IconView* icon : _blockerBox->findChildren<kit::IconView*>()) icon->setColor(ink);
    // A closed gate's texts take the gate's tones, on its own fill.
    QList<kit::Label*> strong = {_releaseTitle, _readinessFigure};
    // The blocker texts join the title and the readiness figure, so they share one strong colour;
    // the subtitle and the joint counts get the quieter one below.
    strong.append(_blockerBox->findChildren<kit::Label*>());
    for (kit::Label* label : strong) {
        // An open gate uses the theme's colour roles, a closed one the brand's gate colours.
        if (_ready) kit::setTextColor(label, kit::ColorRole::OnSurface);
        else kit::setTextColor(label, brand::kGateText);
    }
    for (kit::Label* label : {_releaseSubtitle, _joints}) {
        if (_ready) kit::setTextColor(label, kit::ColorRole::OnSurfaceVariant);
        else kit::setTextColor(label, brand::kGateInk);
    }
}

// Read back from the labels, so the result is the text on screen; the accessors below do the same,
// and the two percent texts include the "%" sign.
QStringList MetricsPanel::tileValues() const {
    QStringList values;
    for (const kit::Label* label : _tileValues) values.append(label->text());
    return values;
}

QString MetricsPanel::completionText() const { return _completionFigure->text(); }
QString MetricsPanel::releaseTitle() const { return _releaseTitle->text(); }
QString MetricsPanel::releaseSubtitle() const { return _releaseSubtitle->text(); }
QString MetricsPanel::readinessText() const { return _readinessFigure->text(); }
QString MetricsPanel::jointsLine() const { return _joints->text(); }

}  // namespace torvan::passports

/*
 * Shows one evaluation answer as widgets. The constructor builds the lasting frame: heading, count
 * badges at zero, a container for result cards, the empty state and the hash label. Each call of
 * setEvaluation then rewrites the badge texts and the hash label in place, but deletes and
 * rebuilds the missing-attributes notice and the cards. The badges are matched to their states by
 * position, so the count table and the badge list have to keep the same order.
 */
#include "screens/normative/evaluation_view.h"

#include "core/formatting.h"
#include "screens/normative/normative_parts.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// The results a view builds cards for; a longer answer shows its first ones.
constexpr std::size_t kMaxResultCards = 200;

// The colour is held as a function, so it is made only when the constructor calls it while
// building the badges.
struct CountKind {
    const char* state;
    const char* label;
    QColor (*color)();
};
// The row order is the badge order on screen, and setEvaluation uses the same index for both. A
// result whose applicability equals none of these states is added to no count, yet it still gets a
// card.
constexpr CountKind kCounts[] = {
    {"applicable", "Применимо: ", tealMark},
    {"conditional", "Нужны данные: ", orangeMark},
    {"indeterminate", "Не определено: ", greyMark},
    {"not_applicable", "Не применяется: ", blueMark},
};

// Everything inside is parented to the card's content widget, so deleting the card removes its
// badges, rule title and rows with it. The rows follow the order of the answer: first the trace,
// then the evidence.
kit::ExpandableSection* makeResultCard(const Json& result, QWidget* parent) {
    const Json document = normativeMap(json::at(result, "document"));
    auto* card = new kit::ExpandableSection(
        common::clipForDisplay(normativeText(document, "designation") + QStringLiteral(" · ") +
                               normativeText(document, "title")),
        parent);
    card->setObjectName(QStringLiteral("normative-result"));
    card->contentLayout()->addWidget(makeBadgeRow(
        {{applicabilityLabel(normativeText(result, "applicability")), tealMark()},
         {legalForceLabel(normativeText(result, "legal_force")), orangeMark()}},
        card->content()));
    auto* rule = new kit::Label(common::clipForDisplay(normativeText(normativeMap(json::at(result, "rule")), "title")),
                                kit::TextRole::TitleSmall, card->content());
    rule->setWordWrap(true);
    card->contentLayout()->addWidget(rule);
    for (const Json& trace : normativeList(json::at(result, "trace"))) {
        card->contentLayout()->addWidget(
            makeTraceRow(traceIcon(json::at(trace, "truth")),
                         contextLabel(normativeText(trace, "attribute")) + QStringLiteral(": ") +
                             normativeText(trace, "actual"),
                         card->content()));
    }
    for (const Json& evidence : normativeList(json::at(result, "evidence"))) {
        QString text = normativeText(evidence, "locator");
        const QString excerpt = normativeText(evidence, "excerpt");
        // The separator is added only with an excerpt, so a locator on its own does not end in a
        // dangling dot.
        if (!excerpt.isEmpty()) text += QStringLiteral(" · ") + excerpt;
        card->contentLayout()->addWidget(makeTraceRow(QStringLiteral("format_quote"), text, card->content()));
    }
    return card;
}

}  // namespace

// Blank keys are skipped, so a list of nothing but blanks gives the same empty string as no list,
// and setEvaluation then shows no notice. Keys "a", " " and "b " give two labels joined by a comma
// and closed with a full stop.
QString missingAttributesText(const Json& evaluation) {
    QStringList labels;
    for (const QString& key : json::displayTexts(json::at(evaluation, "missing_attributes"))) {
        if (!key.trimmed().isEmpty()) labels.append(contextLabel(key.trimmed()));
    }
    if (labels.isEmpty()) return {};
    return QStringLiteral("Уточните: ") + labels.join(QStringLiteral(", ")) + u'.';
}

// The comparison is exact and case-sensitive: "true" gives the check and "false" the cancel mark,
// while any other text, such as "True", falls through to the question icon.
QString traceIcon(const Json& truth) {
    const QString text = normativeText(truth);
    if (text == QLatin1String("true")) return QStringLiteral("check_circle");
    if (text == QLatin1String("false")) return QStringLiteral("cancel");
    return QStringLiteral("help_outline");
}

EvaluationView::EvaluationView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("normative-evaluation"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 8, 0, 0);
    _layout->setSpacing(12);
    _layout->addWidget(new kit::Label(QStringLiteral("Результат"), kit::TextRole::TitleLarge, this));
    QList<std::pair<QString, QColor>> counts;
    // Each badge starts with a zero, as in "Применимо: 0". The row maker below appends the badges
    // to _countBadges in this order, which setEvaluation depends on.
    for (const CountKind& kind : kCounts) counts.append({QString::fromUtf8(kind.label) + u'0', kind.color()});
    _counts = makeBadgeRow(counts, this, &_countBadges);
    _layout->addWidget(_counts);
    _results = new QWidget(this);
    _resultsLayout = new QVBoxLayout(_results);
    _resultsLayout->setContentsMargins(0, 0, 0, 0);
    _resultsLayout->setSpacing(8);
    _layout->addWidget(_results);
    _empty = new common::EmptyState(QStringLiteral("search"), QStringLiteral("Опубликованных экспертных правил пока нет"),
                            QStringLiteral("Система не выдает предположений, пока правило не подтверждено источником "
                                           "и независимым экспертом."),
                            this);
    _layout->addWidget(_empty);
    _hash = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _hash->setObjectName(QStringLiteral("normative-evaluation-hash"));
    _hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _hash->setWordWrap(true);
    _layout->addWidget(_hash);
}

void EvaluationView::setEvaluation(const Json& evaluation) {
    const JsonList results = normativeList(json::at(evaluation, "results"));
    // The counts run over the whole answer, not just the cards built below: with 250 applicable
    // results the badge says 250 while 200 cards are shown. The comparison adds 1 or 0 to the
    // count.
    for (std::size_t i = 0; i < std::size(kCounts); ++i) {
        qsizetype count = 0;
        for (const Json& result : results) count += normativeText(result, "applicability") == kCounts[i].state;
        _countBadges[qsizetype(i)]->setText(QString::fromUtf8(kCounts[i].label) + QString::number(count));
    }
    // Deleting the old notice also takes it out of the layout. The pointer has to be reset,
    // because missingText reads it and a new notice is made only when something is missing.
    delete _missing;
    _missing = nullptr;
    const QString missing = missingAttributesText(evaluation);
    if (!missing.isEmpty()) {
        _missing = makeNormativeNotice(missing, this);
        _missing->setObjectName(QStringLiteral("normative-evaluation-missing"));
        // The place is looked up from the badge row, so the notice stands right under the counts:
        // the heading is at 0, the counts at 1 and the notice goes in at 2.
        _layout->insertWidget(_layout->indexOf(_counts) + 1, _missing);
    }
    // The cards of the previous answer are destroyed here, so pointers taken earlier from
    // resultCards must not be used after this call. Clearing the list keeps it from holding them.
    qDeleteAll(_cards);
    _cards.clear();
    for (std::size_t i = 0; i < results.size() && i < kMaxResultCards; ++i) {
        kit::ExpandableSection* card = makeResultCard(results[i], _results);
        _resultsLayout->addWidget(card);
        _cards.append(card);
    }
    // Exactly one of the two is left visible: the cards, or the empty state when the answer has no
    // results.
    _results->setVisible(!results.empty());
    _empty->setVisible(results.empty());
    // The hash and the engine version share one label, so hashText returns both lines with the
    // prefix.
    _hash->setText(QStringLiteral("Хэш: ") + normativeText(evaluation, "result_hash") + u'\n' +
                   normativeText(evaluation, "engine_version"));
}

QStringList EvaluationView::countTexts() const {
    QStringList texts;
    for (const common::TintBadge* badge : _countBadges) texts.append(badge->text());
    return texts;
}

QString EvaluationView::missingText() const { return _missing ? _missing->text() : QString(); }

QString EvaluationView::hashText() const { return _hash->text(); }

}  // namespace torvan::normative

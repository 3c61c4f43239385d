/*
 * Builds the widget tree of a dossier from its JSON answer, top to bottom, without loading or
 * saving anything. One entry point lays out the header, then the sections made by the helpers
 * here, then the journal and the review comment. It returns the widget, its layout and the
 * decision fields paired with their documents, so that the screen can connect the fields and add
 * workflow buttons underneath. Sections read records through the normative helpers, and several
 * have their own text for an empty state. Parts are given object names by which they can be found.
 */
#include "screens/normative/dossier_view.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/normative/document_values.h"
#include "screens/normative/dossier_sections.h"
#include "screens/normative/normative_parts.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/notice_box.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// Every text added here is clipped and may wrap. An empty text still adds a label, so callers that
// want no line have to test for it first. The label is returned so that it can be given a name.
kit::Label* addText(QVBoxLayout* layout, const QString& text, kit::TextRole role, QWidget* parent,
                    kit::ColorRole color = kit::ColorRole::OnSurface) {
    auto* label = new kit::Label(common::clipForDisplay(text), role, color, parent);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A count of a list the answer holds; 0 for anything else.
int sizeOf(const Json& value) { return value.is_array() ? int(value.size()) : 0; }

QString revisionText(const Json& record) {
    const QString revision = normativeText(record, "revision");
    // A record without a revision counts as its first one. Both the profile's badge and the
    // project's line rely on this.
    return revision.isEmpty() ? QStringLiteral("1") : revision;
}

QWidget* makeMetrics(const Json& dossier, QWidget* parent) {
    const Json readiness = normativeMap(json::at(dossier, "readiness"));
    const Json results = normativeMap(json::at(readiness, "result_counts"));
    const Json documents = normativeMap(json::at(readiness, "document_counts"));
    // The counts come from different places: three from the results, one from the document
    // decisions, one from readiness itself. "В комплекте" is the length of the document list, so
    // it follows the section below and not a sent total. A missing count shows as "0".
    const std::pair<QString, const char*> metrics[] = {
        {countText(json::at(results, "applicable")), "Применимо"},
        {countText(json::at(results, "conditional")), "Нужны данные"},
        {countText(json::at(results, "indeterminate")), "Неопределённо"},
        {QString::number(normativeList(json::at(dossier, "documents")).size()), "В комплекте"},
        {countText(json::at(documents, "review_required")), "Без решения"},
        {countText(json::at(readiness, "unconfirmed_results")), "Не подтверждено"},
    };
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("normative-dossier-metrics"));
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row grow with the area. Six cards of 126 px with five gaps of 8 need 796 px, and a
    // narrower page scrolls sideways.
    area->setWidgetResizable(true);
    auto* row = new QWidget(area);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The captions are plain char pointers, so they are decoded as UTF-8 explicitly.
    for (const auto& [value, label] : metrics) layout->addWidget(new MetricCard(value, QString::fromUtf8(label), row));
    layout->addStretch(1);
    area->setWidget(row);
    // The height is fixed once all cards are in the row, as the size hint depends on them. The
    // scroll bar's height is added so that the bar doesn't cover the cards when it appears.
    area->setFixedHeight(row->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
    return area;
}

QWidget* makeReadiness(const Json& dossier, QWidget* parent) {
    const QStringList blockers = dossierBlockers(normativeMap(json::at(dossier, "readiness")));
    // The positive text appears only when no blocker has any text, the same condition under which
    // the screen lets approval through. Both variants share one object name, so a lookup finds the
    // section either way.
    if (blockers.isEmpty()) {
        auto* section = new DossierSection(QStringLiteral("Готовность комплекта"), QStringLiteral("verified"), parent);
        section->setObjectName(QStringLiteral("normative-dossier-readiness"));
        addText(section->rows(),
                QStringLiteral("Блокирующих замечаний нет. Комплект можно передавать на независимую проверку."),
                kit::TextRole::BodyMedium, section);
        return section;
    }
    auto* section = new DossierSection(QStringLiteral("До выпуска комплекта"), QStringLiteral("warning"), parent);
    section->setObjectName(QStringLiteral("normative-dossier-readiness"));
    for (const QString& blocker : blockers) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* dot = new kit::IconView(QStringLiteral("circle"), 10, section);
        dot->setColor(orangeMark());
        // Aligned to the top so that the dot stays beside the first line when a long blocker
        // wraps.
        row->addWidget(dot, 0, Qt::AlignTop);
        auto* text = new kit::Label(common::clipForDisplay(blocker), kit::TextRole::BodyMedium, section);
        text->setObjectName(QStringLiteral("normative-dossier-blocker"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        section->rows()->addLayout(row);
    }
    return section;
}

QWidget* makeContext(const Json& profile, QWidget* parent) {
    auto* section = new DossierSection(QStringLiteral("Контекст расчёта"), QStringLiteral("tune"), parent);
    section->setObjectName(QStringLiteral("normative-dossier-context"));
    // Held in a named value because begin() and end() must come from the same object, and the
    // iterators need it alive through the loop.
    const Json context = normativeMap(json::at(profile, "context"));
    // One row for each entry, in the object's own order, with the key turned into a label. Key and
    // value have equal stretch, so each gets half the width and wraps within it.
    for (auto it = context.begin(); it != context.end(); ++it) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* key = new kit::Label(common::clipForDisplay(contextLabel(QString::fromStdString(it.key()))),
                                   kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, section);
        key->setWordWrap(true);
        row->addWidget(key, 1);
        auto* value = new kit::Label(common::clipForDisplay(normativeText(it.value())), kit::TextRole::BodyMedium, section);
        value->setObjectName(QStringLiteral("normative-dossier-context-value"));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(value, 1);
        section->rows()->addLayout(row);
    }
    // Shown even when the context has no entries, so the section always tells which date the
    // requirements were taken for.
    addText(section->rows(), QStringLiteral("Дата требований: ") + normativeDate(json::at(profile, "as_of")),
            kit::TextRole::BodySmall, section, kit::ColorRole::OnSurfaceVariant);
    return section;
}

QWidget* makeImpact(const Json& dossier, QWidget* parent) {
    auto* section = new DossierSection(QStringLiteral("Влияние изменений"), QStringLiteral("compare_arrows"), parent);
    section->setObjectName(QStringLiteral("normative-dossier-impact"));
    const Json impact = normativeMap(json::at(dossier, "impact"));
    // Without the available flag the counts are not read at all: zeros would look like a
    // comparison that found no change.
    if (!json::isTrue(impact, "available")) {
        addText(section->rows(),
                QStringLiteral("После следующего расчёта здесь появится сравнение с предыдущим результатом."),
                kit::TextRole::BodyMedium, section);
        return section;
    }
    const Json counts = normativeMap(json::at(impact, "counts"));
    // Added 2, removed 1 and changed 3 read as "+2 добавлено", "−1 исключено" and "3 изменено".
    // The sign is part of the text, and a missing count becomes 0.
    section->rows()->addWidget(makeBadgeRow(
        {{QStringLiteral("+") + countText(json::at(counts, "added")) + QStringLiteral(" добавлено"), tealMark()},
         {QStringLiteral("\u2212") + countText(json::at(counts, "removed")) + QStringLiteral(" исключено"), orangeMark()},
         {countText(json::at(counts, "changed")) + QStringLiteral(" изменено"), tealMark()}},
        section));
    return section;
}

QWidget* makeProject(const Json& project, QWidget* parent) {
    auto* section = new DossierSection(QStringLiteral("Паспорт проекта"), QStringLiteral("folder_shared"), parent);
    section->setObjectName(QStringLiteral("normative-dossier-project"));
    addText(section->rows(), normativeText(project, "title"), kit::TextRole::TitleMedium, section);
    // Five members, six documents and no revision give "5 участников · 6 файлов · редакция 1". A
    // field that isn't a list counts as 0. Documents are only counted here, while members are also
    // listed below.
    addText(section->rows(),
            QString::number(sizeOf(json::at(project, "members"))) + QStringLiteral(" участников · ") +
                QString::number(sizeOf(json::at(project, "documents"))) + QStringLiteral(" файлов · редакция ") +
                revisionText(project),
            kit::TextRole::BodyMedium, section);
    for (const Json& member : normativeList(json::at(project, "members"))) {
        addText(section->rows(), normativeText(member, "display_name") + QStringLiteral(" · ") + normativeText(member, "role"),
                kit::TextRole::BodySmall, section, kit::ColorRole::OnSurfaceVariant);
    }
    return section;
}

// Appends each field with its document to `decisions` and connects nothing itself; the screen does
// that. With no documents the list is left as it was.
QWidget* makeDocuments(const JsonList& documents, QWidget* parent,
                       QList<std::pair<common::ChoiceField*, Json>>* decisions) {
    auto* section = new DossierSection(QStringLiteral("Закреплённые документы"), QStringLiteral("folder"), parent);
    section->setObjectName(QStringLiteral("normative-dossier-documents"));
    if (documents.empty()) {
        addText(section->rows(),
                QStringLiteral("Документы пока не закреплены. Добавьте их из карточек нормативного реестра."),
                kit::TextRole::BodyMedium, section);
        return section;
    }
    for (const Json& document : documents) {
        addText(section->rows(), normativeText(document, "designation"), kit::TextRole::TitleSmall, section);
        addText(section->rows(), normativeText(document, "title"), kit::TextRole::BodyMedium, section);
        const QString decision = normativeText(document, "decision");
        auto* field = new common::ChoiceField(QStringLiteral("Решение нормоконтроля"), decisionChoices(), QString(),
                                              section);
        // Set before the screen connects to the field, so filling in the saved decision can't be
        // taken for a user's choice and sent back. The clipped code goes along as the text.
        field->setCode(decision, common::clipForDisplay(decision));
        field->setObjectName(QStringLiteral("normative-dossier-decision"));
        section->rows()->addWidget(field);
        // The pair holds a copy of the whole document, since saving a decision later needs its id,
        // note and purpose as well.
        decisions->append({field, document});
    }
    return section;
}

// A compact row of the journal: a history icon, the event and who and when.
QWidget* makeEvent(const Json& event, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("normative-dossier-event"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    layout->addWidget(new kit::IconView(QStringLiteral("history"), 20, kit::ColorRole::Primary, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // An event type without a label shows its code, because dossierEventLabel falls back to it.
    addText(texts, dossierEventLabel(normativeText(event, "type")), kit::TextRole::BodyMedium, row);
    addText(texts, normativeText(event, "actor_name") + QStringLiteral(" · ") + normativeDate(json::at(event, "created_at")),
            kit::TextRole::BodySmall, row, kit::ColorRole::OnSurfaceVariant);
    layout->addLayout(texts, 1);
    return row;
}

}  // namespace

// The order of the addWidget calls is the order on the page. The returned widget belongs to
// `parent` but isn't in any layout of it yet; the caller inserts it. Buttons added later to the
// returned layout come after everything built here.
DossierView makeDossierView(const Json& dossier, int maxEvents, QWidget* parent) {
    DossierView view{new QWidget(parent), nullptr, {}};
    QWidget* widget = view.widget;
    widget->setObjectName(QStringLiteral("normative-dossier-view"));
    auto* layout = new QVBoxLayout(widget);
    view.layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const Json profile = normativeMap(json::at(dossier, "profile"));

    auto* caption = addText(layout, QStringLiteral("Нормативное досье"), kit::TextRole::LabelLarge, widget,
                            kit::ColorRole::OnSurfaceVariant);
    caption->setObjectName(QStringLiteral("normative-dossier-caption"));
    auto* name = addText(layout, normativeText(profile, "name"), kit::TextRole::HeadlineSmall, widget);
    name->setObjectName(QStringLiteral("normative-dossier-name"));
    const Json& audit = json::at(dossier, "audit");
    // Only an explicit true flag in an audit record counts. A missing record or one of another
    // type falls to the red badge, so lack of evidence is never shown as a checked journal.
    const bool verified = audit.is_object() && json::isTrue(audit, "verified");
    auto* pills = makeBadgeRow(
        {{reviewStateLabel(normativeText(profile, "review_state")), tealMark()},
         {QStringLiteral("Редакция ") + common::clipForDisplay(revisionText(profile)), orangeMark()},
         verified ? std::pair{QStringLiteral("Журнал проверен"), tealMark()}
                  : std::pair{QStringLiteral("Журнал требует проверки"), QColor::fromRgba(brand::kJournalRed)}},
        widget);
    pills->setObjectName(QStringLiteral("normative-dossier-pills"));
    layout->addWidget(pills);
    layout->addWidget(makeMetrics(dossier, widget));
    layout->addWidget(makeReadiness(dossier, widget));
    layout->addWidget(makeContext(profile, widget));
    layout->addWidget(makeImpact(dossier, widget));
    const Json project = normativeMap(json::at(dossier, "project"));
    // The project is the one section that may be left out: a profile without a linked project has
    // nothing to say here, while the others explain their empty state or keep their frame.
    if (!project.empty()) layout->addWidget(makeProject(project, widget));
    layout->addWidget(makeDocuments(normativeList(json::at(dossier, "documents")), widget, &view.decisions));

    auto* journal = new DossierSection(QStringLiteral("Журнал решений"), QStringLiteral("history"), widget);
    journal->setObjectName(QStringLiteral("normative-dossier-journal"));
    const JsonList events = normativeList(json::at(dossier, "events"));
    // Takes the first entries in the order sent, without sorting: 35 events with a limit of 20
    // give 20 rows. maxEvents must not be negative, because the cast to an unsigned type would
    // turn -1 into a huge limit.
    for (std::size_t i = 0; i < events.size() && i < std::size_t(maxEvents); ++i) {
        journal->rows()->addWidget(makeEvent(events[i], journal));
    }
    layout->addWidget(journal);
    const QString comment = normativeText(profile, "review_comment");
    // Without this test a profile with no remark would end in an empty notice box.
    if (!comment.isEmpty()) {
        auto* notice = makeNormativeNotice(common::clipForDisplay(comment), widget);
        notice->setObjectName(QStringLiteral("normative-dossier-comment"));
        layout->addWidget(notice);
    }
    return view;
}

}  // namespace torvan::normative

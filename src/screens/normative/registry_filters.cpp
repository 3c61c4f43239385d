/*
 * Keeps the chosen filter codes from contradicting one another and builds the labelled entries the
 * registry's filters offer. The choose methods edit plain strings and load nothing; RegistryTab
 * calls them, then passes the resulting typeGroup to registryChoices(). That function walks the
 * type catalog once to find the admitted types with documents and to sum them per family, and both
 * the family and the type entries rest on that pass. The empty code stands for the "all" entry of
 * a filter.
 */
#include "screens/normative/registry_filters.h"

#include "screens/normative/normative_values.h"

#include <QHash>

namespace torvan::normative {

void RegistryFilters::chooseFamily(const QString& code) {
    typeGroup = code;
    type.clear();
    subject.clear();
    source.clear();
}

void RegistryFilters::chooseSource(const QString& code) {
    source = code;
    // An empty code leaves the family in place, while a real collection clears it. Together with
    // chooseFamily() this keeps a family and a collection from being set at once.
    if (code.isEmpty()) return;
    typeGroup.clear();
    type.clear();
    subject.clear();
}

void RegistryFilters::chooseType(const QString& code) {
    type = code;
    source.clear();
    // The empty code is not "gost" either, so going back to all types drops the subject too.
    if (code != QLatin1String("gost")) subject.clear();
}

void RegistryFilters::chooseSubject(const QString& code) { subject = code; }

RegistryChoices registryChoices(const Json& overview, const QString& typeGroup) {
    RegistryChoices choices;
    QHash<QString, qint64> typeTotals;
    for (const Json& item : normativeList(json::at(overview, "document_types"))) {
        // A total that is no integer counts as 0, and a type listed twice keeps its last total.
        typeTotals.insert(normativeText(item, "type"), normativeInteger(json::at(item, "total")).value_or(0));
    }

    // Families keep the place of their first type and the label of their last.
    QList<QString> familyOrder;
    QHash<QString, QString> familyLabels;
    QHash<QString, qint64> familyTotals;
    QList<Json> catalog;
    for (const Json& item : normativeList(json::at(overview, "document_type_catalog"))) {
        const QString code = normativeText(item, "code");
        // value() gives 0 for a code without a row in document_types, so such a type is dropped
        // like one with no documents.
        if (!isAdmittedType(code) || typeTotals.value(code) <= 0) continue;
        catalog.append(item);
        const QString group = normativeText(item, "group");
        // The hash has no order of its own, so a group's first appearance is recorded here.
        // Catalog rows of groups A, B, A with totals 3, 2, 4 give the order A, B and the sums 7
        // and 2.
        if (!familyLabels.contains(group)) familyOrder.append(group);
        familyLabels.insert(group, normativeText(item, "group_label"));
        familyTotals[group] += typeTotals.value(code);
    }

    const Json& stats = json::at(overview, "stats");
    const QString all = json::at(stats, "documents").is_null() ? QStringLiteral("0") : normativeText(stats, "documents");
    choices.families.append({QString(), QStringLiteral("Все документы · ") + all});
    for (const QString& group : familyOrder) {
        choices.families.append({group, familyLabels.value(group) + QStringLiteral(" · ") +
                                            QString::number(familyTotals.value(group))});
    }

    const JsonList collections = normativeList(json::at(overview, "featured_source_collections"));
    if (!collections.empty()) {
        choices.collections.append({QString(), QStringLiteral("Все официальные источники")});
        for (const Json& item : collections) {
            choices.collections.append({normativeText(item, "code"), normativeText(item, "label") +
                                                                         QStringLiteral(" · ") +
                                                                         normativeText(item, "total")});
        }
    }

    choices.types.append({QString(), QStringLiteral("Все в разделе · ") +
                                         QString::number(familyTotals.value(typeGroup))});
    for (const Json& item : catalog) {
        if (normativeText(item, "group") != typeGroup) continue;
        const QString code = normativeText(item, "code");
        choices.types.append({code, normativeText(item, "label") + QStringLiteral(" · ") +
                                        QString::number(typeTotals.value(code))});
    }

    const auto addSubject = [&choices](const QString& code, qint64 total) {
        const QString label = code.isEmpty() ? QStringLiteral("Все ГОСТ") : subjectLabel(code);
        choices.subjects.append({code, label + QStringLiteral(" · ") + QString::number(total)});
    };
    addSubject(QString(), typeTotals.value(QStringLiteral("gost")));
    for (const Json& item : normativeList(json::at(overview, "document_subjects"))) {
        const Json& subject = json::at(item, "subject");
        const qint64 total = normativeInteger(json::at(item, "total")).value_or(0);
        // A row whose subject is neither an empty string nor accepted by isSubjectCode() adds no
        // entry.
        if (subject.is_string() && subject.get<std::string>().empty()) {
            addSubject(QString(), total);
        } else if (isSubjectCode(normativeText(subject))) {
            addSubject(normativeText(subject), total);
        }
    }
    return choices;
}

}  // namespace torvan::normative

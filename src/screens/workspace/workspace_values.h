#pragma once
// The workspace's readers and texts that need no widget: the list reader, the
// number reader of the numeric fields, the heat input, readiness labels, the
// tables of processes, results and checks, and the journal's card texts.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace torvan::workspace {

// The workspace's tabs, in their order.
enum Tab { TodayTab, EditorTab, JournalTab, PassportsTab, DefectsTab, CalculatorsTab, TeamTab, TabCount };

struct ReadinessItem {
    QString key;
    QString title;
    QString description;
    QString icon;
};

const QList<common::Choice>& processOptions();
const QList<common::Choice>& inspectionResults();
// "" is every kind.
const QList<common::Choice>& journalKinds();
const std::vector<ReadinessItem>& readinessItems();

// A list's object elements in order; anything that is not a list gives none.
JsonList mapItems(const Json& value);

// Trimmed, commas read as points, then the plain double syntax (sign, digits,
// one point, exponent); anything else gives none.
std::optional<double> number(const QString& text);

// kJ/mm from A, V, mm/min and efficiency; none unless all four are numbers
// and the speed is above 0.
std::optional<double> heatInput(const QString& current, const QString& voltage, const QString& speed,
                                const QString& efficiency);
// Three decimals with a decimal comma and the unit: "0,691 кДж/мм".
QString heatInputText(double kjPerMm);

// "ready", "blocked" or "not_checked" for `completed` of the eight checks.
QString readinessStatus(int completed);
// The readiness text of a status and its counts.
QString readinessLabel(const QString& status, qint64 completed, qint64 total);
// The readiness text of a stored record (absent keys: not_checked, 0, 8).
QString recordReadinessLabel(const Json& record);

// The journal card of a record.
bool isDraft(const Json& record);
QString recordTitle(const Json& record);
QString recordSubtitle(const Json& record);

struct MenuEntry {
    QString action;  // "passport", "edit", "void", "delete"
    QString label;
    QString icon;
};
// The record's menu in order; empty when nothing is allowed.
std::vector<MenuEntry> recordMenu(const Json& record);

// The delete question's text: "<joint> будет удалена вместе с фотографиями."
QString deleteQuestion(const Json& record);

}  // namespace torvan::workspace

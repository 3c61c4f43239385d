#pragma once
// Labels, icons and small texts of the passport's requirements, evidence,
// documents, joints and inspections. A code missing from a table is shown as
// it came.

#include "widgets/common/choice.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace torvan::passports {

const QList<common::Choice>& requirementKinds();
const QList<common::Choice>& requirementStatuses();
const QList<common::Choice>& requirementCriticalities();
const QList<common::Choice>& evidenceRelations();  // short labels of the link dialog
const QList<common::Choice>& documentTypes();
const QList<common::Choice>& inspectionResults();
const QList<common::Choice>& inspectionMethods();
const QList<common::Choice>& weldingProcesses();  // "MIG_MAG" reads "MIG/MAG"

QString requirementKindLabel(const QString& code);
QString requirementStatusLabel(const QString& code);
QString evidenceTypeIcon(const QString& entityType);
QString evidenceRelationLabel(const QString& relation);
QString documentTypeLabel(const QString& code);
QString jointStatusLabel(const QString& code);
QColor jointStatusColor(const QString& code);
QString inspectionResultLabel(const QString& code);

// "Готово к сварке", "Требует внимания · 5/8" or "Не проверено".
QString readinessLabel(const QString& status, qint64 completed, qint64 total);
// 1023 Б, 1 КБ (halves away from zero), 1.5 МБ (one decimal, a point).
QString fileSizeText(qint64 bytes);
// The trimmed text with commas as points, as a finite number; none when empty
// or not a number.
std::optional<double> parsedNumber(const QString& text);

}  // namespace torvan::passports

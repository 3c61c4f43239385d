#pragma once
// Labels, icons and small texts of the passport's requirements, evidence,
// documents, joints and inspections. A code missing from a table is shown as
// it came.

#include "widgets/common/choice_field.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace torvan::passports {

// A code and its label, in the order a select offers them.
using CodeLabel = common::Choice;

const QList<CodeLabel>& requirementKinds();
const QList<CodeLabel>& requirementStatuses();
const QList<CodeLabel>& requirementCriticalities();
const QList<CodeLabel>& evidenceRelations();  // short labels of the link dialog
const QList<CodeLabel>& documentTypes();
const QList<CodeLabel>& inspectionResults();
const QList<CodeLabel>& inspectionMethods();
const QList<CodeLabel>& weldingProcesses();  // "MIG_MAG" reads "MIG/MAG"

QString _requirementKindLabel(const QString& code);
QString _requirementStatusLabel(const QString& code);
QString _evidenceTypeIcon(const QString& entityType);
QString _evidenceRelationLabel(const QString& relation);
QString _documentTypeLabel(const QString& code);
QString _jointStatusLabel(const QString& code);
QColor _jointStatusColor(const QString& code);
QString _inspectionResultLabel(const QString& code);

// "Готово к сварке", "Требует внимания · 5/8" or "Не проверено".
QString _readinessLabel(const QString& status, qint64 completed, qint64 total);
// 1023 Б, 1 КБ (halves away from zero), 1.5 МБ (one decimal, a point).
QString _fileSize(qint64 bytes);
// The trimmed text with commas as points, as a finite number; none when empty
// or not a number.
std::optional<double> _number(const QString& text);

}  // namespace torvan::passports

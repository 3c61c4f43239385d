#pragma once
// The defect catalogue's process filter and the colour and label of a severity.

#include "screens/workspace/workspace_values.h"

#include <QColor>

namespace torvan::workspace {

// "" (every process) first, then the six processes.
const QList<common::Choice>& defectProcessOptions();

// "critical", "high", and anything else (none included).
QRgb severityColor(const QString& severity);
QString severityLabel(const QString& severity);

}  // namespace torvan::workspace

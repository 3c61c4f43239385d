#include "screens/workspace/defect_values.h"

namespace torvan::workspace {

const QList<common::Choice>& defectProcessOptions() {
    static const QList<common::Choice> options = {
        {QString(), QStringLiteral("Все процессы")},
        {QStringLiteral("MMA"), QStringLiteral("РД / MMA")},
        {QStringLiteral("MIG_MAG"), QStringLiteral("МП / MIG-MAG")},
        {QStringLiteral("TIG"), QStringLiteral("РАД / TIG")},
        {QStringLiteral("FCAW"), QStringLiteral("Порошковая проволока")},
        {QStringLiteral("SAW"), QStringLiteral("Под флюсом")},
        {QStringLiteral("GAS"), QStringLiteral("Газовая")},
    };
    return options;
}

QRgb severityColor(const QString& severity) {
    if (severity == u"critical") return 0xFFB42318;
    if (severity == u"high") return 0xFFC75516;
    return 0xFF9A6B00;
}

QString severityLabel(const QString& severity) {
    if (severity == u"critical") return QStringLiteral("Критический дефект");
    if (severity == u"high") return QStringLiteral("Высокий риск");
    return QStringLiteral("Требует оценки");
}

}  // namespace torvan::workspace

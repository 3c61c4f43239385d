/*
 * Supplies the process choices of the defect filter and turns a severity code into a colour and a
 * label. The two severity functions test the same codes, so a new code has to be added to both.
 */
#include "screens/workspace/defect_values.h"

#include "core/brand_colors.h"

namespace torvan::workspace {

// Built on the first call and shared by reference afterwards.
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
    if (severity == u"critical") return brand::kSevereRed;
    if (severity == u"high") return brand::kRiskOrange;
    // Reached by an empty severity too, and by "Critical", since the comparison is case-sensitive.
    return brand::kReviewOchre;
}

QString severityLabel(const QString& severity) {
    if (severity == u"critical") return QStringLiteral("Критический дефект");
    if (severity == u"high") return QStringLiteral("Высокий риск");
    return QStringLiteral("Требует оценки");
}

}  // namespace torvan::workspace

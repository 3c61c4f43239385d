/*
 * Maps the codes used in passport records to the Russian texts, icons and colours shown for them,
 * and converts file sizes and typed numbers. The choice tables serve two purposes: forms offer
 * them as options, and the label functions search them through labelOf. Each table is a
 * function-local static, built on the first call and shared by reference afterwards, so callers
 * may keep the reference but cannot change the entries. A code that a label table does not know is
 * shown as it is, so a new value stays visible instead of turning into blank text.
 */
#include "screens/passports/section_labels.h"

#include "core/brand_colors.h"

#include <cmath>

namespace torvan::passports {
namespace {

// Compares codes exactly, including case, and the first match wins. With requirementStatuses(),
// "open" gives its Russian label, while "Open" or an unlisted code comes back unchanged and an
// empty code stays empty.
QString labelOf(const QList<common::Choice>& table, const QString& code) {
    for (const common::Choice& entry : table) {
        if (entry.code == code) return entry.label;
    }
    return code;
}

}  // namespace

// The codes are what the editor sends in the request body, so only the labels may be reworded
// freely. "normative" must remain in the list because the editor preselects it when a record has
// no kind.
const QList<common::Choice>& requirementKinds() {
    static const QList<common::Choice> table = {
        {QStringLiteral("normative"), QStringLiteral("Норматив")},
        {QStringLiteral("customer"), QStringLiteral("Требование заказчика")},
        {QStringLiteral("design"), QStringLiteral("Проектная документация")},
        {QStringLiteral("quality"), QStringLiteral("План качества")},
        {QStringLiteral("safety"), QStringLiteral("Безопасность")},
        {QStringLiteral("internal"), QStringLiteral("Внутренний регламент")},
    };
    return table;
}

// "open" must remain in the list, as the editor falls back to it when a reviewed record has no
// status.
const QList<common::Choice>& requirementStatuses() {
    static const QList<common::Choice> table = {
        {QStringLiteral("open"), QStringLiteral("Открыто")},
        {QStringLiteral("in_review"), QStringLiteral("На проверке")},
        {QStringLiteral("satisfied"), QStringLiteral("Выполнено")},
        {QStringLiteral("waived"), QStringLiteral("Согласованное отклонение")},
        {QStringLiteral("not_applicable"), QStringLiteral("Не применяется")},
    };
    return table;
}

// "mandatory" is the editor's starting value for a new requirement, so it must remain in the list.
const QList<common::Choice>& requirementCriticalities() {
    static const QList<common::Choice> table = {
        {QStringLiteral("mandatory"), QStringLiteral("Обязательное")},
        {QStringLiteral("recommended"), QStringLiteral("Рекомендованное")},
    };
    return table;
}

// Short wording for choosing a relation. evidenceRelationLabel has longer wording for the same
// three codes, so a new relation has to be added in both places.
const QList<common::Choice>& evidenceRelations() {
    static const QList<common::Choice> table = {
        {QStringLiteral("proves"), QStringLiteral("Подтверждает")},
        {QStringLiteral("supports"), QStringLiteral("Поддерживает")},
        {QStringLiteral("contradicts"), QStringLiteral("Противоречит")},
    };
    return table;
}

const QList<common::Choice>& documentTypes() {
    static const QList<common::Choice> table = {
        {QStringLiteral("wps"), QStringLiteral("WPS")},
        {QStringLiteral("drawing"), QStringLiteral("Чертёж")},
        {QStringLiteral("weld_map"), QStringLiteral("Карта сварки")},
        {QStringLiteral("material_certificate"), QStringLiteral("Сертификат материала")},
        {QStringLiteral("inspection_report"), QStringLiteral("Отчёт НК")},
        {QStringLiteral("acceptance_act"), QStringLiteral("Акт приёмки")},
        {QStringLiteral("other"), QStringLiteral("Другой документ")},
    };
    return table;
}

const QList<common::Choice>& inspectionResults() {
    static const QList<common::Choice> table = {
        {QStringLiteral("accepted"), QStringLiteral("Принято")},
        {QStringLiteral("repair"), QStringLiteral("Ремонт")},
        {QStringLiteral("rejected"), QStringLiteral("Отклонено")},
        {QStringLiteral("pending"), QStringLiteral("Ожидает решения")},
    };
    return table;
}

const QList<common::Choice>& inspectionMethods() {
    // The lambda is called at once and only the first time, so the table can be filled by a loop
    // and still be const. Code and label are the same text here.
    static const QList<common::Choice> table = [] {
        QList<common::Choice> methods;
        for (const char* code : {"VT", "UT", "RT", "PT", "MT", "ET", "LT", "OTHER"}) {
            methods.append({QString::fromLatin1(code), QString::fromLatin1(code)});
        }
        return methods;
    }();
    return table;
}

const QList<common::Choice>& weldingProcesses() {
    static const QList<common::Choice> table = [] {
        QList<common::Choice> processes;
        for (const char* code : {"MMA", "MIG_MAG", "TIG", "FCAW", "SAW", "GAS", "OTHER"}) {
            const QString text = QString::fromLatin1(code);
            // The label is the code with underscores turned into slashes: "MIG_MAG" is shown as
            // "MIG/MAG". The replacement works on a copy because replace changes the string in
            // place and the code itself must keep its underscore.
            processes.append({text, QString(text).replace(u'_', u'/')});
        }
        return processes;
    }();
    return table;
}

QString requirementKindLabel(const QString& code) { return labelOf(requirementKinds(), code); }

QString requirementStatusLabel(const QString& code) { return labelOf(requirementStatuses(), code); }

// Borrows the Choice type as a plain pair, with the icon's name in the label field. It has its own
// loop instead of using labelOf because an unknown type must give the general "link" icon, whereas
// labelOf would return the type's code as if it were an icon name.
QString evidenceTypeIcon(const QString& entityType) {
    static const QList<common::Choice> icons = {
        {QStringLiteral("document"), QStringLiteral("file_present")},
        {QStringLiteral("joint"), QStringLiteral("join_inner")},
        {QStringLiteral("inspection"), QStringLiteral("fact_check")},
        {QStringLiteral("welding_record"), QStringLiteral("menu_book")},
        {QStringLiteral("member"), QStringLiteral("person_pin_circle")},
        {QStringLiteral("normative_document"), QStringLiteral("gavel")},
    };
    for (const common::Choice& entry : icons) {
        if (entry.code == entityType) return entry.label;
    }
    return QStringLiteral("link");
}

QString evidenceRelationLabel(const QString& relation) {
    static const QList<common::Choice> table = {
        {QStringLiteral("proves"), QStringLiteral("Подтверждает выполнение")},
        {QStringLiteral("supports"), QStringLiteral("Поддерживает вывод")},
        {QStringLiteral("contradicts"), QStringLiteral("Выявляет противоречие")},
    };
    return labelOf(table, relation);
}

QString documentTypeLabel(const QString& code) { return labelOf(documentTypes(), code); }

// Joints have their own table although some codes also occur in inspectionResults(): the wording
// differs, for example "accepted" is "Принят" for a joint and "Принято" for an inspection result.
QString jointStatusLabel(const QString& code) {
    static const QList<common::Choice> table = {
        {QStringLiteral("planned"), QStringLiteral("Запланирован")},
        {QStringLiteral("welded"), QStringLiteral("Сварен")},
        {QStringLiteral("inspection"), QStringLiteral("На контроле")},
        {QStringLiteral("accepted"), QStringLiteral("Принят")},
        {QStringLiteral("repair"), QStringLiteral("Ремонт")},
        {QStringLiteral("rejected"), QStringLiteral("Отклонён")},
    };
    return labelOf(table, code);
}

// Only the states from inspection onwards have a colour of their own. "planned", "welded" and any
// unknown code share the neutral slate.
QColor jointStatusColor(const QString& code) {
    if (code == QLatin1String("inspection")) return QColor::fromRgba(brand::kBlue);
    if (code == QLatin1String("accepted")) return QColor::fromRgba(brand::kTeal);
    if (code == QLatin1String("repair")) return QColor::fromRgba(brand::kRust);
    if (code == QLatin1String("rejected")) return QColor::fromRgba(brand::kBrickRed);
    return QColor::fromRgba(brand::kSlate);
}

QString inspectionResultLabel(const QString& code) { return labelOf(inspectionResults(), code); }

// The counts appear only for "blocked", so 3 of 5 ends in "3/5". Any status other than "ready" or
// "blocked", including an empty one, reads as not checked.
QString readinessLabel(const QString& status, qint64 completed, qint64 total) {
    if (status == QLatin1String("ready")) return QStringLiteral("Готово к сварке");
    if (status == QLatin1String("blocked")) {
        return QStringLiteral("Требует внимания · %1/%2").arg(completed).arg(total);
    }
    return QStringLiteral("Не проверено");
}

// Units step by 1024 and the largest is tested first. 1000 stays in bytes, 1536 is 1.5 kilobytes
// and rounds to 2, and 1572864 gives 1.5 megabytes with one decimal. The casts to double keep the
// fraction that integer division would drop before rounding.
QString fileSizeText(qint64 bytes) {
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = 1024 * 1024;
    if (bytes >= kMega) {
        return QString::number(static_cast<double>(bytes) / kMega, 'f', 1) + QStringLiteral(" МБ");
    }
    if (bytes >= kKilo) {
        return QString::number(std::llround(static_cast<double>(bytes) / kKilo)) + QStringLiteral(" КБ");
    }
    return QString::number(bytes) + QStringLiteral(" Б");
}

// Accepts a comma or a point as the decimal mark, so "1,5" and " 1.5 " both give 1.5. Every comma
// becomes a point, which means "1.234,5" turns into "1.234.5" and is refused. Blank and unreadable
// text give nullopt, so a caller can tell them from a typed 0.
std::optional<double> parsedNumber(const QString& text) {
    const QString cleaned = text.trimmed().replace(u',', u'.');
    if (cleaned.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace torvan::passports

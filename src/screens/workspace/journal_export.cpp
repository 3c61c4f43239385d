/*
 * Turns the journal's records into one text of quoted cells. A cell value passes through its
 * display form, then the formula guard, then the quoting, and the finished cells are joined into
 * lines. The header line and the record lines are built separately, so their column order has to
 * be kept equal by hand.
 */
#include "screens/workspace/journal_export.h"

#include "screens/workspace/workspace_values.h"

#include <QRegularExpression>
#include <QStringList>

namespace torvan::workspace {

namespace {

// Quoting every cell lets a value hold ";" or a line break without splitting the row. A text such
// as 3" pipe becomes "3"" pipe".
QString csvText(const QString& text) {
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A spreadsheet opening the text runs a cell that starts with one of these as
// a formula; such a text gets a leading apostrophe, which keeps it as text.
bool startsLikeFormula(const QString& text) {
    // front() needs a non-empty string, so this test has to come first.
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

// "-12", "+0.5": a number, which a spreadsheet reads as one and never runs.
bool isPlainNumber(const QString& text) {
    // Compiled once and reused for later cells. "-12" and "+0,5" match; "-12 A" doesn't, so it
    // gets the apostrophe.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return number.match(text).hasMatch();
}

// A count in its text form as it arrived; `fallback` when absent.
QString countText(const Json& record, std::string_view key, const char* fallback) {
    const Json& value = json::at(record, key);
    return value.is_null() ? QString::fromLatin1(fallback) : json::displayText(value);
}

}  // namespace

QString csvValue(const Json& value) {
    const QString text = json::displayText(value);
    // The guard covers JSON strings alone: a JSON number such as -12 is written as it is. The
    // apostrophe goes in before the quoting and so ends up inside the quotes: =A1 becomes "'=A1".
    if (value.is_string() && startsLikeFormula(text) && !isPlainNumber(text)) return csvText(u'\'' + text);
    return csvText(text);
}

QString journalCsv(const JsonList& records) {
    static const QStringList headers = {
        QStringLiteral("Дата"),       QStringLiteral("Объект"),       QStringLiteral("Соединение"),
        QStringLiteral("Процесс"),    QStringLiteral("Материал"),     QStringLiteral("Толщина"),
        QStringLiteral("WPS"),        QStringLiteral("Ток"),          QStringLiteral("Напряжение"),
        QStringLiteral("Скорость"),   QStringLiteral("Тепловложение"), QStringLiteral("Готовность"),
        QStringLiteral("Проверено пунктов"), QStringLiteral("Отклонения и меры"), QStringLiteral("Контроль"),
        QStringLiteral("Результат")};
    // These 11 keys fill the first 11 of the 16 headers in the same order; the five cells appended
    // by hand below fill the rest. A new column needs its header and its value at the same
    // position.
    static const char* const keys[] = {"record_date", "object_name", "joint_number", "process_code",
                                       "material",    "thickness_mm", "wps_code",    "current_a",
                                       "voltage_v",   "travel_speed_mm_min", "heat_input_kj_mm"};
    QStringList lines;
    QStringList fields;
    for (const QString& header : headers) fields << csvText(header);
    lines << fields.join(u';');
    for (const Json& record : records) {
        fields.clear();
        for (const char* key : keys) fields << csvValue(json::at(record, key));
        fields << csvText(recordReadinessLabel(record));
        // A record with neither count gives "0/8", and one with 5 completed of 8 gives "5/8".
        fields << csvText(countText(record, "readiness_completed", "0") + u'/'
                          + countText(record, "readiness_total", "8"));
        fields << csvValue(json::at(record, "readiness_notes"));
        fields << csvValue(json::at(record, "inspection_type"));
        fields << csvValue(json::at(record, "inspection_result"));
        lines << fields.join(u';');
    }
    // With no records the result is the header line alone.
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace torvan::workspace

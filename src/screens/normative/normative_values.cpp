/*
 * Turns loosely typed JSON answers and typed text into the strings, dates, numbers, links and
 * Russian labels that the normative views show. The readers of single values start from
 * normativeText, so a missing or unsuitable value becomes an empty string and the parsing step
 * after it decides what that means. The label functions go through lookUp and differ in their
 * table and in what an unknown code yields. The tables are function-local statics, built on the
 * first call and only read afterwards, so they keep no state between calls.
 */
#include "screens/normative/normative_values.h"

#include "core/brand_colors.h"
#include "core/formatting.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <stdexcept>

namespace torvan::normative {
namespace {

using Table = LabelTable;

// Shared by subjectLabel and isSubjectCode, so that a code passes the membership test exactly when
// it has a label.
const Table& subjects() {
    static const Table table{
        {QStringLiteral("welding_processes"), QStringLiteral("Процессы сварки, пайки и резки")},
        {QStringLiteral("joints_and_welds"), QStringLiteral("Соединения, швы и подготовка кромок")},
        {QStringLiteral("welding_consumables"), QStringLiteral("Сварочные материалы")},
        {QStringLiteral("welding_equipment"), QStringLiteral("Сварочное оборудование")},
        {QStringLiteral("thermal_treatment"), QStringLiteral("Термическая обработка")},
        {QStringLiteral("base_materials"), QStringLiteral("Основные материалы и металлы")},
        {QStringLiteral("quality_and_ndt"), QStringLiteral("Контроль качества и НК")},
        {QStringLiteral("quality_systems"), QStringLiteral("Системы качества и документация")},
        {QStringLiteral("personnel_qualification"), QStringLiteral("Персонал и квалификация")},
        {QStringLiteral("pipelines_and_pressure"), QStringLiteral("Трубопроводы и оборудование под давлением")},
        {QStringLiteral("structures_and_transport"), QStringLiteral("Конструкции, строительство и транспорт")},
        {QStringLiteral("occupational_safety"), QStringLiteral("Безопасность и охрана труда")},
        {QStringLiteral("general_reference"), QStringLiteral("Термины, обозначения и общие требования")},
        {QStringLiteral("adjacent_industries"), QStringLiteral("Смежные общепромышленные стандарты")},
    };
    return table;
}

}  // namespace

// The match is exact: a code in another letter case or with stray spaces misses and gets the
// fallback. The result is a copy, so it does not depend on the table's lifetime.
QString lookUp(const LabelTable& table, const QString& code, const QString& fallback) {
    const auto it = table.constFind(code);
    return it == table.constEnd() ? fallback : it.value();
}

// Trimming here means that a value of spaces alone counts as empty, which the isEmpty checks in
// the callers rely on.
QString normativeText(const Json& value) { return json::displayText(value).trimmed(); }

QString normativeText(const Json& record, std::string_view key) { return normativeText(json::at(record, key)); }

Json normativeMap(const Json& value) { return json::object(value); }

JsonList normativeList(const Json& value) { return json::mapList(value); }

// The moment is moved to UTC before the date is taken, so an offset can shift the day:
// "2024-05-05T01:00:00+03:00" is 22:00 UTC on the day before and shows as "4 мая 2024". The same
// record therefore shows the same date on machines in different time zones.
QString normativeDate(const Json& value) {
    const QDateTime moment = common::parseIsoDateTime(normativeText(value), QTimeZone::utc());
    if (!moment.isValid()) return QStringLiteral("не установлена");
    return QLocale(QLocale::Russian).toString(moment.toTimeZone(QTimeZone::utc()).date(), QStringLiteral("d MMMM yyyy"));
}

// The pattern limits the text to a sign and ASCII digits, so "2.0", "1e3" and an empty value give
// nothing. Digits alone do not ensure a fit: "9223372036854775808" passes the pattern but is one
// above the qint64 maximum, and the ok flag turns it into nothing as well.
std::optional<qint64> normativeInteger(const Json& value) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = normativeText(value);
    if (!integer.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

std::optional<Json> readNumber(const QString& typed) {
    static const QRegularExpression integral(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString text = typed.trimmed();
    // A comma is a decimal sign here, not a thousands separator: "12,5" reads as 12.5, "1,000" as
    // 1.0, and "1,234,5" fails because it ends up with two points.
    text.replace(u',', u'.');
    if (integral.match(text).hasMatch()) {
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        // An integral text too long for qint64 does not fail here. It falls through to the decimal
        // pattern, which also accepts plain digits, and is kept as a real with the precision of a
        // double.
        if (ok) return Json(whole);
    }
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    // An exponent can pass the pattern and still overflow, as "1e400" does, so the result is
    // checked for being finite.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return Json(number);
}

// Trailing slashes are cut first, because they change how a relative link resolves. With the base
// path "/api/", the link "x" gives "/x", since "api" has become the last segment and is replaced;
// with the slash kept it would give "/api/x".
QUrl normativeActionUri(const Json& link, const QUrl& apiBase) {
    const QString text = normativeText(link);
    QUrl base = apiBase;
    QString path = base.path();
    while (path.endsWith(u'/')) path.chop(1);
    base.setPath(path);
    // An empty link yields the trimmed base and no error, so a caller for whom that is no usable
    // target has to test for emptiness itself, as downloadFile does.
    if (text.isEmpty()) return base;
    // Strict mode reports a malformed text as invalid, where the default tolerant mode would try
    // to repair it.
    const QUrl reference(text, QUrl::StrictMode);
    if (!reference.isValid()) throw std::invalid_argument("not a URI reference");
    return base.resolved(reference);
}

QString subjectLabel(const QString& code) { return lookUp(subjects(), code, QString()); }

bool isSubjectCode(const QString& code) { return subjects().contains(code); }

// The code itself is the fallback, so a status that has no row yet stays visible as its raw code,
// and an empty code gives an empty label.
QString legalStatusLabel(const QString& code) {
    static const Table table{
        {QStringLiteral("effective"), QStringLiteral("Действует")},
        {QStringLiteral("partially_effective"), QStringLiteral("Действует частично")},
        {QStringLiteral("pending"), QStringLiteral("Не вступил в силу")},
        {QStringLiteral("withdrawn"), QStringLiteral("Утратил силу")},
        {QStringLiteral("replaced"), QStringLiteral("Заменён")},
        {QStringLiteral("not_effective_in_russia"), QStringLiteral("Утратил силу в РФ")},
        {QStringLiteral("suspended"), QStringLiteral("Приостановлен")},
        {QStringLiteral("officially_published"), QStringLiteral("Официально опубликован")},
        {QStringLiteral("unknown"), QStringLiteral("Нет подтверждённых данных")},
    };
    return lookUp(table, code, code);
}

QString verificationLabel(const QString& code) {
    static const Table table{
        {QStringLiteral("confirmed"), QStringLiteral("Подтверждено")},
        {QStringLiteral("preliminary"), QStringLiteral("Предварительно")},
        {QStringLiteral("not_reviewed"), QStringLiteral("Не проверено")},
        {QStringLiteral("disputed"), QStringLiteral("Есть разногласия")},
        {QStringLiteral("stale"), QStringLiteral("Требует актуализации")},
    };
    return lookUp(table, code, code);
}

// "indeterminate" is also a code in legalForceLabel, with another text there, so the two tables
// cannot be merged into one.
QString applicabilityLabel(const QString& code) {
    static const Table table{
        {QStringLiteral("applicable"), QStringLiteral("Применимо")},
        {QStringLiteral("conditional"), QStringLiteral("Нужны данные")},
        {QStringLiteral("indeterminate"), QStringLiteral("Не определено")},
        {QStringLiteral("not_applicable"), QStringLiteral("Не применяется")},
    };
    return lookUp(table, code, code);
}

QString legalForceLabel(const QString& code) {
    static const Table table{
        {QStringLiteral("mandatory"), QStringLiteral("Обязательно")},
        {QStringLiteral("mandatory_if_referenced"), QStringLiteral("Обязательно при ссылке")},
        {QStringLiteral("voluntary"), QStringLiteral("Добровольно")},
        {QStringLiteral("contractual"), QStringLiteral("По договору")},
        {QStringLiteral("recommended"), QStringLiteral("Рекомендовано")},
        {QStringLiteral("indeterminate"), QStringLiteral("Сила уточняется")},
    };
    return lookUp(table, code, code);
}

// Has a row for every key that collectContext writes; a key added there without a row here shows
// under its raw name. The labels leave out the units that keys such as pressure_mpa and
// thickness_mm carry.
QString contextLabel(const QString& key) {
    static const Table table{
        {QStringLiteral("territory"), QStringLiteral("Территория")},
        {QStringLiteral("jurisdiction"), QStringLiteral("Контур требований")},
        {QStringLiteral("industry"), QStringLiteral("Отрасль")},
        {QStringLiteral("object_type"), QStringLiteral("Объект")},
        {QStringLiteral("is_opo"), QStringLiteral("Опасный производственный объект")},
        {QStringLiteral("hazard_class"), QStringLiteral("Класс опасности")},
        {QStringLiteral("pressure_mpa"), QStringLiteral("Давление")},
        {QStringLiteral("temperature_c"), QStringLiteral("Температура")},
        {QStringLiteral("dn"), QStringLiteral("Номинальный диаметр")},
        {QStringLiteral("thickness_mm"), QStringLiteral("Толщина")},
        {QStringLiteral("material_grade"), QStringLiteral("Марка материала")},
        {QStringLiteral("material_group"), QStringLiteral("Группа материала")},
        {QStringLiteral("process"), QStringLiteral("Процесс сварки")},
        {QStringLiteral("stage"), QStringLiteral("Стадия работ")},
        {QStringLiteral("control_method"), QStringLiteral("Метод контроля")},
        {QStringLiteral("joint_type"), QStringLiteral("Тип соединения")},
    };
    return lookUp(table, key, key);
}

// The fallback is a real state's label and not the code, so a profile with no review state also
// reads as being in work.
QString reviewStateLabel(const QString& code) {
    static const Table table{
        {QStringLiteral("working"), QStringLiteral("В работе")},
        {QStringLiteral("expert_review"), QStringLiteral("На независимой проверке")},
        {QStringLiteral("approved"), QStringLiteral("Комплект подтверждён")},
        {QStringLiteral("changes_requested"), QStringLiteral("Возвращён на доработку")},
        {QStringLiteral("archived"), QStringLiteral("Архив")},
    };
    return lookUp(table, code, QStringLiteral("В работе"));
}

// Exact membership test: an empty code or one in another letter case is not admitted.
bool isAdmittedType(const QString& code) {
    static const QSet<QString> admitted{
        QStringLiteral("federal_law"),      QStringLiteral("government_decree"), QStringLiteral("technical_regulation"),
        QStringLiteral("fnp"),              QStringLiteral("ministry_order"),    QStringLiteral("safety_rules"),
        QStringLiteral("sp"),               QStringLiteral("rd"),                QStringLiteral("authority_act"),
        QStringLiteral("corporate_standard"), QStringLiteral("naks_document"),
        QStringLiteral("classification_document"), QStringLiteral("railway_document"),
        QStringLiteral("methodology"),      QStringLiteral("registry_document"), QStringLiteral("official_letter"),
        QStringLiteral("education_program"), QStringLiteral("industry_document"), QStringLiteral("standard"),
        QStringLiteral("gost"),
    };
    return admitted.contains(code);
}

// fromRgba keeps the alpha channel of the constant; the QColor constructor that takes a QRgb would
// ignore it.
QColor tealMark() { return QColor::fromRgba(brand::kTeal); }
QColor orangeMark() { return QColor::fromRgba(brand::kRust); }
QColor greyMark() { return QColor::fromRgba(brand::kSlate); }
QColor blueMark() { return QColor::fromRgba(brand::kBlue); }
QColor slateMark(bool dark) { return QColor::fromRgba(brand::kSubjectSlate.on(dark)); }

}  // namespace torvan::normative

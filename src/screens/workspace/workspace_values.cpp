/*
 * Holds the choices, calculations and wording shared by the workspace's tabs. Typed text goes
 * through number into heatInput, and heatInputText formats the result; a count of confirmed checks
 * becomes a code in readinessStatus and a text in readinessLabel. The record functions build
 * title, subtitle, menu and delete question from one record's JSON. Nothing is kept between calls
 * except constant lists built on first use.
 */
#include "screens/workspace/workspace_values.h"

#include <QRegularExpression>

#include <cmath>

namespace torvan::workspace {

// Each entry pairs a code with the label shown for it, and the order is that of the list. The
// static list lives on after the call, so callers may keep the reference.
const QList<common::Choice>& processOptions() {
    static const QList<common::Choice> options = {
        {QStringLiteral("MMA"), QStringLiteral("РД / MMA")},
        {QStringLiteral("MIG_MAG"), QStringLiteral("МП / MIG-MAG")},
        {QStringLiteral("TIG"), QStringLiteral("РАД / TIG")},
        {QStringLiteral("FCAW"), QStringLiteral("Порошковая проволока")},
        {QStringLiteral("SAW"), QStringLiteral("Под флюсом")},
        {QStringLiteral("GAS"), QStringLiteral("Газовая")},
        {QStringLiteral("OTHER"), QStringLiteral("Другой")},
    };
    return options;
}

const QList<common::Choice>& inspectionResults() {
    static const QList<common::Choice> options = {
        {QStringLiteral("pending"), QStringLiteral("Ожидает контроля")},
        {QStringLiteral("accepted"), QStringLiteral("Принято")},
        {QStringLiteral("repair"), QStringLiteral("Назначен ремонт")},
        {QStringLiteral("rejected"), QStringLiteral("Отклонено")},
    };
    return options;
}

const QList<common::Choice>& journalKinds() {
    static const QList<common::Choice> options = {
        {QString(), QStringLiteral("Все записи")},
        {QStringLiteral("weld_log"), QStringLiteral("Выполненные работы")},
        {QStringLiteral("procedure_draft"), QStringLiteral("Черновики")},
    };
    return options;
}

// The length of this list is the threshold for "ready" in readinessStatus. Adding or removing an
// item moves it, while the default total of 8 in recordReadinessLabel is written separately and
// has to follow by hand.
const std::vector<ReadinessItem>& readinessItems() {
    static const std::vector<ReadinessItem> items = {
        {QStringLiteral("qualification"), QStringLiteral("Допуск применим и действует"),
         QStringLiteral("Квалификация соответствует процессу, материалу и положению."), QStringLiteral("badge")},
        {QStringLiteral("wps"), QStringLiteral("Технология доступна"),
         QStringLiteral("Актуальная WPS или инструкция выдана исполнителю."), QStringLiteral("description")},
        {QStringLiteral("base_material"), QStringLiteral("Основной материал подтвержден"),
         QStringLiteral("Марка, толщина и прослеживаемость соответствуют заданию."), QStringLiteral("layers")},
        {QStringLiteral("consumables"), QStringLiteral("Материалы подготовлены"),
         QStringLiteral("Марка, партия, состояние и условия хранения проверены."), QStringLiteral("inventory_2")},
        {QStringLiteral("equipment"), QStringLiteral("Оборудование исправно"),
         QStringLiteral("Источник, оснастка и средства измерения готовы."), QStringLiteral("handyman")},
        {QStringLiteral("joint_preparation"), QStringLiteral("Соединение подготовлено"),
         QStringLiteral("Геометрия, сборка, очистка и прихватки проверены."), QStringLiteral("straighten")},
        {QStringLiteral("environment"), QStringLiteral("Условия допустимы"),
         QStringLiteral("Температура, влажность, ветер и защита зоны учтены."), QStringLiteral("thermostat")},
        {QStringLiteral("inspection_plan"), QStringLiteral("Контроль согласован"),
         QStringLiteral("Методы, объем, критерии и точки предъявления определены."), QStringLiteral("fact_check")},
    };
    return items;
}

JsonList mapItems(const Json& value) { return json::mapList(value); }

// Accepts a comma or a point as the decimal mark: "12,5" gives 12.5, and ".5", "12." and "1e3"
// pass too. Empty text, "1 000" and "1,2,3" give no value, so a caller can tell bad input from a
// real 0.
std::optional<double> number(const QString& text) {
    static const QRegularExpression syntax(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    QString normalized = text.trimmed();
    normalized.replace(u',', u'.');
    if (!syntax.match(normalized).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    // Text can match the syntax and still not fit a double: "1e999" is stopped here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Takes amperes, volts, travel speed in mm/min and efficiency as a fraction, and returns kJ/mm.
// For 200, 25, 300 and 0,8 it computes 200 × 60 × 25 × 0.8 / (300 × 1000) = 0.8.
std::optional<double> heatInput(const QString& current, const QString& voltage, const QString& speed,
                                const QString& efficiency) {
    const auto i = number(current);
    const auto u = number(voltage);
    const auto v = number(speed);
    const auto eta = number(efficiency);
    // One unreadable field cancels the whole result. Speed is the divisor and must be above zero;
    // the other three have no range check, so a zero current gives 0.
    if (!i || !u || !v || !eta || *v <= 0) return std::nullopt;
    // The 60 turns speed per minute into speed per second, and the 1000 turns joules into
    // kilojoules.
    return *i * 60.0 * *u * *eta / (*v * 1000.0);
}

QString heatInputText(double kjPerMm) {
    // QString::number ignores the locale and writes a point, so the comma is put in afterwards:
    // 0.8 becomes "0,800 кДж/мм".
    return QString::number(kjPerMm, 'f', 3).replace(u'.', u',') + QStringLiteral(" кДж/мм");
}

// With eight items, 0 gives "not_checked", 1 to 7 give "blocked" and 8 gives "ready". A partly
// filled checklist therefore counts as blocked, not as unchecked.
QString readinessStatus(int completed) {
    if (completed <= 0) return QStringLiteral("not_checked");
    if (completed >= int(readinessItems().size())) return QStringLiteral("ready");
    return QStringLiteral("blocked");
}

// The counts appear only for "blocked", as in "Требует внимания · 5/8". A code other than "ready"
// or "blocked" reads as not checked.
QString readinessLabel(const QString& status, qint64 completed, qint64 total) {
    if (status == u"ready") return QStringLiteral("Готово к сварке");
    if (status == u"blocked") {
        return QStringLiteral("Требует внимания · %1/%2").arg(completed).arg(total);
    }
    return QStringLiteral("Не проверено");
}

QString recordReadinessLabel(const Json& record) {
    const Json& status = json::at(record, "readiness_status");
    // A status that is missing or not a string is treated as not checked, so the record is never
    // shown as ready by default.
    return readinessLabel(status.is_string() ? json::text(status) : QStringLiteral("not_checked"),
                          json::integer(record, "readiness_completed", 0),
                          json::integer(record, "readiness_total", 8));
}

bool isDraft(const Json& record) { return json::text(record, "record_kind") == u"procedure_draft"; }

// Falls back on blank text, not only on null: a joint number of spaces gives way to the object
// name. The result is empty when both are blank.
QString recordTitle(const Json& record) {
    const QString joint = json::displayText(record, "joint_number").trimmed();
    return joint.isEmpty() ? json::displayText(record, "object_name").trimmed() : joint;
}

QString recordSubtitle(const Json& record) {
    QStringList parts;
    parts << json::displayText(record, "record_date");
    const QString object = json::displayText(record, "object_name").trimmed();
    // The object name is left out when it equals the joint number, which recordTitle already
    // shows. Both sides are trimmed, so stray spaces do not make them differ.
    if (!object.isEmpty() && object != json::displayText(record, "joint_number").trimmed()) parts << object;
    parts << json::displayText(record, "process_code");
    const QString material = json::displayText(record, "material");
    if (!material.isEmpty()) parts << material;
    // Shown only when the record holds a real number; a missing heat input adds no part instead of
    // a false 0,000.
    if (json::isNumber(record, "heat_input_kj_mm")) parts << heatInputText(json::number(record, "heat_input_kj_mm"));
    parts << recordReadinessLabel(record);
    if (const qint64 photos = json::integer(record, "media_count", 0); photos > 0) {
        parts << QString::number(photos) + QStringLiteral(" фото");
    }
    const Json& revision = json::at(record, "revision");
    parts << QStringLiteral("редакция ") + (revision.is_null() ? QStringLiteral("1") : json::displayText(revision));
    if (json::at(record, "linked_project").is_object()) parts << QStringLiteral("в паспорте проекта");
    if (json::isTrue(record, "voided")) parts << QStringLiteral("аннулирована");
    // The reason depends on its own text, not on the voided flag above.
    const QString reason = json::displayText(record, "void_reason");
    if (!reason.trimmed().isEmpty()) parts << QStringLiteral("Причина: ") + reason;
    return parts.join(QStringLiteral(" · "));
}

// The passport entry depends on a linked project; the others each need their own flag in the
// record, so this code decides no rights itself. The order of the tests is the order of the menu,
// and a record with none of these gives an empty one.
std::vector<MenuEntry> recordMenu(const Json& record) {
    std::vector<MenuEntry> entries;
    if (json::at(record, "linked_project").is_object()) {
        entries.push_back({QStringLiteral("passport"), QStringLiteral("Открыть паспорт"), QStringLiteral("folder_special")});
    }
    if (json::isTrue(record, "can_edit")) {
        entries.push_back({QStringLiteral("edit"), QStringLiteral("Редактировать"), QStringLiteral("edit")});
    }
    if (json::isTrue(record, "can_void")) {
        entries.push_back({QStringLiteral("void"), QStringLiteral("Аннулировать"), QStringLiteral("block")});
    }
    if (json::isTrue(record, "can_delete")) {
        entries.push_back({QStringLiteral("delete"), QStringLiteral("Удалить черновик"), QStringLiteral("delete")});
    }
    return entries;
}

QString deleteQuestion(const Json& record) {
    QString name = json::displayText(record, "joint_number");
    // The object name replaces the joint number only when that is null, and the next test covers
    // the case where both are, so the question still has a subject.
    if (json::at(record, "joint_number").is_null()) name = json::displayText(record, "object_name");
    if (json::at(record, "joint_number").is_null() && json::at(record, "object_name").is_null()) {
        name = QStringLiteral("Запись");
    }
    return name + QStringLiteral(" будет удалена вместе с фотографиями.");
}

}  // namespace torvan::workspace

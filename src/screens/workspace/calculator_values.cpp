/*
 * Holds the calculators as two tables and one formula function, tied together by position.
 * calculators() names the run of calculatorFields() each one owns, and calculatorResult computes
 * from the texts of all the fields using those same indices. Texts are read by calculatorValue and
 * results written by fixedDecimals.
 */
#include "screens/workspace/calculator_values.h"

#include "screens/workspace/workspace_values.h"

#include <cmath>
#include <numbers>

namespace torvan::workspace {

// The position of a row is its identity: calculatorResult reads fields by number. A row inserted
// in the middle shifts the later ones and needs new indices there and in calculators().
const std::vector<CalculatorField>& calculatorFields() {
    static const std::vector<CalculatorField> fields = {
        {QStringLiteral("Ток"), QStringLiteral("А"), QStringLiteral("180")},
        {QStringLiteral("Напряжение"), QStringLiteral("В"), QStringLiteral("24")},
        {QStringLiteral("Скорость"), QStringLiteral("мм/мин"), QStringLiteral("300")},
        {QStringLiteral("КПД"), QString(), QStringLiteral("0.8")},
        {QStringLiteral("Диаметр"), QStringLiteral("мм"), QStringLiteral("1.2")},
        {QStringLiteral("Подача"), QStringLiteral("м/мин"), QStringLiteral("8")},
        {QStringLiteral("Время"), QStringLiteral("мин"), QStringLiteral("60")},
        {QStringLiteral("Ток"), QStringLiteral("А"), QStringLiteral("180")},
        {QStringLiteral("Напряжение"), QStringLiteral("В"), QStringLiteral("24")},
        {QStringLiteral("Масса наплавки"), QStringLiteral("кг"), QStringLiteral("10")},
        {QStringLiteral("Коэффициент"), QString(), QStringLiteral("1.65")},
        {QStringLiteral("Расход"), QStringLiteral("л/мин"), QStringLiteral("12")},
        {QStringLiteral("Время дуги"), QStringLiteral("мин"), QStringLiteral("60")},
        {QStringLiteral("Запас"), QStringLiteral("%"), QStringLiteral("15")},
        {QStringLiteral("Длина"), QStringLiteral("мм"), QStringLiteral("1000")},
        {QStringLiteral("Ширина"), QStringLiteral("мм"), QStringLiteral("200")},
        {QStringLiteral("Толщина"), QStringLiteral("мм"), QStringLiteral("10")},
    };
    return fields;
}

// The runs follow each other without gaps: 0–3, 4–6, 7–8, 9–10, 11–13, 14–16. The order of the
// rows must match the cases in calculatorResult.
const std::vector<Calculator>& calculators() {
    static const std::vector<Calculator> list = {
        {QStringLiteral("Погонная энергия"), QStringLiteral("bolt"), 0, 4},
        {QStringLiteral("Расход проволоки"), QStringLiteral("cable"), 4, 3},
        {QStringLiteral("Мощность дуги"), QStringLiteral("electric_meter"), 7, 2},
        {QStringLiteral("Расход электродов"), QStringLiteral("linear_scale"), 9, 2},
        {QStringLiteral("Расход защитного газа"), QStringLiteral("air"), 11, 3},
        {QStringLiteral("Масса стальной детали"), QStringLiteral("view_in_ar"), 14, 3},
    };
    return list;
}

double calculatorValue(const QString& text) { return number(text).value_or(0.0); }

QString fixedDecimals(int decimals, double value) {
    // QString::number writes a point whatever the system's locale, so the one replacement is
    // enough: 1.5 with two decimals gives "1,50".
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

QString calculatorResult(int index, const QStringList& texts) {
    // A list that is too short reads as zeros instead of going out of range. An index without a
    // case gives an empty text.
    const auto v = [&texts](int field) { return field < texts.size() ? calculatorValue(texts.at(field)) : 0.0; };
    switch (index) {
    case 0: {
        const double speed = v(2);
        // Zero or negative speed gives 0 and avoids the division. The defaults give 180 * 60 * 24
        // * 0.8 / 300000 = 0.6912, shown as "0,691".
        const double heat = speed > 0 ? v(0) * 60 * v(1) * v(3) / (speed * 1000) : 0.0;
        return fixedDecimals(3, heat) + QStringLiteral(" кДж/мм");
    }
    case 1: {
        // Millimetres become metres, to match the wire length in metres: 8 * 60 = 480. With 1.2 mm
        // the result is about 4.2615, shown as "4,26".
        const double diameter = v(4) / 1000;
        return fixedDecimals(2, diameter * diameter * std::numbers::pi / 4 * (v(5) * v(6)) * 7850)
               + QStringLiteral(" кг стали");
    }
    // Dividing by 1000 turns watts into kilowatts: 180 * 24 gives "4,32".
    case 2: return fixedDecimals(2, v(7) * v(8) / 1000) + QStringLiteral(" кВт");
    case 3: return fixedDecimals(2, v(9) * v(10)) + QStringLiteral(" кг электродов");
    // The reserve is a percentage on top, and 1000 turns litres into cubic metres: 12 * 60 * 1.15
    // / 1000 = 0.828, shown as "0,83".
    case 4: return fixedDecimals(2, v(11) * v(12) * (v(13) / 100 + 1) / 1000) + QStringLiteral(" м³ газа");
    // The sides stay in millimetres, so the factor is the 7850 of the wire formula divided by a
    // billion. The defaults give 2000000 * 0.00000785, shown as "15,70".
    case 5: return fixedDecimals(2, v(14) * v(15) * v(16) * 0.00000785) + QStringLiteral(" кг");
    default: return QString();
    }
}

}  // namespace torvan::workspace

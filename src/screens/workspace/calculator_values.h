#pragma once
// The six field calculators without widgets: their seventeen fields with the
// default texts, and each result's text from the fields' texts.

#include <QString>
#include <QStringList>

#include <vector>

namespace torvan::workspace {

struct CalculatorField {
    QString label;
    QString unit;  // empty: no suffix
    QString text;  // the default
};

struct Calculator {
    QString title;
    QString icon;
    int first = 0;  // index of its first field in calculatorFields()
    int count = 0;
};

// The seventeen fields in order, and the six calculators over them.
const std::vector<CalculatorField>& calculatorFields();
const std::vector<Calculator>& calculators();

// A field's value: the number of its text (comma or point), 0 when none.
double calculatorValue(const QString& text);

// `value` with exactly `decimals` decimals (rounded), a decimal comma.
QString fixedDecimals(int decimals, double value);

// The result of calculator `index` from all seventeen texts, with its suffix.
QString calculatorResult(int index, const QStringList& texts);

}  // namespace torvan::workspace

/*
 * Filters and converts the numbers typed into a text field. While the user types, the validator
 * asks isIntermediate whether the text could still become a number and then parse whether it
 * already is one. value() parses the text again and applies the range, which the validator does
 * not check, so an out-of-range number can stand in the field while value() gives nothing. Both
 * checks build their expression in pattern(), which keeps the typing rule and the final rule in
 * step.
 */
#include "widgets/kit/numeric_field.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>

namespace torvan::kit {

namespace {

// Removes the blanks used between digit groups: the space, the no-break space and the narrow
// no-break space.
QString withoutGroupBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c != u' ' && c != QChar(0x00A0) && c != QChar(0x202F)) out.append(c);
    }
    return out;
}

// The complete form needs at least one digit: "5," and ",5" pass, "," does not. The other form
// also takes an empty text, a lone sign or a lone separator, which are steps on the way to a
// number. The anchors make the whole text count.
QRegularExpression pattern(bool decimals, bool allowNegative, bool complete) {
    const QString sign = allowNegative ? QStringLiteral("[+-]?") : QStringLiteral("\\+?");
    QString body;
    if (complete) {
        body = decimals ? QStringLiteral("(\\d+([.,]\\d*)?|[.,]\\d+)") : QStringLiteral("\\d+");
    } else {
        body = decimals ? QStringLiteral("\\d*([.,]\\d*)?") : QStringLiteral("\\d*");
    }
    return QRegularExpression(QStringLiteral("\\A") + sign + body + QStringLiteral("\\z"));
}

class NumberValidator : public QValidator {
public:
    NumberValidator(const NumericField::Format& format, QObject* parent)
        : QValidator(parent), _format(format) {}

    State validate(QString& input, int&) const override {
        if (!NumericField::isIntermediate(input, _format.decimals, _format.allowNegative)) return Invalid;
        // "- 1" ends up as Intermediate: the filter drops the blank, but parse refuses one after
        // the sign.
        return NumericField::parse(input, _format.decimals, _format.allowNegative) ? Acceptable
                                                                                   : Intermediate;
    }

private:
    NumericField::Format _format;
};

}  // namespace

NumericField::NumericField(const QString& label, QWidget* parent) : NumericField(label, Format{}, parent) {}

NumericField::NumericField(const QString& label, Format format, QWidget* parent)
    : TextField(label, parent), _format(format) {
    setObjectName(QStringLiteral("numeric-field"));
    lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    installValidator();
}

void NumericField::setFormat(Format format) {
    _format = format;
    installValidator();
}

void NumericField::installValidator() {
    if (!lineEdit()) return;
    auto* old = lineEdit()->validator();
    lineEdit()->setValidator(new NumberValidator(_format, lineEdit()));
    // setValidator does not delete the validator it replaces, so without this each change of
    // format would leave one behind until the line edit goes.
    delete old;
}

std::optional<double> NumericField::value() const {
    const auto number = parse(text(), _format.decimals, _format.allowNegative);
    if (!number) return std::nullopt;
    if (_format.minimum && *number < *_format.minimum) return std::nullopt;
    if (_format.maximum && *number > *_format.maximum) return std::nullopt;
    return number;
}

void NumericField::setValue(std::optional<double> value) {
    if (!value) {
        clear();
        return;
    }
    if (!_format.decimals) {
        // Rounds halves away from zero: 2.5 is shown as 3. The range is not checked here.
        setText(QString::number(std::llround(*value)));
        return;
    }
    // Shortest text that reads back as the same number, with the Russian comma.
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
    // parse refuses exponents, so such a number is written out with six decimals: 1e-05 becomes
    // "0,000010".
    if (text.contains(u'e')) text = QString::number(*value, 'f', 6);
    setText(text.replace(u'.', u','));
}

std::optional<double> NumericField::parse(const QString& text, bool decimals, bool allowNegative) {
    QString compact = withoutGroupBlanks(text.trimmed());
    // Blanks are allowed only between digits: " 1 2" is fine after trimming, "- 1" is not.
    static const QRegularExpression blankAfterSign(QStringLiteral("\\A[+-][\\s\\x{00A0}\\x{202F}]"));
    if (blankAfterSign.match(text.trimmed()).hasMatch()) return std::nullopt;
    if (!pattern(decimals, allowNegative, true).match(compact).hasMatch()) return std::nullopt;
    compact.replace(u',', u'.');
    bool ok = false;
    const double number = compact.toDouble(&ok);
    // Catches digit strings too long for a double.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

bool NumericField::isIntermediate(const QString& text, bool decimals, bool allowNegative) {
    return pattern(decimals, allowNegative, false).match(withoutGroupBlanks(text)).hasMatch();
}

}  // namespace torvan::kit

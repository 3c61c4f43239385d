#pragma once
// A text field for numbers: whole or decimal (comma or point), an optional
// sign, an optional range. Input that cannot become a number is refused while
// typing; value() gives the parsed number or nothing.

#include "widgets/kit/text_field.h"

#include <optional>

namespace torvan::kit {

class NumericField : public TextField {
    Q_OBJECT
public:
    struct Format {
        bool decimals = true;  // false: whole numbers only
        bool allowNegative = false;
        std::optional<double> minimum;
        std::optional<double> maximum;
    };

    explicit NumericField(const QString& label = {}, QWidget* parent = nullptr);
    NumericField(const QString& label, Format format, QWidget* parent = nullptr);

    void setFormat(Format format);
    const Format& format() const { return _format; }

    // The number shown, or nothing when the text is empty, not a number or
    // outside the range.
    std::optional<double> value() const;
    void setValue(std::optional<double> value);

    // Parses trimmed `text`: optional "+" or "-" (the minus only when allowed),
    // digits with at most one "," or "." (only when decimals are allowed),
    // blanks between digit groups ignored. No range check.
    static std::optional<double> parse(const QString& text, bool decimals, bool allowNegative);

    // Whether `text` may still become a number by typing more (used as the input filter).
    static bool isIntermediate(const QString& text, bool decimals, bool allowNegative);

private:
    void installValidator();

    Format _format;
};

}  // namespace torvan::kit

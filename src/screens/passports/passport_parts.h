#pragma once
// Small pieces the sections of the passport page share: the section header,
// the in-page placeholder of an empty section and a metadata line.

#include "widgets/common/section_header.h"

#include <QWidget>

namespace torvan::kit {
class Label;
}

namespace torvan::passports {

using common::SectionHeader;
using common::Divider;

// A full-width box with a divider-coloured border, rounded by 8: the icon in
// the outline colour and the message beside it.
class InlineEmpty : public QWidget {
    Q_OBJECT
public:
    InlineEmpty(const QString& icon, const QString& message, QWidget* parent = nullptr);

    QString message() const;

private:
    kit::Label* _message;
};

// A row: the label in small text in a column 92 wide, the value beside it,
// wrapping. Nothing (nullptr) when the value, trimmed, is empty.
QWidget* metadataLine(const QString& label, const QString& value, QWidget* parent);

}  // namespace torvan::passports

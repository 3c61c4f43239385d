#pragma once
// A bottom sheet that offers a few options as rows (an icon and a label) and
// closes with the value of the row tapped: a document type, a picture's
// source. Dismissed, it gives nothing.
//
//   auto picking = common::pickOption(this, QStringLiteral("source-sheet"), options);
//   const std::optional<QString> value = co_await std::move(picking);

#include <QList>
#include <QString>
#include <qcorotask.h>

#include <optional>

class QWidget;

namespace torvan::common {

struct SheetOption {
    QString value;
    QString label;
    QString icon;
};

// Rows are named `sheetName` + "-" + their value.
QCoro::Task<std::optional<QString>> pickOption(QWidget* context, QString sheetName, QList<SheetOption> options);

}  // namespace torvan::common

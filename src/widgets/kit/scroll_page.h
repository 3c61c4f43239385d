#pragma once
// A frameless, vertically scrolling area around a column of content, which
// stays centred when the column is narrower than the window.

#include <QString>

class QScrollArea;
class QWidget;

namespace torvan::kit {

QScrollArea* centredScrollArea(QWidget* content, const QString& objectName, QWidget* parent = nullptr);

}  // namespace torvan::kit

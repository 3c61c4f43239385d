#pragma once
// A frameless, vertically scrolling area around a column of content, which
// stays centred when the column is narrower than the window.

#include <QString>

class QScrollArea;
class QWidget;

namespace torvan::kit {

QScrollArea* centredScrollArea(QWidget* content, const QString& objectName, QWidget* parent = nullptr);

// The same area still empty, and then its content made in place: a large page
// is cheaper to make under its final parent, since each move of a finished
// tree of widgets restyles all of it. Put the area where it belongs first
// (a PullToRefresh, a stack), then fill centredContent(area).
QScrollArea* centredScrollArea(const QString& objectName, QWidget* parent = nullptr);
// A new, empty column in the centre of an area made by the form above.
QWidget* centredContent(QScrollArea* area);

}  // namespace torvan::kit

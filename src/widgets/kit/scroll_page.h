#pragma once
// A frameless, vertically scrolling area around a column of content, which
// stays centred when the column is narrower than the window.

#include <QString>

class QScrollArea;
class QWidget;

namespace torvan::kit {

// The width of a page's column: wider windows show it centred.
inline constexpr int kContentWidth = 720;

QScrollArea* centredScrollArea(QWidget* content, const QString& objectName, QWidget* parent = nullptr);

// The same area still empty, and then its content made in place: a large page
// is cheaper to make under its final parent, since each move of a finished
// tree of widgets restyles all of it. Put the area where it belongs first
// (a PullToRefresh, a stack), then fill centredContent(area).
QScrollArea* centredScrollArea(const QString& objectName, QWidget* parent = nullptr);
// A new, empty column in the centre of an area made by the form above, at
// most kContentWidth wide.
QWidget* centredContent(QScrollArea* area);
// Places `content`, made with `area->widget()` as its parent, in the centre
// of an area made by the form above; it keeps its own width.
void placeCentred(QScrollArea* area, QWidget* content);

}  // namespace torvan::kit

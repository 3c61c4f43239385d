/*
 * Builds a scroll area around a page widget whose horizontal layout holds the content. The
 * two-step form creates the area first and fills it later through placeCentred(), which relies on
 * the page and layout made here and so cannot take an arbitrary area.
 */
#include "widgets/kit/scroll_page.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace torvan::kit {

QScrollArea* centredScrollArea(const QString& objectName, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(page);
    return scroll;
}

QScrollArea* centredScrollArea(QWidget* content, const QString& objectName, QWidget* parent) {
    QScrollArea* scroll = centredScrollArea(objectName, parent);
    placeCentred(scroll, content);
    return scroll;
}

QWidget* centredContent(QScrollArea* area) {
    auto* content = new QWidget(area->widget());
    // The cap makes the centring work: a page 1000 wide leaves 140 on each side of the column.
    content->setMaximumWidth(kContentWidth);
    placeCentred(area, content);
    return content;
}

void placeCentred(QScrollArea* area, QWidget* content) { area->widget()->layout()->addWidget(content); }

}  // namespace torvan::kit

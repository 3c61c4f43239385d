#include "widgets/kit/scroll_page.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace torvan::kit {

QScrollArea* centredScrollArea(QWidget* content, const QString& objectName, QWidget* parent) {
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(content);
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    return scroll;
}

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

QWidget* centredContent(QScrollArea* area) {
    QWidget* page = area->widget();
    auto* content = new QWidget(page);
    page->layout()->addWidget(content);
    return content;
}

}  // namespace torvan::kit

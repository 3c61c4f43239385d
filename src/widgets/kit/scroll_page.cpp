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

}  // namespace torvan::kit

/*
 * Builds a one-row section header from two labels and an optional control, and paints a one-pixel
 * rule between sections. The labels themselves hold the title and the count, so the getters read
 * the text back from them and there is no second copy to keep in step.
 */
#include "widgets/common/section_header.h"

#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QHBoxLayout>
#include <QPainter>

namespace torvan::common {

SectionHeader::SectionHeader(const QString& title, QWidget* action, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 4);
    row->setSpacing(8);
    _title = new kit::Label(title, kit::TextRole::TitleMedium, this);
    _title->setObjectName(QStringLiteral("section-title"));
    // The stretch of 1 gives the title all spare width, which pushes the count and the action to
    // the right edge.
    row->addWidget(_title, 1);
    _count = new kit::Label(QString(), kit::TextRole::TitleSmall, this);
    _count->setFont(kit::font(kit::TextRole::TitleSmall, 800));
    _count->setObjectName(QStringLiteral("section-count"));
    row->addWidget(_count);
    if (action) {
        // From here the header owns the action and deletes it with itself.
        action->setParent(this);
        row->addWidget(action);
    }
}

void SectionHeader::setCount(const QString& count) {
    if (_count->text() != count) _count->setText(count);
}

QString SectionHeader::count() const { return _count->text(); }
QString SectionHeader::title() const { return _title->text(); }

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::setColor(const QColor& color) {
    _color = color;
    update();
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An invalid colour, the initial state, means the theme's divider colour is looked up at each
    // paint rather than stored.
    painter.fillRect(rect(), _color.isValid() ? _color : kit::roles::divider(this));
}

}  // namespace torvan::common

/*
 * Lays out a title between an optional leading button and a row of trailing widgets in a bar of
 * fixed height, and paints the bar's background. The outer layout holds the leading button, the
 * stretching title and a nested trailing layout, so new actions are appended without touching the
 * title. applyColors() pushes the theme into the child buttons, after one is added and on palette
 * changes, while the bar and the title's colour read the theme at paint time. A watched scroll bar
 * drives one flag, which decides whether the bottom edge is shaded.
 */
#include "widgets/kit/app_bar.h"

#include "widgets/kit/accessibility.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace torvan::kit {
namespace {

// The title in the app bar's foreground of the current theme, cut with an ellipsis.
class TitleLabel : public Label {
public:
    using Label::Label;

protected:
    // Elides against the current width at paint time, so text() keeps the full title while the
    // drawn text follows the bar's width.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(themeOf(this).appBar.foreground);
        const QRect box = contentsRect();
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

}  // namespace

AppBar::AppBar(const QString& title, QWidget* parent)
    : QWidget(parent), _title(new TitleLabel(title, this)), _layout(new QHBoxLayout(this)), _trailing(new QHBoxLayout) {
    setObjectName(QStringLiteral("app-bar"));
    installAccessibility();
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _title->setObjectName(QStringLiteral("app-bar-title"));
    // Ignored keeps the text's own width out of the layout: a long title is cut instead of forcing
    // the bar and its window wider.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _layout->setContentsMargins(16, 0, 8, 0);
    _layout->setSpacing(4);
    _layout->addWidget(_title, 1);
    _trailing->setSpacing(0);
    _layout->addLayout(_trailing);
    applyColors();
}

void AppBar::setTitle(const QString& title) { _title->setText(title); }

QString AppBar::title() const { return _title->text(); }

IconButton* AppBar::setLeadingAction(const QString& iconName, const QString& toolTip, const QString& objectName) {
    // Deleting the old button also takes it out of the layout. Pointers to it that callers kept
    // from an earlier call become invalid.
    delete _leading;
    _leading = new IconButton(iconName, toolTip, IconButton::Variant::Standard, this);
    _leading->setObjectName(objectName);
    _layout->insertWidget(0, _leading);
    _layout->setContentsMargins(4, 0, 8, 0);
    _layout->insertSpacing(1, 4);
    applyColors();
    return _leading;
}

IconButton* AppBar::addAction(const QString& iconName, const QString& toolTip, const QString& objectName) {
    auto* button = new IconButton(iconName, toolTip, IconButton::Variant::Standard, this);
    button->setObjectName(objectName);
    _trailing->addWidget(button);
    _actions.append(button);
    applyColors();
    return button;
}

void AppBar::addTrailingWidget(QWidget* widget) { _trailing->addWidget(widget); }

void AppBar::setScrolledUnder(bool scrolled) {
    if (scrolled == _scrolledUnder) return;
    _scrolledUnder = scrolled;
    update();
}

void AppBar::watchScrollArea(QAbstractScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) { setScrolledUnder(value > 0); });
    // valueChanged reports later changes only, so an area that is already scrolled must be read
    // once here.
    setScrolledUnder(bar->value() > 0);
}

QSize AppBar::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

void AppBar::applyColors() {
    const auto& theme = themeOf(this);
    _title->setFont(kit::font(theme.appBar.title));
    if (_leading) _leading->setIconColor(theme.appBar.foreground);
    for (IconButton* action : std::as_const(_actions)) action->setIconColor(theme.appBar.foreground);
}

void AppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void AppBar::paintEvent(QPaintEvent*) {
    const auto& theme = themeOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.appBar.background);
    if (_scrolledUnder) {
        // Elevation 1: a hairline and a short shade along the bottom edge.
        const int shade = 3;
        // At the fixed height of 64 the shade runs from y = 61, fully transparent, to the bottom
        // edge; the divider is then drawn over its last row, y = 63.
        QLinearGradient gradient(0, height() - shade, 0, height());
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, theme.brightness == theme::Brightness::Dark ? 90 : 40));
        painter.fillRect(QRect(0, height() - shade, width(), shade), gradient);
        painter.fillRect(QRect(0, height() - 1, width(), 1), theme.divider);
    }
}

}  // namespace torvan::kit

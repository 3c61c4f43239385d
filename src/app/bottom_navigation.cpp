/*
 * Draws a row of tab buttons and reports which one was clicked. A click does not select anything
 * here: it is emitted as tabChosen, and the owner answers with setSelectedTab(). Buttons are
 * rebuilt by setDestinations() and start unselected, so the owner has to call setSelectedTab()
 * after it. Colours, weights and the bar's height come from the theme at paint or layout time.
 */
#include "app/bottom_navigation.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace torvan::app {

NavigationDestination::NavigationDestination(QString icon, QString selectedIcon, const QString& label, MainTab tab,
                                             QWidget* parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _selectedIcon(std::move(selectedIcon)), _tab(tab) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(kit::plainToolTip(label));
}

void NavigationDestination::setSelected(bool selected) {
    // Selection changes colours, icon and font weight but not the size hint, so a repaint is
    // enough and no new layout is requested.
    if (_selected == selected) return;
    _selected = selected;
    update();
}

QSize NavigationDestination::sizeHint() const { return {80, kit::themeOf(this).navigationBar.height}; }

void NavigationDestination::paintEvent(QPaintEvent*) {
    const auto& theme = kit::themeOf(this);
    const auto& style = theme.navigationBar;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = _selected;
    // The pill is centred horizontally: a button 80 wide gets x from 8 to 72, and y runs from 12
    // to 44. The icon and the label are both placed relative to it.
    const QRectF indicator(width() / 2.0 - 32, 12, 64, 32);
    QPainterPath pill;
    pill.addRoundedRect(indicator, 16, 16);
    if (selected) painter.fillPath(pill, style.indicator);
    // Hover, press and keyboard focus tint the same pill on top of the selection fill. A press
    // wins over the other two when they coincide.
    if (underMouse() || isDown() || kit::showsFocus(this)) {
        const qreal opacity = isDown() ? kit::kPressedOpacity : kit::kHoverOpacity;
        painter.fillPath(pill, kit::withOpacity(theme.colors.onSurface, opacity));
    }
    const QColor iconColor = selected ? theme.colors.onSecondaryContainer : theme.colors.onSurfaceVariant;
    kit::paintIcon(painter, QRectF(indicator.center().x() - 12, indicator.center().y() - 12, 24, 24),
                   selected ? _selectedIcon : _icon, iconColor);
    painter.setFont(kit::font(style.labelSize, selected ? style.selectedWeight : style.unselectedWeight));
    painter.setPen(selected ? style.selectedLabel : style.unselectedLabel);
    // The label starts 4 px under the pill, at y = 48, in a strip 18 high. Text wider than the
    // button less 4 px is cut with an ellipsis instead of running into its neighbour.
    painter.drawText(QRect(0, int(indicator.bottom()) + 4, width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
}

BottomNavigation::BottomNavigation(QWidget* parent) : QWidget(parent), _layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("bottom-navigation"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kit::themeOf(this).navigationBar.height);
    _layout->setContentsMargins(8, 0, 8, 0);
    _layout->setSpacing(8);
}

void BottomNavigation::setDestinations(const QList<Destination>& destinations) {
    QStringList names;
    for (const auto& d : destinations) names << d.objectName;
    // Object names, in order, stand for the identity of the whole list. An unchanged list keeps
    // its buttons, and with them their hover, focus and press state, though the owner calls this
    // at each of its updates.
    if (names == _names) return;
    _names = names;
    for (auto* button : std::as_const(_buttons)) {
        _layout->removeWidget(button);
        button->hide();
        button->setParent(nullptr);
        // Deletion waits for the event loop, so a button stays valid if the rebuild was reached
        // from its own clicked signal. Hiding and unparenting take it off the bar at once.
        button->deleteLater();
    }
    _buttons.clear();
    for (const auto& d : destinations) {
        auto* button = new NavigationDestination(d.icon, d.selectedIcon, d.label, d.tab, this);
        button->setObjectName(d.objectName);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The tab is captured by value because `d` refers to an element of the caller's list,
        // which may be gone by the time of the click.
        connect(button, &QAbstractButton::clicked, this, [this, tab = d.tab] { emit tabChosen(tab); });
        _layout->addWidget(button);
        _buttons << button;
    }
}

void BottomNavigation::setSelectedTab(MainTab tab) {
    // A tab without a button here leaves every button unselected.
    for (auto* button : std::as_const(_buttons)) button->setSelected(button->tab() == tab);
}

QSize BottomNavigation::sizeHint() const { return {360, kit::themeOf(this).navigationBar.height}; }

void BottomNavigation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kit::themeOf(this).navigationBar.background);
}

}  // namespace torvan::app

#pragma once
// The bottom navigation bar of a narrow window: one destination per visible tab,
// its label and outlined icon, the filled icon and an indicator when selected.

#include "core/main_tab.h"

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;

namespace torvan::app {

class NavigationDestination : public QAbstractButton {
    Q_OBJECT
public:
    NavigationDestination(QString icon, QString selectedIcon, const QString& label, MainTab tab,
                          QWidget* parent = nullptr);

    MainTab tab() const { return _tab; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QString _selectedIcon;
    MainTab _tab;
    bool _selected = false;
};

class BottomNavigation : public QWidget {
    Q_OBJECT
public:
    struct Destination {
        MainTab tab;
        QString label;
        QString icon;
        QString selectedIcon;
        QString objectName;
    };

    explicit BottomNavigation(QWidget* parent = nullptr);

    // Replaces the destinations when they differ from the current ones.
    void setDestinations(const QList<Destination>& destinations);
    void setSelectedTab(MainTab tab);
    QList<NavigationDestination*> destinations() const { return _buttons; }

    QSize sizeHint() const override;

signals:
    void tabChosen(torvan::MainTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* _layout;
    QList<NavigationDestination*> _buttons;
    QStringList _names;
};

}  // namespace torvan::app

#pragma once
// The bottom navigation bar of a narrow window: one destination per visible tab,
// its label and outlined icon, the filled icon and an indicator when selected.

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;

namespace torvan::app {

class NavigationDestination : public QAbstractButton {
    Q_OBJECT
public:
    NavigationDestination(QString icon, QString selectedIcon, const QString& label, int tab, QWidget* parent = nullptr);

    int tab() const { return _tab; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QString _selectedIcon;
    int _tab;
    bool _selected = false;
};

class BottomNavigation : public QWidget {
    Q_OBJECT
public:
    struct Destination {
        int tab;
        QString label;
        QString icon;
        QString selectedIcon;
        QString objectName;
    };

    explicit BottomNavigation(QWidget* parent = nullptr);

    // Replaces the destinations when they differ from the current ones.
    void setDestinations(const QList<Destination>& destinations);
    void setSelectedTab(int tab);
    QList<NavigationDestination*> destinations() const { return _buttons; }

    QSize sizeHint() const override;

signals:
    void tabChosen(int tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* _layout;
    QList<NavigationDestination*> _buttons;
    QStringList _names;
};

}  // namespace torvan::app

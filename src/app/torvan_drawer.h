#pragma once
// The program's table of contents: selects the main tabs and opens every other
// section as a page. Serves as the permanent panel beside the pages of a wide
// window and as the shell's modal drawer in a narrow one.

#include "core/main_tab.h"
#include "widgets/nav/route.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace torvan {

class AppController;
class Navigator;

namespace app {

// One row of the drawer: icon, label and an optional count at its end.
class DrawerRow : public QAbstractButton {
    Q_OBJECT
public:
    DrawerRow(const QString& iconName, const QString& label, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    // Shown at the row's end when above zero.
    void setCount(int count);
    QString trailingText() const { return _count > 0 ? QString::number(_count) : QString(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString _iconName;
    bool _highlighted = false;
    bool _hovered = false;
    int _count = 0;
};

class TorvanDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPermanentWidth = 292;
    static constexpr int kModalWidth = 304;
    inline static const QString kFooter = QStringLiteral("Torvan 1.28.18");

    // `navigatorKey` is given to the permanent panel only.
    TorvanDrawer(AppController& controller, bool permanent, Navigator* navigatorKey = nullptr,
                 QWidget* parent = nullptr);

    bool isPermanent() const { return _permanent; }

    void openMain(MainTab tab);
    void openPage(const nav::Route& route);
    Navigator* navigator() const;

signals:
    // The modal drawer asks its host to close it.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawerRow* addRow(QVBoxLayout* layout, const QString& name, const QString& icon, const QString& label);
    QWidget* addCaption(QVBoxLayout* layout, const QString& text);
    QWidget* addDivider(QVBoxLayout* layout);
    void sync();

    AppController& _controller;
    bool _permanent;
    QPointer<Navigator> _navigatorKey;
    QLabel* _firstLine = nullptr;
    QLabel* _secondLine = nullptr;
    DrawerRow* _feed = nullptr;
    DrawerRow* _questions = nullptr;
    DrawerRow* _market = nullptr;
    DrawerRow* _jobs = nullptr;
    DrawerRow* _messages = nullptr;
    DrawerRow* _billing = nullptr;
    DrawerRow* _profile = nullptr;
    QList<QWidget*> _staffSection;
};

}  // namespace app
}  // namespace torvan

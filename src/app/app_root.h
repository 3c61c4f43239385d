#pragma once
// The root page: the splash until the controller is initialized or its feed
// holds an entry, the main shell from then on. Decided again at every
// notification; the shell is created once and kept.

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace torvan {

class AppController;
class MainShell;

class AppRoot : public QWidget {
    Q_OBJECT
public:
    explicit AppRoot(AppController& controller, QWidget* parent = nullptr);

    static bool showsShell(const AppController& controller);
    bool isShowingShell() const;
    MainShell* shell() const;
    QWidget* splash() const { return _splash; }

private:
    void sync();
    void paintNow();

    AppController& _controller;
    QStackedLayout* _stack;
    QWidget* _splash;
    QPointer<MainShell> _shell;
};

}  // namespace torvan

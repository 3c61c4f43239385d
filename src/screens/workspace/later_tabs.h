#pragma once
// The bodies of the workspace tabs that other work builds: each is made here,
// one line per tab, until its own widget takes that line.

#include "screens/workspace/workspace_values.h"

#include <QWidget>

namespace torvan {

class AppController;

namespace workspace {

class SignInHint;

// The placeholder of a tab still to come.
class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(const QString& icon, const QString& title, QWidget* parent = nullptr);
};

// The Today tab for now: the sign-in invitation signed out, else the placeholder.
class PendingTodayTab : public QWidget {
    Q_OBJECT
public:
    explicit PendingTodayTab(AppController& controller, QWidget* parent = nullptr);
    SignInHint* signInHint() const { return _hint; }

signals:
    void signInRequested();

private:
    void _sync();

    AppController& _controller;
    SignInHint* _hint;
    PendingTab* _pending;
};

// The body of `tab` for the tabs other than the editor and the journal.
QWidget* makeLaterTab(Tab tab, AppController& controller);

}  // namespace workspace
}  // namespace torvan

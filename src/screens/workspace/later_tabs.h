#pragma once
// The bodies of the workspace tabs that other work builds: each is made here,
// one line per tab, until its own widget takes that line.

#include "screens/workspace/workspace_values.h"

#include <QWidget>

namespace torvan {

class AppController;

namespace workspace {

// The placeholder of a tab still to come.
class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(const QString& icon, const QString& title, QWidget* parent = nullptr);
};

// The body of the tabs built elsewhere ("Паспорта", "Команда"): a placeholder.
QWidget* makeLaterTab(Tab tab, AppController& controller);

}  // namespace workspace
}  // namespace torvan

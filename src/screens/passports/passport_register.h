#pragma once
// The register of the user's welding projects: a header with the create
// button, then a progress ring while the list loads, else one card per
// project, else a placeholder. It can always be pulled down to reload.

#include "core/json.h"

#include <QWidget>

namespace torvan {
class AppController;
namespace common {
class EmptyState;
}

namespace kit {
class IconButton;
class ProgressRing;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace passports {

class ProjectCard;

class PassportRegister : public QWidget {
    Q_OBJECT
public:
    explicit PassportRegister(AppController& controller, QWidget* parent = nullptr);
    ~PassportRegister() override;

    // Shows the controller's list and loading flag.
    void sync();
    // The create button and the cards follow the page's busy state.
    void setBusy(bool busy);

    kit::IconButton* createButton() const { return _create; }
    QList<ProjectCard*> cards() const;
    bool showsProgress() const;
    common::EmptyState* emptyView() const { return _empty; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

signals:
    void createRequested();
    void projectChosen(const Json& project);

private:
    AppController& _controller;
    kit::IconButton* _create;
    kit::ProgressRing* _progress;
    QWidget* _progressBox;
    kit::RowColumn* _column;
    kit::KeyedList<ProjectCard, Json>* _cards;
    common::EmptyState* _empty;
    kit::PullToRefresh* _refresh;
    bool _busy = false;
};

}  // namespace passports
}  // namespace torvan

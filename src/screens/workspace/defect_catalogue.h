#pragma once
// The defect catalogue tab: the process filter, the search through the
// service, the acceptance notice and one expandable card per entry of the
// controller's catalogue, kept by entry (an open card stays open when the
// list is reloaded). Needs no sign-in; a failed load keeps the list quietly.

#include "core/json.h"

#include <QWidget>
#include <qcorotask.h>

namespace torvan {

class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ChoiceField;
}
namespace kit {
class LoadStateView;
class PullToRefresh;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace workspace {

class DefectCard;

// The key a catalogue entry's card is kept by: its "id", else its name and code.
qint64 defectKey(const Json& entry);

class DefectCatalogue : public QWidget {
    Q_OBJECT
public:
    explicit DefectCatalogue(AppController& controller, QWidget* parent = nullptr);

    // Loads the catalogue with the chosen process and the search text.
    QCoro::Task<> reload();

    QString process() const { return _process; }
    common::ChoiceField* processSelect() const { return _processSelect; }
    kit::TextField* searchField() const { return _search; }
    kit::LoadStateView* states() const { return _states; }
    common::EmptyState* emptyState() const { return _empty; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }
    QList<DefectCard*> cards() const;
    bool isBuilding() const;

private:
    void _sync();

    AppController& _controller;
    QString _process;
    common::ChoiceField* _processSelect;
    kit::TextField* _search;
    kit::LoadStateView* _states;
    common::EmptyState* _empty;
    kit::PullToRefresh* _refresh;
    kit::RowColumn* _column;
    kit::KeyedList<DefectCard, Json>* _cards;
};

}  // namespace workspace
}  // namespace torvan

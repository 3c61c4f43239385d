#pragma once
// The welder's private journal: the privacy banner, the search through the
// service, the kind filter, the CSV copy and one card per record of the
// controller's list; voiding with a reason and deleting a draft. Signed out
// it is the invitation to sign in.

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
class SignedInStack;
}

namespace kit {
class IconButton;
class LoadStateView;
class PullToRefresh;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace workspace {

class RecordCard;
class SignInHint;

class Journal : public QWidget {
    Q_OBJECT
public:
    explicit Journal(AppController& controller, QWidget* parent = nullptr);

    // Loads the list with the chosen kind and the search field's text.
    QCoro::Task<> reload();
    QCoro::Task<> voidRecord(Json record);
    QCoro::Task<> deleteRecord(Json record);
    // The controller's records as CSV on the clipboard.
    void copyCsv();

    QString kind() const;
    kit::TextField* searchField() const { return _search; }
    common::ChoiceField* kindSelect() const { return _kind; }
    kit::IconButton* exportButton() const { return _export; }
    kit::LoadStateView* states() const { return _states; }
    common::EmptyState* emptyState() const { return _empty; }
    SignInHint* signInHint() const { return _hint; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }
    QList<RecordCard*> cards() const;
    bool showsHint() const;

signals:
    void editRequested(const torvan::Json& record);
    void passportRequested();
    void signInRequested();

private:
    void _sync();
    void _onAction(const QString& action, const Json& record);

    AppController& _controller;
    common::SignedInStack* _pages;
    SignInHint* _hint;
    kit::PullToRefresh* _refresh;
    kit::TextField* _search;
    // The search of the last load the box has followed; the box takes the
    // filter of a load made elsewhere (a sign-in loads the whole list).
    QString _loadedSearch;
    common::ChoiceField* _kind;
    kit::IconButton* _export;
    kit::LoadStateView* _states;
    common::EmptyState* _empty;
    kit::RowColumn* _column;
    kit::KeyedList<RecordCard, Json>* _cards;
};

}  // namespace workspace
}  // namespace torvan

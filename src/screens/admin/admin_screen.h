#pragma once
// The staff's console "Управление": platform counters, disputes waiting for
// arbitration, competencies waiting for verification and the first page of
// users with a local filter. The screen keeps its loaded data itself and
// reloads it after every decision; everything else is left to the web
// administration it opens in the browser.

#include "core/json.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <QHash>
#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace torvan {

class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ActionRunner;
class ScreenLoad;
}  // namespace common

namespace kit {
class Label;
class LoadStateView;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace admin {

class CompetencyCard;
class DisputeCard;
class StatGrid;
class UserCard;

class AdminScreen : public nav::TitledPage {
    Q_OBJECT
public:
    // Appended to the web site's address for the full web administration.
    static inline const QString kWebAdminPath = QStringLiteral("/?view=admin");

    explicit AdminScreen(AppController& controller, QWidget* parent = nullptr);

    QCoro::Task<> load();
    // "verified" accepts at once; "rejected" asks for a reason first.
    QCoro::Task<> reviewCompetency(Json competency, QString status);
    // Asks for the status in a sheet and, for a decision, for the resolution.
    QCoro::Task<> reviewDispute(Json dispute);

    bool loading() const;
    std::optional<QString> error() const;
    kit::LoadStateView* states() const { return _states; }
    // The placeholder of a refusal or a failed load, while one shows.
    common::EmptyState* placeholder() const;
    kit::TextField* filterField() const { return _filter; }
    QString usersHeading() const;
    StatGrid* stats() const { return _stats; }
    QList<DisputeCard*> disputeCards() const;
    QList<CompetencyCard*> competencyCards() const;
    // The user cards that pass the filter, in order.
    QList<UserCard*> shownUsers() const;
    // The open status sheet of a dispute, if any.
    kit::BottomSheet* disputeSheet() const { return _sheet; }

private:
    void _showOverview(const Json& overview);
    void _buildDecisions();
    void _syncUsers();
    bool _passesFilter(const Json& user) const;
    // The runner of the decisions on one record ("competency" or "dispute" and
    // its id): decisions on different records run at once, a second one on
    // the same record waits with its controls disabled.
    common::ActionRunner* _decisionRunner(const char* kind, qint64 id);
    QCoro::Task<> _thenReload(QCoro::Task<> decision);

    AppController& _controller;
    kit::LoadStateView* _states;
    common::ScreenLoad* _load;
    StatGrid* _stats;
    QWidget* _disputesBox;
    QVBoxLayout* _disputes;
    QWidget* _competenciesBox;
    QVBoxLayout* _competencies;
    kit::TextField* _filter;
    kit::Label* _usersHeading;
    kit::RowColumn* _userColumn;
    kit::KeyedList<UserCard, Json>* _userList;
    QPointer<kit::BottomSheet> _sheet;
    QHash<QString, common::ActionRunner*> _decisions;  // by record, made when first needed

    Json _statsRecord = Json::object();
    JsonList _users;
    JsonList _competencyRecords;
    JsonList _disputeRecords;
};

}  // namespace admin
}  // namespace torvan

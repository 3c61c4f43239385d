#pragma once
// What the today tab and its shift card show, without widgets: the seven
// summary tiles, the attention rows, the rows of the three short lists, and
// the shift's status, progress, counters, buttons and task texts.

#include "core/json.h"
#include "screens/workspace/workspace_values.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace torvan::workspace {

// How many rows the short lists show at most.
inline constexpr int kGroupTaskRows = 6;
inline constexpr int kJointRows = 8;
inline constexpr int kRecentRows = 6;
// The shortest reason a blocked task takes, trimmed.
inline constexpr int kBlockedReasonMinimum = 5;

// A counter of the dashboard's "summary": its whole part; missing, mistyped or
// no summary at all count as 0.
qint64 summaryCounter(const Json& dashboard, const char* key);

struct SummaryTile {
    QString label;
    qint64 value = 0;
    QString icon;
    Tab tab = TodayTab;
};
std::vector<SummaryTile> summaryTiles(const Json& dashboard);

// Where a row leads.
enum class RowTarget { None, Journal, Passports, Team, Profile, Joint };

struct AttentionRow {
    QString icon;
    QRgb color = 0;
    QString title;
    QString subtitle;  // the all-clear row's only
    RowTarget target = RowTarget::None;
    int titleWeight = 700;
};
// The rows whose condition holds, in order; the all-clear row alone when the
// three sums are all 0.
std::vector<AttentionRow> attentionRows(const Json& dashboard);

// One row of the short lists.
struct OverviewRow {
    QString icon;
    QRgb color = 0;
    QString title;
    QString subtitle;
    QString trailing;
    int titleWeight = 0;  // 0: the list's own
};
OverviewRow groupTaskRow(const Json& task);
OverviewRow jointRow(const Json& joint);
OverviewRow recentRecordRow(const Json& record);

// The label of a joint status; another code as it came.
QString jointStatusLabel(const QString& status);

// The shift: its status ("planned" when missing), title, progress (whole
// percent within 0..100) and a counter of its "metrics".
QString shiftStatus(const Json& shift);
QString shiftStatusLabel(const QString& status);
int shiftProgress(const Json& shift);
qint64 shiftMetric(const Json& shift, const char* key);

// The card's buttons, in order: "activate", "import", "task", "parameters",
// "complete"; none for a completed shift.
QStringList shiftActions(const Json& shift, bool jointsAssigned);

// A task: its status ("planned" when missing), label, icon and colour.
QString shiftTaskStatus(const Json& task);
QString shiftTaskStatusLabel(const QString& status);
QString shiftTaskIcon(const QString& status);
QRgb shiftTaskColor(const QString& status);
// The five statuses in menu order.
const QList<common::Choice>& shiftTaskStatuses();
// The priorities of a personal task; the first is preset.
const QList<common::Choice>& shiftTaskPriorities();
// The row's second line: status, detail, and the blocked reason when not blank.
QString shiftTaskSubtitle(const Json& task);

}  // namespace torvan::workspace

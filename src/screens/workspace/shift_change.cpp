/*
 * Puts the outcome of a finished change on the message bar, choosing between success, failure,
 * both or nothing.
 */
#include "screens/workspace/shift_change.h"

#include "widgets/common/app_message.h"

namespace torvan::workspace {

void reportChange(QWidget* context, const QString& success, const ChangeOutcome& outcome) {
    if (!context) return;
    if (!success.isEmpty()) {
        common::showAppMessage(context, success);
        // Queued rather than shown, since the success text has just taken the bar.
        if (outcome.reloadFailure) common::queueAppMessage(context, *outcome.reloadFailure, true);
    } else if (outcome.reloadFailure) {
        common::showAppMessage(context, *outcome.reloadFailure, true);
    }
}

}  // namespace torvan::workspace

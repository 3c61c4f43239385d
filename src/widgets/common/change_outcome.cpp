/*
 * Shows the outcome of a change on the message bar: the success first with a reload failure queued
 * behind it, or that failure at once when there is no success text.
 */
#include "widgets/common/change_outcome.h"

#include "widgets/common/app_message.h"

namespace torvan::common {

void reportChange(QWidget* context, const QString& success, const ChangeOutcome& outcome) {
    if (!context) return;
    if (!success.isEmpty()) {
        showAppMessage(context, success);
        if (outcome.reloadFailure) queueAppMessage(context, *outcome.reloadFailure, true);
    } else if (outcome.reloadFailure) {
        showAppMessage(context, *outcome.reloadFailure, true);
    }
}

}  // namespace torvan::common

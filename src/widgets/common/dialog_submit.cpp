/*
 * Makes a runner owned by the dialog, whose busy state shows on the submit button while that
 * exists.
 */
#include "widgets/common/dialog_submit.h"

namespace torvan::common {

ActionRunner* submitRunner(kit::AlertDialog* dialog, kit::Button* submit) {
    QPointer<kit::Button> button(submit);
    return new ActionRunner(dialog, [button](bool busy) {
        if (button) button->setBusy(busy);
    });
}

}  // namespace torvan::common

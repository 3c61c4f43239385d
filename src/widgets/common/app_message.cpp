#include "widgets/common/app_message.h"

#include "widgets/kit/message_bar.h"

namespace torvan::common {

void showAppMessage(QWidget* context, const QString& text, bool error) {
    kit::showReplacingMessage(context, text, error);
}

}  // namespace torvan::common

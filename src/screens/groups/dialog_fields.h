#pragma once
// Parts the group dialogs share: a captioned drop-down over a list of
// choices, and the submit button's run of widgets/common/dialog_submit.h.

#include "core/async.h"
#include "screens/groups/team_values.h"
#include "widgets/common/dialog_submit.h"
#include "widgets/kit/alert_dialog.h"

#include <QComboBox>
#include <QPointer>

class QVBoxLayout;

namespace torvan::groups {

// The drop-down's arrow without the frame of its own that the theme's box gives it.
extern const QString kChoiceBoxStyle;

// A drop-down under its caption. A preset that is not among the choices
// shows as a placeholder and stays the value until another is chosen.
class ChoiceField : public QWidget {
    Q_OBJECT
public:
    ChoiceField(const QString& caption, const QList<TeamChoice>& choices, const QString& preset,
                const QString& presetText, QWidget* parent = nullptr);
    QString value() const;
    QComboBox* box() const { return _box; }

private:
    QComboBox* _box;
    QString _preset;
};

using common::runThenClose;
using common::submitRunner;

}  // namespace torvan::groups

#pragma once
// Parts the group dialogs share: a captioned drop-down over a list of
// choices, and the submit button's run (busy while the request is on its
// way, so a second click sends nothing; the dialog closes on success).

#include "core/async.h"
#include "screens/groups/team_values.h"
#include "widgets/common/action_runner.h"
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

// The runner of a dialog's submit button: the button is busy while it runs.
common::ActionRunner* submitRunner(kit::AlertDialog* dialog, kit::Button* submit);

// Runs `action` through `runner` and closes the dialog when it succeeded.
template <typename F>
QCoro::Task<> runThenClose(QPointer<kit::AlertDialog> dialog, common::ActionRunner* runner, F action) {
    auto running = runner->run(std::move(action));
    const bool succeeded = co_await std::move(running);
    if (succeeded && dialog) dialog->accept();
}

}  // namespace torvan::groups

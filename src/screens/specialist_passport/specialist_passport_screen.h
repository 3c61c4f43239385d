#pragma once
// The page "Паспорт специалиста": one specialist's professional card as the
// service answers it (identity, figures, scope, verified documents,
// competencies, the public link). On the signed-in member's own passport the
// owner also edits the settings and replaces the public link.

#include "core/json.h"
#include "screens/specialist_passport/passport_sections.h"
#include "widgets/nav/titled_page.h"

#include <QPointer>
#include <qcorotask.h>

class QVBoxLayout;

namespace torvan {
class AppController;

namespace common {
class ActionRunner;
class ScreenLoad;
}  // namespace common
namespace kit {
class IconButton;
class LoadStateView;
}  // namespace kit

namespace specialist_passport {

class PassportSettingsForm;

class SpecialistPassportScreen : public nav::TitledPage {
    Q_OBJECT
public:
    // `publicId` is not used for the own passport: its id comes from the trust answer.
    SpecialistPassportScreen(AppController& controller, QString publicId, bool ownPassport,
                             QWidget* parent = nullptr);

    QString publicId() const { return _publicId; }
    bool ownPassport() const { return _ownPassport; }

    // Loads the passport again (also the pull on the list and "Повторить").
    QCoro::Task<> load();
    // Sends the settings form.
    void save();
    // Copies the public link as plain text.
    void copyLink();
    // Asks, replaces the public link and reloads.
    void rotateLink();
    void setSettingsOpen(bool open);
    bool settingsOpen() const { return _settingsOpen; }

    const Json& answer() const { return _answer; }
    kit::LoadStateView* states() const { return _states; }
    // Null on somebody else's passport.
    PassportSettingsForm* settingsForm() const { return _settings; }
    kit::IconButton* settingsAction() const { return _settingsAction; }
    IdentityPanel* identity() const { return _identity; }
    PublicLinkBlock* linkBlock() const { return _link; }

private:
    QCoro::Task<> _save(Json body);
    QCoro::Task<> _rotate();
    void _show(Json answer);
    void _updateSettingsAction();

    AppController& _controller;
    QString _publicId;
    bool _ownPassport;
    Json _answer = Json::object();
    QString _availability = QStringLiteral("available");
    bool _settingsOpen = false;
    kit::LoadStateView* _states;
    common::ScreenLoad* _load;
    common::ActionRunner* _saving = nullptr;
    kit::IconButton* _settingsAction = nullptr;
    QVBoxLayout* _columnLayout;
    QWidget* _column;
    PassportSettingsForm* _settings = nullptr;
    QPointer<IdentityPanel> _identity;
    QPointer<QWidget> _rest;
    QPointer<PublicLinkBlock> _link;
};

}  // namespace specialist_passport
}  // namespace torvan

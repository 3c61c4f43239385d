#pragma once
// The selected group's card: its type, name and place, the viewer's role,
// three counters (members, open tasks, blocked tasks) and the actions the
// viewer's permissions allow: "Задание", "Пригласить", "Код" and the settings.

#include "core/json.h"
#include "widgets/common/team_metric.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

namespace torvan {
namespace kit {
class Button;
class IconButton;
}  // namespace kit

namespace groups {

class GroupCard : public kit::Card {
    Q_OBJECT
public:
    explicit GroupCard(QWidget* parent = nullptr);
    void setGroup(const Json& group, const Json& catalog);

    QString typeText() const;
    QString nameText() const;
    QString placeText() const;
    QString roleText() const;
    common::TeamMetric* members() const { return _members; }
    common::TeamMetric* open() const { return _open; }
    common::TeamMetric* blocked() const { return _blocked; }
    // Hidden when the viewer may not use them.
    kit::Button* taskButton() const { return _task; }
    kit::Button* inviteButton() const { return _invite; }
    kit::Button* codeButton() const { return _code; }
    kit::IconButton* settingsButton() const { return _settings; }

signals:
    void taskRequested();
    void inviteRequested();
    void codeRequested();
    void settingsRequested();

private:
    kit::Label* _type;
    kit::Label* _name;
    kit::Label* _place;
    kit::Label* _role;
    common::TeamMetric* _members;
    common::TeamMetric* _open;
    common::TeamMetric* _blocked;
    QWidget* _actions;
    kit::Button* _task;
    kit::Button* _invite;
    kit::Button* _code;
    kit::IconButton* _settings;
};

}  // namespace groups
}  // namespace torvan

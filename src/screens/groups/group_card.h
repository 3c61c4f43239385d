#pragma once
// The selected group's card: its type, name and place, the viewer's role,
// three counters (members, open tasks, blocked tasks) and the actions the
// viewer's permissions allow: "Задание", "Пригласить", "Код" and the settings.

#include "core/json.h"
#include "widgets/kit/card.h"

class QLabel;

namespace torvan {
namespace kit {
class Button;
class IconButton;
}  // namespace kit

namespace groups {

// One counter: the number in heavy type (alert red when `alert`), the label in small grey.
class TeamMetric : public QWidget {
    Q_OBJECT
public:
    TeamMetric(const QString& label, QWidget* parent = nullptr);
    void setValue(int value, bool alert = false);
    QString number() const;
    QString label() const;
    bool alert() const { return _alert; }

private:
    QLabel* _number;
    QLabel* _label;
    bool _alert = false;
};

class GroupCard : public kit::Card {
    Q_OBJECT
public:
    explicit GroupCard(QWidget* parent = nullptr);
    void setGroup(const Json& group, const Json& catalog);

    QString typeText() const;
    QString nameText() const;
    QString placeText() const;
    QString roleText() const;
    TeamMetric* members() const { return _members; }
    TeamMetric* open() const { return _open; }
    TeamMetric* blocked() const { return _blocked; }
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
    QLabel* _type;
    QLabel* _name;
    QLabel* _place;
    QLabel* _role;
    TeamMetric* _members;
    TeamMetric* _open;
    TeamMetric* _blocked;
    QWidget* _actions;
    kit::Button* _task;
    kit::Button* _invite;
    kit::Button* _code;
    kit::IconButton* _settings;
};

}  // namespace groups
}  // namespace torvan

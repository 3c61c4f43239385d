#pragma once
// The tiles and cards of the administration screen: a platform counter, a
// member's role badge, a dispute, a competency and a user.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <QWidget>

class QHBoxLayout;

namespace torvan {

namespace common {
class LetterAvatar;
class TintBadge;
}

namespace kit {
class Button;
class Label;
}  // namespace kit

namespace admin {

// "Админ", "Модератор", "Компания" or "Участник".
QString roleLabel(const QString& role);
// Orange for an administrator, teal for every other role.
QColor roleColor(const QString& role);

// A member's role as a tinted mark: 11 px text, 8 by 5 px around it.
common::TintBadge* makeRoleBadge(const QString& role, QWidget* parent);

// A counter: its icon beside the value above the label.
class StatCard : public kit::Card {
    Q_OBJECT
public:
    StatCard(const QString& label, const QString& icon, QWidget* parent = nullptr);

    // Any JSON value, as text; "0" when there is none.
    void setValue(const Json& value);
    QString label() const;
    QString value() const;

private:
    kit::Label* _value;
    QString _label;
};

// Six counters in two columns, each tile 1.75 times as wide as high.
class StatGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    static constexpr double kAspect = 1.75;

    explicit StatGrid(QWidget* parent = nullptr);

    void setStats(const Json& stats);
    const QList<StatCard*>& cards() const { return _cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<StatCard*> _cards;
    QStringList _keys;
};

class DisputeCard : public kit::Card {
    Q_OBJECT
public:
    explicit DisputeCard(const Json& dispute, QWidget* parent = nullptr);

    QString title() const { return _title; }
    QString line() const { return _line; }

private:
    QString _title;
    QString _line;
};

class CompetencyCard : public kit::Card {
    Q_OBJECT
public:
    explicit CompetencyCard(const Json& competency, QWidget* parent = nullptr);

    QString title() const { return _title; }
    kit::Button* rejectButton() const { return _reject; }
    kit::Button* acceptButton() const { return _accept; }

private:
    QString _title;
    kit::Button* _reject;
    kit::Button* _accept;
};

class UserCard : public kit::Card {
    Q_OBJECT
public:
    explicit UserCard(const Json& user, QWidget* parent = nullptr);

    void setUser(const Json& user);
    QString name() const;
    QString letter() const;
    common::TintBadge* badge() const { return _badge; }

private:
    common::LetterAvatar* _avatar;
    kit::Label* _name;
    kit::Label* _email;
    kit::Label* _city;
    common::TintBadge* _badge = nullptr;
    QHBoxLayout* _rowLayout = nullptr;
};

}  // namespace admin
}  // namespace torvan

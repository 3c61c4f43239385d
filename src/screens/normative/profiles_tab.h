#pragma once
// The tab "Проекты": the signed-in user's normative profiles, each with its
// review state, document count and dates, "Досье" (opens the dossier) and
// "Пересчитать" (evaluates the profile's saved context again). Signed out it
// shows the sign-in hint.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <QWidget>
#include <qcorotask.h>

#include <functional>

namespace torvan {
class AppController;

namespace common {
class EmptyState;
class TintBadge;
class ActionRunner;
class SignedInStack;
}
namespace kit {
class Button;
class Label;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace normative {

class ProfileCard : public kit::Card {
    Q_OBJECT
public:
    explicit ProfileCard(const Json& profile, QWidget* parent = nullptr);
    void setProfile(const Json& profile);
    const Json& profile() const { return _profile; }

    QString name() const;
    QStringList badgeTexts() const;
    QString asOfText() const;
    // Empty when the profile has not been checked again yet.
    QString latestRunText() const;
    kit::Button* dossierButton() const { return _dossier; }
    kit::Button* recheckButton() const { return _recheck; }

signals:
    void dossierRequested(const QString& publicId);
    void recheckRequested(const torvan::Json& profile);

private:
    Json _profile;
    kit::Label* _name;
    common::TintBadge* _state;
    common::TintBadge* _documents;
    kit::Label* _asOf;
    kit::Label* _latestRun;
    kit::Button* _dossier;
    kit::Button* _recheck;
};

class ProfilesTab : public QWidget {
    Q_OBJECT
public:
    // "Пересчитать" of every card is a control of `evaluations`.
    ProfilesTab(AppController& controller, common::ActionRunner* evaluations, QWidget* parent = nullptr);

    void setProfiles(JsonList profiles);
    const JsonList& profiles() const { return _profiles; }
    // Reloads the list; a failure keeps the list as it was, silently.
    QCoro::Task<> reload();

    QList<ProfileCard*> cards() const;
    common::SignedInStack* pages() const { return _pages; }
    common::EmptyState* emptyState() const { return _empty; }

signals:
    void recheckRequested(const torvan::Json& profile);

private:
    void _sync();

    AppController& _controller;
    common::ActionRunner* _evaluations;
    JsonList _profiles;
    bool _signedIn = false;
    common::SignedInStack* _pages;
    common::EmptyState* _empty;
    kit::RowColumn* _column;
    kit::KeyedList<ProfileCard, Json>* _cards;
};

}  // namespace normative
}  // namespace torvan

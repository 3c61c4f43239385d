#pragma once
// The audit journal's box: the service's verdict on the hash chain, the
// first eight events with their author and time, and the chain's head.

#include "core/json.h"

#include <QWidget>

class QVBoxLayout;

namespace torvan {
namespace kit {
class Card;
class IconView;
class Label;
}  // namespace kit

namespace passports {

class HashLine;

class AuditPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownEvents = 8;

    explicit AuditPanel(QWidget* parent = nullptr);

    // `audit` is the project's "audit" (any value; a non-object reads as empty).
    void setAudit(const Json& audit);

    bool verified() const { return _verified; }
    QString verdict() const;
    // "label|actor · time" per shown event.
    QStringList events() const;
    // The hash line as shown ("SHA-256: …" whole), empty when there is none.
    QString hashLine() const { return _hash; }
    HashLine* hashView() const { return _hashLabel; }
    kit::Card* box() const { return _box; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _paint();

    kit::Card* _box;
    kit::IconView* _icon;
    kit::Label* _verdict;
    QWidget* _eventBox;
    QVBoxLayout* _eventLayout;
    JsonList _shownEvents;
    QStringList _eventTexts;
    HashLine* _hashLabel;
    QString _hash;
    bool _verified = false;
};

}  // namespace passports
}  // namespace torvan

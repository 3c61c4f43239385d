#pragma once
// The card of one publication in every publication list: type badge, official
// mark and date; the first picture; title; for vacancies the employer, chips
// and telephone; body; and a footer with the city and the answer count of a
// question or the price of the other types. The whole face is one tap target.
//
// Lists keep their cards and hand each one its record again on every change:
// setPublication does nothing when the record is unchanged and otherwise
// updates the rows in place.

#include "core/json.h"
#include "widgets/kit/card.h"

namespace torvan {

class NetworkImage;
class TypeBadge;

namespace kit {
class IconView;
}
namespace common {
class ClampedText;
class TagChips;
}

class PublicationCard : public kit::Card {
    Q_OBJECT
public:
    PublicationCard(Json publication, bool compact, QWidget* parent = nullptr);

    const Json& publication() const { return _publication; }
    bool compact() const { return _compact; }

    // False (and nothing done, not even a copy) when `publication` equals the
    // record shown.
    bool setPublication(const Json& publication);
    bool setPublication(Json&& publication);
    void setCompact(bool compact);

    // How many times the rows were filled from a record; lists and tests use it
    // to see that an unchanged record cost nothing.
    int revision() const { return _revision; }

    // The parts of the record the card shows, as it reads them.
    static QString employerOf(const Json& publication);
    static QStringList chipsOf(const Json& publication);
    static QString pictureOf(const Json& publication);  // "" when there is none
    static Json dateOf(const Json& publication);

signals:
    // A tap on the card: the publication page opens with this record.
    void opened(const torvan::Json& publication);

private:
    void _apply();
    QWidget* _iconRow(const QString& icon, common::ClampedText* text, const QString& name);

    Json _publication;
    bool _compact;
    int _revision = 0;

    TypeBadge* _badge = nullptr;
    kit::IconView* _official = nullptr;
    common::ClampedText* _date = nullptr;
    NetworkImage* _picture = nullptr;
    common::ClampedText* _title = nullptr;
    QWidget* _employerRow = nullptr;
    common::ClampedText* _employer = nullptr;
    common::TagChips* _chips = nullptr;
    common::ClampedText* _body = nullptr;
    QWidget* _phoneRow = nullptr;
    common::ClampedText* _phone = nullptr;
    QWidget* _divider = nullptr;
    kit::IconView* _cityIcon = nullptr;
    common::ClampedText* _city = nullptr;
    kit::IconView* _answersIcon = nullptr;
    common::ClampedText* _answers = nullptr;
    common::ClampedText* _price = nullptr;
};

}  // namespace torvan

#pragma once
// A verified specialist in the catalogue: the teal avatar, the name with its
// verified mark, headline and city; the first three specializations; the
// experience, documents and projects. A tap anywhere opens the details.

#include "core/json.h"
#include "widgets/kit/card.h"

namespace torvan {
namespace common {
class TagChips;
}
namespace kit {
class Label;
}

namespace engineering {

// The round teal avatar with a white engineering icon.
class SpecialistAvatar : public QWidget {
    Q_OBJECT
public:
    SpecialistAvatar(int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SpecialistCard : public kit::Card {
    Q_OBJECT
public:
    static constexpr int kCardChips = 3;

    explicit SpecialistCard(Json specialist, QWidget* parent = nullptr);

    const Json& specialist() const { return _specialist; }
    void setSpecialist(const Json& specialist);

    QString nameText() const;
    QString cityText() const;
    QStringList chipTexts() const;
    QString factsText() const;

signals:
    void detailsRequested(const torvan::Json& specialist);

private:
    void _apply();

    Json _specialist;
    kit::Label* _name;
    kit::Label* _headline;
    kit::Label* _city;
    common::TagChips* _chips;
    kit::Label* _facts;
};

}  // namespace engineering
}  // namespace torvan

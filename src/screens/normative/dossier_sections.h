#pragma once
// Parts of a profile's dossier: a bordered section with an icon and a title
// over its rows, and a 126-px metric card (a count over its label).

#include "widgets/kit/card.h"

class QVBoxLayout;

namespace torvan {
namespace kit {
class Label;
}

namespace normative {

class DossierSection : public kit::Card {
    Q_OBJECT
public:
    DossierSection(const QString& title, const QString& icon, QWidget* parent = nullptr);
    QString title() const;
    // The rows below the header.
    QVBoxLayout* rows() const { return contentLayout(); }

private:
    kit::Label* _title;
};

class MetricCard : public kit::Card {
    Q_OBJECT
public:
    MetricCard(const QString& value, const QString& label, QWidget* parent = nullptr);
    QString value() const;
    QString label() const;

private:
    kit::Label* _value;
    kit::Label* _label;
};

}  // namespace normative
}  // namespace torvan

#pragma once
// The coloured label of a publication type: the type's label in the type's
// colour on its tint.

#include "widgets/common/tint_badge.h"

namespace torvan {

class TypeBadge : public common::TintBadge {
    Q_OBJECT
public:
    explicit TypeBadge(const QString& type, QWidget* parent = nullptr);

    void setType(const QString& type);
    QString type() const { return _type; }

private:
    QString _type;
};

}  // namespace torvan

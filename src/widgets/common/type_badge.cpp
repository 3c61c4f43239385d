/*
 * Looks up the label and the colour of a type and passes both to the base badge in one set() call,
 * keeping the raw type for type().
 */
#include "widgets/common/type_badge.h"

#include "core/formatting.h"

namespace torvan {

TypeBadge::TypeBadge(const QString& type, QWidget* parent) : common::TintBadge({}, {}, parent) { setType(type); }

void TypeBadge::setType(const QString& type) {
    _type = type;
    set(common::publicationTypeLabel(type), common::publicationTypeColor(type));
}

}  // namespace torvan

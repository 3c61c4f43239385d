#pragma once
// The body of a profile's dossier made from one answer, from the caption to
// the reviewer's comment; the page adds the workflow buttons below it.

#include "core/json.h"

#include <QList>
#include <utility>

class QVBoxLayout;
class QWidget;

namespace torvan {
namespace common {
class ChoiceField;
}

namespace normative {

struct DossierView {
    QWidget* widget;
    QVBoxLayout* layout;
    // The decision select of each pinned document, with the document.
    QList<std::pair<common::ChoiceField*, Json>> decisions;
};

DossierView makeDossierView(const Json& dossier, int maxEvents, QWidget* parent);

}  // namespace normative
}  // namespace torvan

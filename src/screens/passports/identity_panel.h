#pragma once
// The top of the passport page: stage and visibility badges, the audit state,
// the public id with the revision, the project's metadata and the public
// link's copy and open buttons (there whenever the project has a link).

#include "core/json.h"

#include <QWidget>

class QVBoxLayout;

namespace torvan {
namespace common {
class TintBadge;
}
namespace kit {
class Button;
class Chip;
class IconButton;
class Label;
}  // namespace kit

namespace passports {

class PassportScope;

class IdentityPanel : public QWidget {
    Q_OBJECT
public:
    explicit IdentityPanel(PassportScope& scope, QWidget* parent = nullptr);

    void setProject(const Json& project);

    common::TintBadge* statusBadge() const { return _status; }
    common::TintBadge* visibilityBadge() const { return _visibility; }
    kit::Chip* auditChip() const { return _audit; }
    QString idLine() const;
    // "label: value" of each metadata line shown, in order.
    QStringList metadata() const;
    QString publicLink() const { return _link; }
    kit::Button* copyButton() const { return _copy; }
    kit::IconButton* openButton() const { return _open; }

private:
    PassportScope& _scope;
    common::TintBadge* _status;
    common::TintBadge* _visibility;
    kit::Chip* _audit;
    kit::Label* _id;
    QWidget* _metadataBox;
    QVBoxLayout* _metadataLayout;
    QList<std::pair<QString, QString>> _shownMetadata;
    QWidget* _linkRow;
    kit::Button* _copy;
    kit::IconButton* _open;
    QString _link;
};

}  // namespace passports
}  // namespace torvan

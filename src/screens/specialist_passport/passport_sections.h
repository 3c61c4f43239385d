#pragma once
// The parts of a specialist passport page, each made from the loaded answer:
// the identity panel, the figures, the professional scope, the verified
// documents, the competency matrix and the public link block.

#include "core/json.h"

#include <QWidget>

namespace torvan {
namespace kit {
class Button;
class IconView;
class Label;
}  // namespace kit

namespace specialist_passport {

// The name, the eligibility mark, headline, city, bio and the availability line.
class IdentityPanel : public QWidget {
    Q_OBJECT
public:
    IdentityPanel(const Json& answer, QWidget* parent);
    // The availability line shows `code` (the form's value before it is saved).
    void setAvailability(const QString& code);
    QString availabilityText() const;

private:
    kit::IconView* _availabilityIcon;
    kit::Label* _availability;
};

QWidget* makeMetrics(const Json& answer, QWidget* parent);
QWidget* makeScope(const Json& answer, QWidget* parent);
QWidget* makeDocuments(const Json& answer, QWidget* parent);
QWidget* makeCompetencies(const Json& answer, QWidget* parent);

// The public id and link with "Скопировать", "Открыть на сайте" and, for the
// owner, "Заменить ссылку".
class PublicLinkBlock : public QWidget {
    Q_OBJECT
public:
    PublicLinkBlock(const Json& answer, bool owner, QWidget* parent);
    QString link() const { return _link; }

signals:
    void copyRequested();
    void openRequested();
    void replaceRequested();

private:
    QString _link;
};

}  // namespace specialist_passport
}  // namespace torvan

#pragma once
// One declared competency of the admission tab: its status mark (verified,
// rejected, awaiting review), process and material group, the thickness and
// positions with the NAKS groups and a rejection reason under them, and a
// delete button.

#include "core/json.h"
#include "widgets/kit/card.h"

namespace torvan::kit {
class IconButton;
class IconView;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class CompetencyTile : public kit::Card {
    Q_OBJECT
public:
    explicit CompetencyTile(Json competency, QWidget* parent = nullptr);

    void setCompetency(const Json& competency);
    const Json& competency() const { return _competency; }

    kit::IconButton* deleteButton() const { return _delete; }
    QString statusIcon() const;
    QString titleText() const;
    QString subtitleText() const;

signals:
    void deleteRequested(qint64 competencyId);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _apply();

    Json _competency;
    kit::IconView* _status;
    kit::Label* _title;
    kit::Label* _subtitle;
    kit::IconButton* _delete;
};

}  // namespace torvan::engineering

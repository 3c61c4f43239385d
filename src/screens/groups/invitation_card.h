#pragma once
// An invitation waiting for the signed-in user: the group, the role offered
// and who invited, with "Отклонить" and "Принять".

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

namespace torvan {
namespace kit {
class IconButton;
}

namespace groups {

class InvitationCard : public kit::Card {
    Q_OBJECT
public:
    // The row shows a view item: the invitation with "view_role_label".
    explicit InvitationCard(const Json& item, QWidget* parent = nullptr);
    void setItem(const Json& item);

    QString groupName() const;
    QString subtitle() const;
    kit::IconButton* acceptButton() const { return _accept; }
    kit::IconButton* declineButton() const { return _decline; }

signals:
    void decided(qint64 invitationId, bool accept);

private:
    Json _item;
    kit::Label* _name;
    kit::Label* _subtitle;
    kit::IconButton* _decline;
    kit::IconButton* _accept;
};

}  // namespace groups
}  // namespace torvan

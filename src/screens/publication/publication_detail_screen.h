#pragma once
// The page of one publication of any type, showing the record it was given:
// type and city, title, the employer of a vacancy, author and date, media,
// text, attributes, price, the vacancy's telephone button, the response
// panel, the workflow block of an engineering order and, for a question, the
// discussion with its answer form.

#include "widgets/nav/titled_page.h"
#include "core/json.h"

#include <functional>

namespace torvan {

class AppController;

namespace kit {
class Button;
class Card;
}

namespace publication {

class JobResponsePanel;
class MediaPager;
class PublicationDiscussion;

class PublicationDetailScreen : public nav::TitledPage {
    Q_OBJECT
public:
    // The workflow block of an order (its publication's id given), made by
    // the engineering screens; without a maker an order shows none.
    using OrderBlockMaker = std::function<QWidget*(AppController& controller, qint64 orderId, QWidget* parent)>;

    PublicationDetailScreen(AppController& controller, Json publication, OrderBlockMaker makeOrderBlock = {},
                            QWidget* parent = nullptr);

    const Json& publication() const { return _publication; }
    // The record's "id" as an integer; it keys the discussion and the order workflow.
    qint64 publicationId() const;
    bool question() const;

    PublicationDiscussion* discussion() const { return _discussion; }
    JobResponsePanel* responsePanel() const { return _responsePanel; }
    QWidget* workflowCard() const { return _workflowCard; }
    MediaPager* mediaPager() const { return _mediaPager; }
    kit::Card* employerRow() const { return _employerRow; }
    kit::Card* attributesCard() const { return _attributesCard; }
    kit::Button* callButton() const { return _callButton; }

    // The attribute rows shown, as caption and value.
    QList<std::pair<QString, QString>> shownAttributes() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* _buildHeader();
    QWidget* _buildEmployerRow();
    QWidget* _buildAuthorRow();
    QWidget* _buildAttributes();
    void _share();
    void _dial();
    void _applyColors();

    AppController& _controller;
    Json _publication;
    QWidget* _content;
    kit::Card* _employerRow = nullptr;
    kit::Card* _attributesCard = nullptr;
    kit::Button* _callButton = nullptr;
    MediaPager* _mediaPager = nullptr;
    JobResponsePanel* _responsePanel = nullptr;
    QWidget* _workflowCard = nullptr;
    PublicationDiscussion* _discussion = nullptr;
};

}  // namespace publication
}  // namespace torvan

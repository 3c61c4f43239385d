#pragma once
// The bids section of the workflow card: a tile per bid with the customer's
// choice, the bid form of a specialist who may bid, and the banner telling a
// viewer who may not why.

#include "core/json.h"

#include <QWidget>

namespace torvan::kit {
class Button;
class Label;
class TextField;
}  // namespace torvan::kit

namespace torvan::engineering {

class BidTile : public QWidget {
    Q_OBJECT
public:
    explicit BidTile(QWidget* parent = nullptr);
    // `customer`: the viewer is the order's customer.
    void setBid(const Json& bid, bool customer);
    // The card runs an action: both buttons wait.
    void setBusy(bool busy);

    bool verified() const { return _verified; }
    QString terms() const;
    QString credentials() const;
    kit::Button* chooseButton() const { return _choose; }
    kit::Button* rejectButton() const { return _reject; }

signals:
    void reviewRequested(qint64 bidId, const QString& status);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyColors();
    void _updateButtons();

    qint64 _bidId = 0;
    bool _verified = false;
    bool _busy = false;
    QWidget* _avatar;
    kit::Label* _name;
    kit::Label* _headline;
    QWidget* _mark;
    kit::Label* _message;
    kit::Label* _terms;
    kit::Label* _credentials;
    QWidget* _buttons;
    kit::Button* _choose;
    kit::Button* _reject;
};

// The fields keep what was typed while the form hides and shows again.
class BidForm : public QWidget {
    Q_OBJECT
public:
    explicit BidForm(QWidget* parent = nullptr);

    kit::TextField* amountField() const { return _amount; }
    kit::TextField* durationField() const { return _duration; }
    kit::TextField* messageField() const { return _message; }
    kit::Button* sendButton() const { return _send; }

signals:
    void submitRequested();

private:
    kit::TextField* _amount;
    kit::TextField* _duration;
    kit::TextField* _message;
    kit::Button* _send;
};

class BidAccessBanner : public QWidget {
    Q_OBJECT
public:
    explicit BidAccessBanner(QWidget* parent = nullptr);
    void setSpecialistStatus(const Json& status);

    QString title() const;
    QString message() const;

private:
    kit::Label* _title;
    kit::Label* _message;
};

}  // namespace torvan::engineering

#pragma once
// The end of the results section of the workflow card: the dispute (the
// button that opens one, or the dispute's state and decision), the reviews
// and the order's activity log.

#include "core/json.h"
#include "widgets/common/text_stack.h"

#include <QWidget>

namespace torvan::kit {
class Button;
class ExpandableSection;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class Panel;

class DisputePanel : public QWidget {
    Q_OBJECT
public:
    explicit DisputePanel(QWidget* parent = nullptr);
    // Without a dispute (null) the button shows when the viewer may open one;
    // with one its state shows, whatever the permission.
    void setDispute(const Json& dispute, bool canOpen);

    kit::Button* openButton() const { return _open; }
    QString title() const;
    QString text() const;

signals:
    void openRequested();

private:
    kit::Button* _open;
    QWidget* _state;
    kit::Label* _title;
    kit::Label* _text;
};

class ReviewTile : public QWidget {
    Q_OBJECT
public:
    explicit ReviewTile(QWidget* parent = nullptr);
    void setReview(const Json& review);

    QString headline() const;
    QString body() const;

private:
    kit::Label* _headline;
    kit::Label* _body;
};

// The entries, each a dot, its summary and who caused it, painted in one widget.
class ActivityEntries : public QWidget {
    Q_OBJECT
public:
    explicit ActivityEntries(QWidget* parent = nullptr);
    void setEntries(const JsonList& entries);

    // Summary and actor of each entry as shown.
    QList<std::pair<QString, QString>> shown() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _textWidth(int width) const;

    std::vector<common::TextStack> _texts;
};

// An expandable tile, closed at first: "Журнал проекта · " and the count.
class ActivityLog : public QWidget {
    Q_OBJECT
public:
    explicit ActivityLog(QWidget* parent = nullptr);
    void setEntries(const JsonList& entries);

    kit::ExpandableSection* section() const { return _section; }
    ActivityEntries* entries() const { return _entries; }

private:
    kit::ExpandableSection* _section;
    ActivityEntries* _entries;
};

}  // namespace torvan::engineering

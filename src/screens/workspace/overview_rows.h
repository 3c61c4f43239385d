#pragma once
// The rows of the today tab's short lists and attention list, and a list of
// them that changes its rows in place: the n-th item keeps the n-th row.

#include "screens/workspace/today_values.h"

#include <QAbstractButton>
#include <QList>

class QVBoxLayout;

namespace torvan {

namespace common {
class EmptyState;
}

namespace common {
class ClampedText;
}
namespace kit {
class IconView;
class Label;
}  // namespace kit

namespace workspace {

// A leading icon in a round badge (teal on pale green).
class RoundBadge : public QWidget {
    Q_OBJECT
public:
    explicit RoundBadge(const QString& icon, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
};

class OverviewRowView : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        bool badge = false;        // the icon in a round badge
        bool chevron = false;      // a chevron at the end
        int titleWeight = 800;
        int subtitleLines = 1;
    };

    explicit OverviewRowView(Style style, QWidget* parent = nullptr);

    void setRow(const OverviewRow& row, bool clickable);
    QString title() const;
    QString subtitle() const;
    QString trailing() const;
    QString iconName() const;
    QColor iconColor() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style _style;
    kit::IconView* _icon = nullptr;
    kit::Label* _title;
    common::ClampedText* _subtitle;
    kit::Label* _trailing;
    kit::IconView* _chevron = nullptr;
};

// Rows for the items given, or the empty state when there are none.
class OverviewList : public QWidget {
    Q_OBJECT
public:
    // `empty` may be null: then nothing shows for no items.
    OverviewList(OverviewRowView::Style style, common::EmptyState* empty, QWidget* parent = nullptr);

    // Rows reused by position; `clickable[i]` says whether row i reacts.
    void setRows(const std::vector<OverviewRow>& rows, const std::vector<bool>& clickable);
    QList<OverviewRowView*> rows() const;
    common::EmptyState* emptyState() const { return _empty; }

signals:
    void rowClicked(int index);

private:
    OverviewRowView::Style _style;
    QVBoxLayout* _column;
    QList<OverviewRowView*> _rows;
    common::EmptyState* _empty;
};

}  // namespace workspace
}  // namespace torvan

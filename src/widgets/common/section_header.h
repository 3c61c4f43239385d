#pragma once
// Pieces that divide a page into sections: a section's header (title, count,
// an action) and a thin divider line.

#include <QColor>
#include <QWidget>

namespace torvan::kit {
class Label;
}

namespace torvan::common {

// The title in the medium title style on the left, the count text in weight
// 800 on the right and, when given, the action control after it.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& title, QWidget* action = nullptr, QWidget* parent = nullptr);

    void setCount(const QString& count);
    QString count() const;
    QString title() const;

private:
    kit::Label* _title;
    kit::Label* _count;
};

// A 1-px line in the theme's divider colour across the width.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

    // A fixed colour instead of the theme's divider; invalid restores it.
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};

}  // namespace torvan::common

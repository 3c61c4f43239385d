#pragma once
// Small pieces the sections of the passport page share: the section header,
// the in-page placeholder of an empty section and a metadata line.

#include <QWidget>

namespace torvan::kit {
class Label;
}

namespace torvan::passports {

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

// A full-width box with a divider-coloured border, rounded by 8: the icon in
// the outline colour and the message beside it.
class InlineEmpty : public QWidget {
    Q_OBJECT
public:
    InlineEmpty(const QString& icon, const QString& message, QWidget* parent = nullptr);

    QString message() const;

private:
    kit::Label* _message;
};

// A row: the label in small text in a column 92 wide, the value beside it,
// wrapping. Nothing (nullptr) when the value, trimmed, is empty.
QWidget* metadataLine(const QString& label, const QString& value, QWidget* parent);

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

}  // namespace torvan::passports

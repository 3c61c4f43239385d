#pragma once
// Small fixed chips (text at 11 px, weight 700, light fill and border) that
// wrap onto further lines with 6-px gaps. Drawn in one widget, so a card with
// chips costs one widget however many it shows.

#include <QStringList>
#include <QWidget>

namespace torvan::common {

class TagChips : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 6;
    static constexpr QRgb kFill = 0xFFF1F4F6;
    static constexpr QRgb kBorder = 0xFFD7DEE2;

    explicit TagChips(QWidget* parent = nullptr);

    void setTexts(const QStringList& texts);
    QStringList texts() const { return _texts; }
    // The number of lines the chips take at the current width.
    int lineCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QRect> _boxes(int width) const;
    const QList<int>& _naturalWidths() const;

    QStringList _texts;
    mutable QList<int> _widths;  // of _texts in the current font; empty until measured
};

}  // namespace torvan::common

#pragma once
// A round 40-px Material icon button (standard, filled, tonal or outlined) with a
// tooltip and a busy state that disables it and shows a progress ring in place of the icon.

#include <QAbstractButton>

namespace torvan::kit {

class ProgressRing;

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { Standard, Filled, Tonal, Outlined };
    static constexpr int kSide = 40;

    explicit IconButton(const QString& iconName, const QString& toolTip = {}, Variant variant = Variant::Standard,
                        QWidget* parent = nullptr);

    void setIconName(const QString& name);
    QString iconName() const { return _iconName; }
    Variant variant() const { return _variant; }
    // Icon in this colour instead of the variant's own.
    void setIconColor(const QColor& color);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    ProgressRing* progressRing() const { return _ring; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _iconName;
    Variant _variant;
    QColor _iconColor;
    bool _busy = false;
    bool _enabledBeforeBusy = true;
    ProgressRing* _ring;
};

}  // namespace torvan::kit

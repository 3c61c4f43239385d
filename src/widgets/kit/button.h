#pragma once
// Material buttons: filled, tonal, outlined and text, with an optional leading icon
// and a busy state that disables the button and shows a progress ring inline.

#include <QAbstractButton>

namespace torvan::kit {

class ProgressRing;

class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Tonal, Outlined, Text };

    explicit Button(const QString& text, Variant variant = Variant::Filled, QWidget* parent = nullptr);
    Button(const QString& iconName, const QString& text, Variant variant = Variant::Filled,
           QWidget* parent = nullptr);

    Variant variant() const { return _variant; }
    void setVariant(Variant variant);
    void setIconName(const QString& name);
    QString iconName() const { return _iconName; }
    // Draws content and container in this colour instead of the theme's primary (e.g. the error colour).
    void setAccentColor(const QColor& color);
    // Draws in the theme's error colour (follows light and dark), for destructive actions.
    void setDestructive(bool destructive);
    bool isDestructive() const { return _destructive; }

    // Busy: disabled, with a progress ring in place of the icon (or before the label).
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    ProgressRing* progressRing() const { return _ring; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor accent() const;
    QColor containerColor() const;
    QColor contentColor() const;
    int leadingWidth() const;
    int contentPadding() const;
    int contentLeft(int contentWidth) const;
    void placeRing();

    Variant _variant;
    QString _iconName;
    QColor _accent;
    bool _destructive = false;
    bool _busy = false;
    bool _enabledBeforeBusy = true;
    ProgressRing* _ring;
};

}  // namespace torvan::kit

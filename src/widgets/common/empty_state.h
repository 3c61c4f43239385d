#pragma once
// The centred placeholder of empty, failed and signed-out views: an icon at
// 44 px in the theme's outline colour, a title and, when given, a message.

#include <QWidget>

#include <optional>

class QLabel;

namespace torvan {

namespace kit {
class IconView;
}

namespace common {

class EmptyState : public QWidget {
    Q_OBJECT
public:
    // `icon` is a Material icon name ("inbox", "wifi_off", "lock").
    EmptyState(const QString& icon, const QString& title, std::optional<QString> message = std::nullopt,
               QWidget* parent = nullptr);

    QString iconName() const { return _icon; }
    QString title() const;
    std::optional<QString> message() const;

private:
    QString _icon;
    kit::IconView* _iconView;
    QLabel* _title;
    QLabel* _message = nullptr;
};

}  // namespace common
}  // namespace torvan

#pragma once
// Modal time picker in Russian, 24-hour input: hours and minutes typed or
// stepped with the arrow keys, an optional earliest and latest time.

#include <qcorotask.h>
#include <QDialog>
#include <QTime>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace torvan::kit {

class TimePicker : public QDialog {
    Q_OBJECT
public:
    explicit TimePicker(QTime initial, QWidget* parent = nullptr);

    // Times outside [minimum, maximum] cannot be confirmed.
    void setRange(QTime minimum, QTime maximum);
    void setHelpText(const QString& text);

    QTime time() const;
    void setTime(QTime time);
    bool isAcceptable() const;

    static std::optional<QTime> getTime(QWidget* parent, QTime initial, QTime minimum = {},
                                        QTime maximum = {});
    static QCoro::Task<std::optional<QTime>> pick(QWidget* parent, QTime initial, QTime minimum = {},
                                                  QTime maximum = {});

private:
    void refresh();

    QTime _minimum{0, 0};
    QTime _maximum{23, 59};
    QSpinBox* _hours;
    QSpinBox* _minutes;
    QLabel* _help;
    QLabel* _rangeLine;
    QPushButton* _ok;
};

}  // namespace torvan::kit

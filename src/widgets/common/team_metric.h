#pragma once
// One counter of a group or a shift: the number in heavy type (alert red when
// `alert`), the label after it in small grey.

#include <QWidget>

class QLabel;

namespace torvan::common {

class TeamMetric : public QWidget {
    Q_OBJECT
public:
    explicit TeamMetric(const QString& label, QWidget* parent = nullptr);
    void setValue(int value, bool alert = false);
    QString number() const;
    QString label() const;
    bool alert() const { return _alert; }

private:
    QLabel* _number;
    QLabel* _label;
    bool _alert = false;
};

}  // namespace torvan::common

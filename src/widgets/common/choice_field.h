#pragma once
// A caption over a drop-down of code and label pairs, filling the width. A
// code outside the choices stays the value (shown as it is) until the user
// picks another.

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;

namespace torvan::common {

struct Choice {
    QString code;
    QString label;
};

class ChoiceField : public QWidget {
    Q_OBJECT
public:
    ChoiceField(const QString& caption, const QList<Choice>& choices, const QString& code,
                QWidget* parent = nullptr);

    QString code() const { return _code; }
    void setCode(const QString& code);
    QComboBox* comboBox() const { return _box; }

signals:
    // The user picked `code`.
    void chosen(const QString& code);

private:
    QComboBox* _box;
    QString _code;
};

}  // namespace torvan::common

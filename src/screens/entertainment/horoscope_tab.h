#pragma once
// The horoscope: a chip per sign from the answer, the card of the shown sign
// and the disclaimer. Choosing a chip only says which key was chosen.

#include "core/json.h"

#include <QDate>
#include <QWidget>

class QVBoxLayout;

namespace torvan {

namespace kit {
class Chip;
class FlowLayout;
class Label;
}  // namespace kit

namespace entertainment {

// The card of one sign.
class HoroscopeDetail : public QWidget {
    Q_OBJECT
public:
    HoroscopeDetail(const Json& horoscope, QDate today, QWidget* parent = nullptr);

    QString name() const { return _name; }

private:
    QString _name;
};

class HoroscopeTab : public QWidget {
    Q_OBJECT
public:
    explicit HoroscopeTab(QWidget* parent = nullptr);

    // Shows `data` (the whole answer) for the sign `sign`.
    void setData(const Json& data, const QString& sign, QDate today);
    // Shows the horoscope of `sign` (the first one when none has that key).
    void setSign(const QString& sign);

    QList<kit::Chip*> chips() const { return _chips; }
    // The key of the horoscope shown; empty when none is.
    QString shownKey() const { return _shownKey; }
    HoroscopeDetail* detail() const { return _detail; }
    QString disclaimer() const;

signals:
    void signSelected(const QString& key);

private:
    QWidget* _chipBox;
    kit::FlowLayout* _chipFlow;
    QVBoxLayout* _detailSlot;
    QWidget* _detailGap;
    kit::Label* _disclaimer;
    QList<kit::Chip*> _chips;
    JsonList _horoscopes;
    QDate _today;
    HoroscopeDetail* _detail = nullptr;
    QString _shownKey;
};

}  // namespace entertainment
}  // namespace torvan

/*
 * Shows a dialog with an hour box and a minute box and lets the user confirm only a time inside an
 * inclusive range. Every change of a box runs refresh, which tests the range and updates the OK
 * button and the colour of the range line. Callers use either getTime, which blocks in a nested
 * event loop, or pick, which is awaited; both set the range before showing the dialog and return
 * no value unless it was accepted.
 */
#include "widgets/kit/time_picker.h"

#include "widgets/kit/await_signal.h"
#include "widgets/kit/label.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace torvan::kit {

namespace {

// Two-digit number box without arrows; typing replaces the selection.
class TwoDigitBox : public QSpinBox {
public:
    TwoDigitBox(int maximum, QWidget* parent) : QSpinBox(parent) {
        setRange(0, maximum);
        // Stepping past an end comes round to the other: 23 goes to 0 in the hours, 59 to 0 in the
        // minutes. The boxes are independent, so the minutes wrapping round does not change the
        // hour.
        setWrapping(true);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignCenter);
        setFixedSize(96, 72);
        setFont(kit::font(44));
    }

protected:
    // Pads to two digits with a leading zero, so 7 is shown as "07".
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
    }

    // Selecting after the base handler makes the first typed digit replace the old number, however
    // the box got the focus.
    void focusInEvent(QFocusEvent* event) override {
        QSpinBox::focusInEvent(event);
        selectAll();
    }
};

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setFont(kit::font(12));
    setTextColor(label, ColorRole::OnSurfaceVariant);
    return label;
}

}  // namespace

TimePicker::TimePicker(QTime initial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("time-picker"));
    setWindowTitle(QStringLiteral("Выбор времени"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, roles::surface(this));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 16, 8);
    layout->setSpacing(12);
    _help = caption(QStringLiteral("Введите время"), this);
    _help->setObjectName(QStringLiteral("time-picker-help"));
    layout->addWidget(_help);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    _hours = new TwoDigitBox(23, this);
    _hours->setObjectName(QStringLiteral("time-picker-hours"));
    _hours->setAccessibleName(QStringLiteral("Часы"));
    _minutes = new TwoDigitBox(59, this);
    _minutes->setObjectName(QStringLiteral("time-picker-minutes"));
    _minutes->setAccessibleName(QStringLiteral("Минуты"));
    auto* colon = new Label(QStringLiteral(":"), this);
    colon->setFont(kit::font(44));
    colon->setAlignment(Qt::AlignCenter);
    grid->addWidget(_hours, 0, 0);
    grid->addWidget(colon, 0, 1);
    grid->addWidget(_minutes, 0, 2);
    grid->addWidget(caption(QStringLiteral("Часы"), this), 1, 0);
    grid->addWidget(caption(QStringLiteral("Минуты"), this), 1, 2);
    // The empty fourth column takes the spare width and keeps the boxes together at the left.
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    _rangeLine = caption(QString(), this);
    _rangeLine->setObjectName(QStringLiteral("time-picker-range"));
    _rangeLine->hide();
    layout->addWidget(_rangeLine);

    // Material order: the dismissive action first, the confirming one at the end.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("time-picker-cancel"));
    _ok = new QPushButton(QStringLiteral("ОК"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(_ok);
    _ok->setObjectName(QStringLiteral("time-picker-ok"));
    _ok->setDefault(true);
    for (QPushButton* b : {cancel, _ok}) {
        b->setFlat(true);
        b->setFont(kit::font(14, 700));
        b->setCursor(Qt::PointingHandCursor);
        QPalette bp = b->palette();
        bp.setColor(QPalette::ButtonText, roles::primary(this));
        b->setPalette(bp);
    }
    // Buttons in a dialog are auto-default, so a focused Cancel would take over Enter. Turning
    // this off leaves Enter to the OK button.
    cancel->setAutoDefault(false);
    layout->addLayout(buttons);

    // The range is tested again at the click, so acceptance depends on the current values and not
    // only on the button's enabled state.
    connect(_ok, &QPushButton::clicked, this, [this] {
        if (isAcceptable()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_hours, &QSpinBox::valueChanged, this, &TimePicker::refresh);
    connect(_minutes, &QSpinBox::valueChanged, this, &TimePicker::refresh);

    // Has to follow the creation of the OK button and the range line, because setTime calls
    // refresh, which uses both. An invalid initial time is replaced by the current one.
    setTime(initial.isValid() ? initial : QTime::currentTime());
    _hours->setFocus();
}

// An invalid limit leaves that side open: with only a minimum of 09:30, the range becomes 09:30 to
// 23:59. The range line is shown only when the limits differ from the full day. The range does not
// run past midnight, so the minimum should not be later than the maximum.
void TimePicker::setRange(QTime minimum, QTime maximum) {
    _minimum = minimum.isValid() ? minimum : QTime(0, 0);
    _maximum = maximum.isValid() ? maximum : QTime(23, 59);
    const bool limited = _minimum != QTime(0, 0) || _maximum != QTime(23, 59);
    _rangeLine->setText(
        QStringLiteral("Допустимо с %1 до %2")
            .arg(_minimum.toString(QStringLiteral("HH:mm")), _maximum.toString(QStringLiteral("HH:mm"))));
    _rangeLine->setVisible(limited);
    refresh();
}

void TimePicker::setHelpText(const QString& text) {
    _help->setText(text.isEmpty() ? QStringLiteral("Введите время") : text);
}

QTime TimePicker::time() const {
    return QTime(_hours->value(), _minutes->value());
}

// The explicit refresh covers the case where both values stay the same and the boxes emit no
// valueChanged.
void TimePicker::setTime(QTime time) {
    _hours->setValue(time.hour());
    _minutes->setValue(time.minute());
    refresh();
}

// Both limits are cut to whole minutes because the boxes carry no seconds. With a minimum of
// 09:30:45, the entered 09:30 is accepted; against the uncut limit it would count as too early.
bool TimePicker::isAcceptable() const {
    const QTime t = time();
    return t >= QTime(_minimum.hour(), _minimum.minute()) && t <= QTime(_maximum.hour(), _maximum.minute());
}

void TimePicker::refresh() {
    const bool ok = isAcceptable();
    _ok->setEnabled(ok);
    setTextColor(_rangeLine, ok ? ColorRole::OnSurfaceVariant : ColorRole::Error);
}

// Events keep running inside exec, so the parent may take the dialog with it before exec returns;
// the QPointer detects that. The time is read before the delete, which does nothing on a null
// pointer.
std::optional<QTime> TimePicker::getTime(QWidget* parent, QTime initial, QTime minimum, QTime maximum) {
    QPointer<TimePicker> dialog = new TimePicker(initial, parent);
    dialog->setRange(minimum, maximum);
    const int result = dialog->exec();
    std::optional<QTime> chosen;
    if (dialog && result == QDialog::Accepted) chosen = dialog->time();
    delete dialog.data();
    return chosen;
}

QCoro::Task<std::optional<QTime>> TimePicker::pick(QWidget* parent, QTime initial, QTime minimum,
                                                   QTime maximum) {
    QPointer<TimePicker> dialog = new TimePicker(initial, parent);
    dialog->setRange(minimum, maximum);
    // Nothing here deletes the dialog by hand, unlike in getTime: closing it does. The pointer is
    // therefore tested again after the wait, before the result and time are read.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await signalOrDestroyed(dialog.data(), &QDialog::finished);
    if (!dialog || dialog->result() != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->time();
}

}  // namespace torvan::kit

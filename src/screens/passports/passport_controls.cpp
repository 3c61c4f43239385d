#include "screens/passports/passport_controls.h"

#include "core/async.h"
#include "screens/passports/passport_scope.h"
#include "widgets/common/app_message.h"
#include "widgets/kit/label.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace torvan::passports {

ChoiceSelect::ChoiceSelect(const QString& caption, const QList<CodeLabel>& choices, const QString& value,
                           QWidget* parent)
    : QWidget(parent), _value(value) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new kit::Label(caption, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this));
    _box = new QComboBox(this);
    _box->setAccessibleName(caption);
    _box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _box->setMinimumContentsLength(10);
    // As tall as its padded text needs, never squeezed (it would clip the text).
    _box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _box->setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }"));
    for (const CodeLabel& choice : choices) _box->addItem(choice.label, choice.code);
    _box->setCurrentIndex(_box->findData(value));
    column->addWidget(_box);
    connect(_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        _value = _box->itemData(index).toString();
        emit valueChanged(_value);
    });
}

namespace {

// Asks for the whole height of its fields; the dialog's layout gives less
// when the window is lower, and the fields scroll.
class FieldScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return inner + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
    QSize minimumSizeHint() const override { return {widget() ? widget()->minimumSizeHint().width() : 0, 120}; }
};

}  // namespace

QVBoxLayout* scrollingFields(QWidget* dialog, QVBoxLayout* into) {
    auto* scroll = new FieldScroll(dialog);
    scroll->setObjectName(QStringLiteral("passport-dialog-fields"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* fields = new QWidget(scroll);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(into->spacing() >= 0 ? into->spacing() : 12);
    scroll->setWidget(fields);
    // On the dialog's own surface (setWidget() makes the content fill).
    fields->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    into->addWidget(scroll, 1);
    return column;
}

QString ChoiceSelect::value() const { return _value; }

void disableWhileBusy(PassportScope& scope, QWidget* control) { scope.addControl(control); }

}  // namespace torvan::passports

namespace torvan::passports {

QCoro::Task<> withoutAnswer(QCoro::Task<Json> task) { co_await std::move(task); }

void submitFrom(PassportScope& scope, QWidget* dialog, std::function<QCoro::Task<>()> action, QString success,
                std::function<void()> close) {
    scope.submit(dialog, std::move(action), std::move(success), std::move(close));
}

}  // namespace torvan::passports

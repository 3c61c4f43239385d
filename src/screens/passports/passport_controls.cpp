/*
 * Gives the page's dialogs a scrolling column for their fields and a form tied to the page's
 * shared runner and busy state. A dialog puts its fields into the column that scrollingFields()
 * returns, and passes its submit button to dialogForm().
 */
#include "screens/passports/passport_controls.h"

#include "screens/passports/passport_scope.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/button.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace torvan::passports {

namespace {

// Asks for the whole height of its fields; the dialog's layout gives less
// when the window is lower, and the fields scroll.
class FieldScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own hint to a size based on the font, so a long form would open
    // already scrolled. The bar's width is added to leave room for it beside the fields.
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return inner + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
    // The width follows the content because the horizontal bar is switched off; the height may
    // shrink to 120 before the dialog stops getting lower.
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
    // A negative spacing means the layout has no single value of its own, so 12 is used; 16 stays
    // 16.
    column->setSpacing(into->spacing() >= 0 ? into->spacing() : 12);
    // The layout is set on the widget before this call, as QScrollArea requires; the area then
    // owns the widget.
    scroll->setWidget(fields);
    // On the dialog's own surface (setWidget() makes the content fill).
    fields->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    into->addWidget(scroll, 1);
    return column;
}

void disableWhileBusy(PassportScope& scope, QWidget* control) { scope.addControl(control); }

common::DialogForm* dialogForm(PassportScope& scope, QWidget* window, kit::Button* submit, const QString& success) {
    auto* form = new common::DialogForm(window, submit, scope.runner());
    form->setReport(scope.page());
    form->setSuccess(success);
    // The signal reports later changes, so the present state is set by hand for a dialog opened
    // during an action. With the button as receiver, the connection ends when it is destroyed.
    submit->setBusy(scope.busy());
    QObject::connect(&scope, &PassportScope::busyChanged, submit, &kit::Button::setBusy);
    return form;
}

}  // namespace torvan::passports

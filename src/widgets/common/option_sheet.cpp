/*
 * Shows a sheet of clickable rows and suspends until it ends. A click hands the row's value to the
 * sheet's done(), and the awaited exec() in pickOption() gives the outcome back. The caller's
 * coroutine goes on from there with a string or nullopt.
 */
#include "widgets/common/option_sheet.h"

#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::common {

namespace {

// One option: the icon and the label across the sheet; the whole row is the button.
class OptionRow : public QAbstractButton {
public:
    OptionRow(const SheetOption& option, QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(option.label);
        setText(option.label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 12, 20, 12);
        row->setSpacing(16);
        row->addWidget(new kit::IconView(option.icon, 24, kit::ColorRole::OnSurfaceVariant, this));
        auto* label = new kit::Label(option.label, kit::TextRole::BodyLarge, this);
        // Lets the mouse through, so a press on the text lands on the row beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The row paints just its highlight, under the pointer or with keyboard focus; the child
        // widgets show the icon and the text.
        if (!underMouse() && !hasFocus()) return;
        QPainter painter(this);
        QColor hover = kit::color(this, kit::ColorRole::OnSurface);
        hover.setAlphaF(0.08f);
        painter.fillRect(rect(), hover);
    }
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        // The highlight depends on underMouse(), so entering and leaving each ask for a repaint.
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

}  // namespace

// The name and the options are taken by value: the coroutine's frame keeps them across the
// suspension, when a reference could dangle.
QCoro::Task<std::optional<QString>> pickOption(QWidget* context, QString sheetName, QList<SheetOption> options) {
    auto* sheet = new kit::BottomSheet(context);
    sheet->setObjectName(sheetName);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    QPointer<kit::BottomSheet> guarded(sheet);
    for (const SheetOption& option : options) {
        auto* row = new OptionRow(option, content);
        row->setObjectName(sheetName + u'-' + option.value);
        // The lambda copies the value, as `option` is gone by the time of a click. With the sheet
        // as context, the connection ends when the sheet is destroyed.
        QObject::connect(row, &QAbstractButton::clicked, sheet, [guarded, value = option.value] {
            if (guarded) guarded->done(value);
        });
        column->addWidget(row);
    }
    sheet->setContent(content);
    auto showing = sheet->exec();
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // No result becomes nullopt, which stays distinct from a row whose value is an empty string.
    if (!chosen) co_return std::nullopt;
    co_return chosen->toString();
}

}  // namespace torvan::common

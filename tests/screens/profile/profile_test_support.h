#pragma once
// Shared pieces of the profile tab's widget tests: a controller over the fake
// service, the window's message bar text and clicking a named widget.

#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/message_bar.h"
#include "widgets/theme_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

Q_DECLARE_METATYPE(torvan::Json)

namespace torvan::test {

// The text of the message bar on show in `widget`'s window, "" when none.
inline QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

inline bool shownMessageIsError(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() && host->currentBar()->background().rgb() == kit::colors(widget).error.rgb();
}

// Shows `widget` as the active window, so focus checks mean something.
inline void showActive(QWidget* widget) {
    widget->show();
    widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget));
}

inline void clickNamed(QWidget* root, const QString& name) {
    auto* button = findNamed<QWidget>(root, name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isVisible(), qPrintable(name + " hidden"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Replaces what a text field holds with `text`, typed key by key.
inline void retype(QWidget* field, const QString& text) {
    auto* edit = field->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->clear();
    edit->setFocus();
    typeText(edit, text);
}

inline QString fieldText(QWidget* root, const QString& name) {
    auto* field = findNamed<QWidget>(root, name);
    return field ? field->findChild<QLineEdit*>()->text() : QStringLiteral("<missing>");
}

}  // namespace torvan::test

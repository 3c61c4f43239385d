/*
 * Shows messages through showAppMessage and checks the bar that appears: its text, its queue and
 * its colours. It also checks which text failureMessage picks for an exception. The bar cases
 * expose a real window first, then find the bar through MessageBarHost::of, starting from the same
 * widget the message was shown on. The light theme is applied once, before all the cases.
 */
#include "widgets/common/app_message.h"

#include "core/api_exception.h"
#include "core/secure_store.h"

#include "widgets/kit/kit_style.h"
#include "widgets/kit/message_bar.h"
#include "widgets/theme_widgets.h"

#include "support/widget_helpers.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using torvan::kit::MessageBarHost;

class AppMessageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondMessageReplacesTheFirst();
    void colours_data();
    void colours();
    void failureMessages();
};

void AppMessageTest::initTestCase() {
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

void AppMessageTest::secondMessageReplacesTheFirst() {
    QWidget window;
    window.resize(480, 360);
    auto* button = new QPushButton(QStringLiteral("Сохранить"), &window);
    button->setObjectName(QStringLiteral("save"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    torvan::common::showAppMessage(button, QStringLiteral("Сохранено."));
    MessageBarHost* host = MessageBarHost::of(button);
    QVERIFY(host);
    QVERIFY(host->currentBar());
    QCOMPARE(host->currentBar()->text(), QStringLiteral("Сохранено."));

    // The first bar is still up, so the error has to take its place at once. Were it queued
    // instead, the old text would still show and queuedCount() would be 1.
    torvan::common::showAppMessage(button, QStringLiteral("Не удалось сохранить."), true);
    QCOMPARE(host->currentBar()->text(), QStringLiteral("Не удалось сохранить."));
    QCOMPARE(host->queuedCount(), 0);
    torvan::test::saveScreenshot(host->currentBar(), QStringLiteral("app_message_error"));
}

void AppMessageTest::colours_data() {
    QTest::addColumn<bool>("error");
    QTest::newRow("neutral") << false;
    QTest::newRow("error") << true;
}

void AppMessageTest::colours() {
    QFETCH(bool, error);
    QWidget window;
    window.resize(480, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    torvan::common::showAppMessage(&window, QStringLiteral("Текст"), error);
    auto* bar = MessageBarHost::of(&window)->currentBar();
    QVERIFY(bar);
    // The error colour follows the window's theme, while the neutral one is a fixed value.
    // Comparing rgb() leaves alpha out of the check.
    const QColor expected = error ? torvan::kit::colors(&window).error : QColor(0xFF20242B);
    QCOMPARE(bar->background().rgb(), expected.rgb());
    QCOMPARE(bar->foreground(), QColor(Qt::white));
}

void AppMessageTest::failureMessages() {
    using torvan::common::failureMessage;
    // make_exception_ptr wraps a value of any copyable type, so the same lambda serves exception
    // classes and the plain int below.
    const auto of = [](auto error) { return failureMessage(std::make_exception_ptr(error)); };
    QCOMPARE(of(torvan::ApiException(QStringLiteral("Неверный пароль"), 401)), QStringLiteral("Неверный пароль"));
    QVERIFY(of(torvan::StoreError("keychain unavailable")).contains(u"хранилище паролей недоступно"));
    QCOMPARE(of(std::runtime_error("bad")), torvan::ApiException::kMalformedAnswer);
    // An int does not derive from std::exception, so a handler for that base class alone would
    // miss it.
    QCOMPARE(of(42), torvan::ApiException::kMalformedAnswer);
    // Rethrowing a null exception_ptr is undefined, so this answer cannot come from a rethrow.
    QCOMPARE(failureMessage(std::exception_ptr()), torvan::ApiException::kMalformedAnswer);
}

QTEST_MAIN(AppMessageTest)
#include "app_message_test.moc"

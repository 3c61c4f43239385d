/*
 * Checks how the command line selects a start page and the store capture mode. Each data row
 * passes a whole argument list to the route parser and names the route it must give; the capture
 * flag is checked directly. Both work on plain string lists, so the tests run without a GUI
 * application.
 */
#include "app/start_arguments.h"

#include <QTest>

using namespace torvan;

class StartArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initialRoute_data();
    void initialRoute();
    void storeCapture();
};

void StartArgumentsTest::initialRoute_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("route");  // "" for none
    QTest::newRow("news") << QStringList{"--route=/news"} << "/news";
    QTest::newRow("every section") << QStringList{"--route=/engineering"} << "/engineering";
    QTest::newRow("normatives") << QStringList{"--route=/normatives"} << "/normatives";
    QTest::newRow("questions") << QStringList{"--route=/questions"} << "/questions";
    QTest::newRow("jobs") << QStringList{"--route=/jobs"} << "/jobs";
    QTest::newRow("without slash") << QStringList{"--route=news"} << "";
    QTest::newRow("upper case") << QStringList{"--route=/NEWS"} << "";
    QTest::newRow("trailing slash") << QStringList{"--route=/news/"} << "";
    // A query rejects the whole route, even when nothing follows the question mark, whereas the
    // fragment further down is cut off and the rest kept.
    QTest::newRow("query") << QStringList{"--route=/news?x=1"} << "";
    QTest::newRow("empty query") << QStringList{"--route=/news?"} << "";
    QTest::newRow("scheme") << QStringList{"--route=torvan:/news"} << "";
    QTest::newRow("web address") << QStringList{"--route=https://host/news"} << "";
    QTest::newRow("authority") << QStringList{"--route=//host/news"} << "";
    QTest::newRow("blanks around") << QStringList{"--route=  /tests  "} << "/tests";
    QTest::newRow("fragment dropped") << QStringList{"--route=/tests#top"} << "/tests";
    // The first --route decides even when it is rejected: /bad gives no route, and the valid /news
    // after it is not tried.
    QTest::newRow("only the first counts") << QStringList{"--route=/bad", "--route=/news"} << "";
    QTest::newRow("other arguments ignored") << QStringList{"--store-capture", "--route=/jobs"} << "/jobs";
    QTest::newRow("unknown section") << QStringList{"--route=/map"} << "";
    QTest::newRow("empty value") << QStringList{"--route="} << "";
    QTest::newRow("case-sensitive prefix") << QStringList{"--ROUTE=/news"} << "";
    QTest::newRow("no arguments") << QStringList{} << "";
}

void StartArgumentsTest::initialRoute() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, route);
    // A missing route and an empty one both become "" here, so the rows with "" do not tell them
    // apart.
    QCOMPARE(main::initialRouteFromArguments(arguments).value_or(QString()), route);
}

void StartArgumentsTest::storeCapture() {
    QVERIFY(main::isWindowsStoreCapture({"--route=/news", "--store-capture"}));
    // The flag must match the whole argument, case included; with a value attached it no longer
    // counts.
    QVERIFY(!main::isWindowsStoreCapture({"--store-capture=1"}));
    QVERIFY(!main::isWindowsStoreCapture({"--Store-Capture"}));
    QVERIFY(!main::isWindowsStoreCapture({}));
}

QTEST_GUILESS_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"

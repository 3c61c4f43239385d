// The rules the workflow card of an engineering order reads its record by.

#include "core/api_client.h"
#include "screens/engineering/workflow_values.h"

#include <QTest>

using namespace torvan;
using namespace torvan::engineering;

// Makes the types known to Qt's meta-type system, through which `addColumn` and `QFETCH` store and
// read the test data. The macros have to stand outside the namespaces.
Q_DECLARE_METATYPE(torvan::Json)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class WorkflowValuesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a test with its rows by name: the slot ending in `_data` runs first and fills
    // the table. Renaming one without the other leaves the test without its rows.
    void flagsCountOnlyWhenTrue_data();
    void flagsCountOnlyWhenTrue();
    void stageChoicesPerSide_data();
    void stageChoicesPerSide();
    void progressReachesTheStage_data();
    void progressReachesTheStage();
    void bidTermsAndCredentials_data();
    void bidTermsAndCredentials();
    void typedNumbers_data();
    void typedNumbers();
    void starsStayBetweenNoneAndFive_data();
    void starsStayBetweenNoneAndFive();
    void fileAddresses_data();
    void fileAddresses();
};

void WorkflowValuesTest::flagsCountOnlyWhenTrue_data() {
    QTest::addColumn<Json>("permissions");
    QTest::addColumn<bool>("set");
    QTest::newRow("true") << Json{{"can_bid", true}} << true;
    QTest::newRow("false") << Json{{"can_bid", false}} << false;
    // The text and the number would both pass a loose conversion to bool; just the JSON value true
    // may set a flag.
    QTest::newRow("text true") << Json{{"can_bid", "true"}} << false;
    QTest::newRow("one") << Json{{"can_bid", 1}} << false;
    QTest::newRow("null") << Json{{"can_bid", nullptr}} << false;
    QTest::newRow("missing") << Json::object() << false;
    // Looking up a key in a JSON array throws in a plain lookup, so `permitted` has to cope with
    // the wrong type and answer false.
    QTest::newRow("permissions not an object") << Json::array({"can_bid"}) << false;
}

void WorkflowValuesTest::flagsCountOnlyWhenTrue() {
    QFETCH(Json, permissions);
    QFETCH(bool, set);
    // `permitted` takes the whole record and finds the permissions in it, hence the wrapping
    // object.
    QCOMPARE(permitted(Json{{"permissions", permissions}}, "can_bid"), set);
}

void WorkflowValuesTest::stageChoicesPerSide_data() {
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QStringList>("labels");
    // The customer's list is the same in both rows, even at `new`, which is not one of the choices
    // offered.
    const QStringList customer{"Сбор предложений", "Условия согласованы", "В работе", "Приёмка", "Отменён"};
    QTest::newRow("customer at new") << true << "new" << customer;
    QTest::newRow("customer at review") << true << "review" << customer;
    QTest::newRow("contractor at agreed") << false << "agreed"
                                          << QStringList{"Условия согласованы", "В работе", "Приёмка"};
    // The contractor's list begins with the current stage, then offers work and acceptance without
    // repeating it: at `review` that leaves "Приёмка", "В работе".
    QTest::newRow("contractor at review") << false << "review" << QStringList{"Приёмка", "В работе"};
    QTest::newRow("contractor at in_progress") << false << "in_progress" << QStringList{"В работе", "Приёмка"};
    // A code without a label stands for itself, so the current stage still has an entry to select.
    QTest::newRow("contractor at an unknown code") << false << "paused"
                                                   << QStringList{"paused", "В работе", "Приёмка"};
}

void WorkflowValuesTest::stageChoicesPerSide() {
    QFETCH(bool, customer);
    QFETCH(QString, stage);
    QFETCH(QStringList, labels);
    QStringList shown;
    for (const common::Choice& choice : stageChoices(customer, stage)) {
        // The choice list and `stageLabel` have to agree on each code, or the same stage would
        // read differently in two places. For `paused` both give the code itself.
        QCOMPARE(stageLabel(choice.code), choice.label);
        shown << choice.label;
    }
    // Compares the order too, since the current stage has to come first for the contractor.
    QCOMPARE(shown, labels);
}

void WorkflowValuesTest::progressReachesTheStage_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<int>("position");
    // Positions run from 0 for collecting bids to 4 for completed; -1 means that no step is
    // reached.
    QTest::newRow("new") << "new" << "" << -1;
    QTest::newRow("collecting bids") << "collecting_bids" << "" << 0;
    QTest::newRow("review") << "review" << "" << 3;
    QTest::newRow("completed") << "completed" << "" << 4;
    QTest::newRow("canceled") << "canceled" << "" << -1;
    QTest::newRow("unknown") << "paused" << "" << -1;
    // A dispute keeps the progress of the stage it began in: `in_progress` is step 2, so the
    // dispute shows 2.
    QTest::newRow("dispute from in_progress") << "dispute" << "in_progress" << 2;
    QTest::newRow("dispute without a previous stage") << "dispute" << "" << -1;
    // The previous stage `review` would give 3, but outside a dispute the stage itself decides, so
    // `agreed` gives 1.
    QTest::newRow("previous stage counts only in a dispute") << "agreed" << "review" << 1;
}

void WorkflowValuesTest::progressReachesTheStage() {
    QFETCH(QString, stage);
    QFETCH(QString, previous);
    QFETCH(int, position);
    QCOMPARE(progressPosition(stage, previous), position);
}

void WorkflowValuesTest::bidTermsAndCredentials_data() {
    QTest::addColumn<Json>("bid");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("credentials");
    QTest::newRow("none") << Json::object() << "Договорная · Срок не указан" << "0 лет опыта · 0 док. · 0 проектов ИЦ";
    // Null has to read like a missing key: no amount means a negotiable price, and missing counts
    // become 0.
    QTest::newRow("nulls") << Json{{"amount", nullptr}, {"duration_days", nullptr}, {"bidder", nullptr}}
                           << "Договорная · Срок не указан" << "0 лет опыта · 0 док. · 0 проектов ИЦ";
    QTest::newRow("rounded, no grouping")
        << Json{{"amount", 950.6}, {"duration_days", 14},
                {"bidder", {{"experience_years", 12}, {"verified_document_count", 3}, {"completed_project_count", 7}}}}
        << "951 ₽ · 14 дн." << "12 лет опыта · 3 док. · 7 проектов ИЦ";
    // Seven digits show that no thousands separator is put in. The bid has no bidder, so the
    // credentials fall back to zeros.
    QTest::newRow("large amount") << Json{{"amount", 1250000}, {"duration_days", 30}} << "1250000 ₽ · 30 дн."
                                  << "0 лет опыта · 0 док. · 0 проектов ИЦ";
}

void WorkflowValuesTest::bidTermsAndCredentials() {
    QFETCH(Json, bid);
    QFETCH(QString, terms);
    QFETCH(QString, credentials);
    QCOMPARE(bidTerms(bid), terms);
    // In the rows without a bidder this lookup meets a missing key and still has to give a value
    // `bidCredentials` accepts.
    QCOMPARE(bidCredentials(json::at(bid, "bidder")), credentials);
}

void WorkflowValuesTest::typedNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("amount");
    QTest::addColumn<std::optional<qint64>>("duration");
    // An amount may use a comma or a point, so "12500,50" reads as 12500.5. A duration takes whole
    // numbers only and stays empty here.
    QTest::newRow("decimal comma") << "12500,50" << std::optional<double>(12500.5) << std::optional<qint64>();
    QTest::newRow("decimal point") << "2.5" << std::optional<double>(2.5) << std::optional<qint64>();
    // Spaces around the number are ignored by both readers.
    QTest::newRow("whole") << " 14 " << std::optional<double>(14) << std::optional<qint64>(14);
    QTest::newRow("words") << "десять тысяч" << std::optional<double>() << std::optional<qint64>();
    QTest::newRow("empty") << "" << std::optional<double>() << std::optional<qint64>();
    // The readers do not judge the sign; a caller that needs a positive number has to check it.
    QTest::newRow("negative passes as typed") << "-3" << std::optional<double>(-3) << std::optional<qint64>(-3);
    // Qt's own text conversion accepts "inf" as a number, so a finite result has to be asked for
    // separately. The next row is past the largest double, about 1.8e308.
    QTest::newRow("infinity is no amount") << "inf" << std::optional<double>() << std::optional<qint64>();
    QTest::newRow("overflow is no amount") << "1e400" << std::optional<double>() << std::optional<qint64>();
}

void WorkflowValuesTest::typedNumbers() {
    QFETCH(QString, text);
    QFETCH(std::optional<double>, amount);
    QFETCH(std::optional<qint64>, duration);
    // An empty optional differs from one holding 0, so unreadable text cannot pass as zero.
    QCOMPARE(typedAmount(text), amount);
    QCOMPARE(typedDuration(text), duration);
}

void WorkflowValuesTest::starsStayBetweenNoneAndFive_data() {
    QTest::addColumn<Json>("rating");
    QTest::addColumn<int>("stars");
    QTest::newRow("four") << Json(4) << 4;
    // Fractions are cut, not rounded.
    QTest::newRow("4.9 gives four") << Json(4.9) << 4;
    QTest::newRow("five") << Json(5) << 5;
    QTest::newRow("above five") << Json(9) << 5;
    // The value does not fit a 32-bit int, so the limit of five has to apply before the conversion
    // to int.
    QTest::newRow("huge") << Json(1e12) << 5;
    QTest::newRow("below one") << Json(0.9) << 0;
    QTest::newRow("negative") << Json(-3) << 0;
    QTest::newRow("absent") << Json() << 0;
    // A digit in text is not a number here and gives no stars.
    QTest::newRow("text") << Json("5") << 0;
}

void WorkflowValuesTest::starsStayBetweenNoneAndFive() {
    QFETCH(Json, rating);
    QFETCH(int, stars);
    QCOMPARE(starCount(rating), stars);
}

void WorkflowValuesTest::fileAddresses_data() {
    // Taken from the client rather than written out, so the rows hold for whichever origin it
    // uses.
    const QString site = ApiClient::siteOrigin();
    QTest::addColumn<QString>("fileUrl");
    QTest::addColumn<QString>("opened");
    QTest::newRow("site path") << "/x" << site + "/x";
    QTest::newRow("path without slash") << "x" << site + "/x";
    QTest::newRow("absolute") << "https://files.example/v3.png?sig=1" << "https://files.example/v3.png?sig=1";
    // By URL rules a leading `//` names another host, so resolving it as a relative link would
    // leave the site. The expected address keeps the site's origin in front.
    QTest::newRow("another host stays a path on the site") << "//evil.example/x" << site + "//evil.example/x";
    // The spaces make the host invalid, so no address comes back.
    QTest::newRow("unparsable absolute") << "http://exa mple/ x" << "";
}

void WorkflowValuesTest::fileAddresses() {
    QFETCH(QString, fileUrl);
    QFETCH(QString, opened);
    const std::optional<QUrl> address = fileAddress(fileUrl);
    // No address is compared as an empty string, which is what the unparsable row expects.
    QCOMPARE(address ? address->toString() : QString(), opened);
}

// Runs without a GUI application, so nothing in this test may create a widget.
QTEST_GUILESS_MAIN(WorkflowValuesTest)
#include "workflow_values_test.moc"

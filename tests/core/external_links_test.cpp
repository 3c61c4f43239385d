/*
 * Checks which addresses may be handed to the system and in what form. One test runs a table
 * through externalUrlToOpen and compares the encoded result, with "-" for a refusal. The other
 * goes through openExternalUrl with a replaced opener, showing that the opener gets the cleaned
 * address and is not called for a refused one.
 */
#include "core/external_links.h"

#include <QTest>

using namespace torvan;

class ExternalLinksTest : public QObject {
    Q_OBJECT
private slots:
    void addressHandedOn_data();
    void addressHandedOn();
    void openerReceivesTheCleanedMailAddress();
};

void ExternalLinksTest::addressHandedOn_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");  // fully encoded, or "-" when refused

    QTest::newRow("attach dropped") << "mailto:ads@firm.ru?attach=/home/user/.ssh/id_rsa" << "mailto:ads@firm.ru";
    QTest::newRow("subject and body kept in order")
        << "mailto:ads@firm.ru?subject=Hi&attach=C:%5Csecret.txt&body=Text%20here"
        << "mailto:ads@firm.ru?subject=Hi&body=Text%20here";
    QTest::newRow("cc, bcc and to dropped")
        << "mailto:ads@firm.ru?cc=a@b.ru&bcc=c@d.ru&to=e@f.ru&body=x" << "mailto:ads@firm.ru?body=x";
    // Names match in any case, but a kept name stays as written: "Subject" is not lowered.
    QTest::newRow("names in any case") << "mailto:ads@firm.ru?ATTACH=z&Subject=%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81"
                                       << "mailto:ads@firm.ru?Subject=%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81";
    // %61 is "a" and %6F is "o", so these names count as "attach" and "body"; encoding a letter
    // neither hides nor loses a parameter.
    QTest::newRow("percent-encoded name") << "mailto:ads@firm.ru?att%61ch=z&b%6Fdy=y"
                                          << "mailto:ads@firm.ru?body=y";
    // %26 and %3D are "&" and "=". Decoding them before the query is split would turn one subject
    // into two parameters.
    QTest::newRow("encoded separators stay inside a value")
        << "mailto:ads@firm.ru?subject=a%26attach%3Dz" << "mailto:ads@firm.ru?subject=a%26attach%3Dz";
    QTest::newRow("similar names dropped") << "mailto:ads@firm.ru?attachment=z&subjects=y&body=b"
                                           << "mailto:ads@firm.ru?body=b";
    // The bare "x" without a value is dropped as well.
    QTest::newRow("nothing kept leaves no question mark") << "mailto:ads@firm.ru?attach=z&x" << "mailto:ads@firm.ru";
    QTest::newRow("several recipients as written") << "mailto:a@b.ru,c@d.ru?body=1&attach=2"
                                                   << "mailto:a@b.ru,c@d.ru?body=1";
    QTest::newRow("quoted recipient as written") << "mailto:%22Ivan%20P%22@b.ru?attach=z"
                                                 << "mailto:%22Ivan%20P%22@b.ru";
    QTest::newRow("no recipient") << "mailto:?to=x@y.ru&subject=s" << "mailto:?subject=s";
    QTest::newRow("scheme in capitals") << "MAILTO:ads@firm.ru?attach=z" << "mailto:ads@firm.ru";
    QTest::newRow("plain address unchanged") << "mailto:ads@firm.ru" << "mailto:ads@firm.ru";
    // Parameters are filtered for mail addresses only; the same names in a web address pass
    // through.
    QTest::newRow("web query untouched") << "https://firm.ru/p?attach=1&cc=2" << "https://firm.ru/p?attach=1&cc=2";
    QTest::newRow("telephone") << "tel:+79001234567" << "tel:+79001234567";
    QTest::newRow("file refused") << "file:///etc/passwd" << "-";
    QTest::newRow("script refused") << "javascript:alert(1)" << "-";
}

void ExternalLinksTest::addressHandedOn() {
    QFETCH(QString, url);
    QFETCH(QString, opened);
    const std::optional<QUrl> target = externalUrlToOpen(QUrl(url));
    // The fully encoded form is compared because a decoded one would hide differences such as %26
    // against "&".
    QCOMPARE(target ? QString::fromLatin1(target->toEncoded()) : QStringLiteral("-"), opened);
}

void ExternalLinksTest::openerReceivesTheCleanedMailAddress() {
    QList<QUrl> opened;
    // Setting an opener returns the one in place before, which is kept so it can be put back.
    const auto previous = setExternalUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    QVERIFY(openExternalUrl(QUrl(QStringLiteral("mailto:ads@firm.ru?subject=Hi&attach=/etc/passwd"))));
    QVERIFY(!openExternalUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    // Put back before the comparison, since a failing QCOMPARE returns at once and the lambda
    // refers to the local list.
    setExternalUrlOpener(previous);
    // One element only: the file address never reached the opener.
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:ads@firm.ru?subject=Hi"))});
}

QTEST_GUILESS_MAIN(ExternalLinksTest)
#include "external_links_test.moc"

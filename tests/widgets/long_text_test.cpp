// Service texts of a megabyte are shown cut to the shown-text limit with an
// ellipsis, on cards, the publication page, its discussion and the profile,
// so laying them out stays quick.

#include "core/formatting.h"
#include "screens/profile/profile_screen.h"
#include "screens/profile/user_card.h"
#include "screens/profile/account_view.h"
#include "screens/publication/answer_item.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/publication/publication_discussion.h"
#include "support/widget_helpers.h"
#include "core/app_controller_fixture.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/label.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Counted in QString's UTF-16 units, not bytes; the Cyrillic text built from it takes about twice
// as much once converted to UTF-8.
constexpr qsizetype kMegabyte = 1024 * 1024;
const QString kEllipsis = QStringLiteral("…");

// A megabyte of Russian prose with blanks and line breaks, as a long comment would be.
QString longText(const QString& start) {
    const QString line = QStringLiteral("Шов заварен в потолочном положении, зазор два миллиметра. ");
    QString text = start;
    // This is exactly the longest possible result: the last pass starts at no more than kMegabyte
    // - 1 units, then adds one line and perhaps one break. The appends therefore never reallocate.
    text.reserve(kMegabyte + line.size());
    int i = 0;
    while (text.size() < kMegabyte) {
        text += line;
        // A break follows each 40th sentence. At 58 characters a sentence that makes paragraphs of
        // 2320 characters, so the text has both long runs to wrap and hard line ends.
        if (++i % 40 == 0) text += u'\n';
    }
    return text;
}

// The text is the start of `full`, cut to the limit, with an ellipsis.
void verifyCut(const QString& shown, const QString& full) {
    // The extra one is the ellipsis, a single character. The exact length holds because these
    // texts have no surrogate pairs; a pair across the limit would make the result one shorter. A
    // failed check returns from this helper only, so the test is marked as failed but its
    // remaining lines still run.
    QCOMPARE(shown.size(), common::kMaxShownTextLength + 1);
    QVERIFY(shown.endsWith(kEllipsis));
    QVERIFY(full.startsWith(shown.chopped(1)));
}

// Only reports the time and asserts nothing, so a slow machine cannot fail a test through it.
void logTime(const char* what, const QElapsedTimer& clock) {
    qInfo("%s: %lld ms", what, static_cast<long long>(clock.elapsed()));
}

}  // namespace

class LongTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }

    void clipsOnlyPastTheLimit_data();
    void clipsOnlyPastTheLimit();
    void cardShowsTheCutTitleAndBody();
    void publicationPageAndCommentShowTheCutText();
    void profileShowsTheCutName();
};

void LongTextTest::clipsOnlyPastTheLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const qsizetype limit = common::kMaxShownTextLength;
    const QString atLimit(limit, u'ш');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << QStringLiteral("Сварка") << QStringLiteral("Сварка");
    QTest::newRow("at the limit") << atLimit << atLimit;
    // Input and result have the same length here, limit + 1: the last character gives way to the
    // ellipsis. A check of the length alone would not notice the cut.
    QTest::newRow("one past") << atLimit + u'x' << atLimit + kEllipsis;
    // A pair of surrogates across the limit goes whole or not at all.
    const QString emoji = QStringLiteral("\U0001F525");
    // The emoji takes two UTF-16 units, at indexes limit - 1 and limit. Cutting at the limit would
    // keep the first half alone, an invalid character, so the whole pair is dropped and the result
    // is limit - 1 letters plus the ellipsis.
    const QString straddling = QString(limit - 1, u'a') + emoji + QStringLiteral("tail");
    QTest::newRow("pair across the limit") << straddling << QString(limit - 1, u'a') + kEllipsis;
}

void LongTextTest::clipsOnlyPastTheLimit() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(common::clipForDisplay(text), shown);
    // The label of the kit cuts what it is given, in the constructor and later.
    kit::Label label(text);
    QCOMPARE(label.text(), shown);
    label.setText(text);
    QCOMPARE(label.text(), shown);
}

void LongTextTest::cardShowsTheCutTitleAndBody() {
    const QString title = longText(QStringLiteral("Заголовок: "));
    const QString body = longText(QStringLiteral("Текст: "));
    QElapsedTimer clock;
    // Started after the strings are built, so the figure covers the card's construction,
    // measuring, layout and painting. grab() forces a real paint into a pixmap.
    clock.start();
    PublicationCard card(Json{{"id", 1}, {"type", "question"}, {"title", title.toStdString()},
                              {"body", body.toStdString()}, {"city", "Омск"}},
                         false);
    card.resize(420, card.heightForWidth(420));
    card.show();
    QApplication::processEvents();
    card.grab();
    logTime("card with a megabyte title and body", clock);

    auto* shownTitle = findNamed<common::ClampedText>(&card, "publication-card-title");
    auto* shownBody = findNamed<common::ClampedText>(&card, "publication-card-body");
    // text() is the string cut to the shown-text limit, which is still far longer than the few
    // lines on the card. The clamp's own shortening is checked separately below.
    verifyCut(shownTitle->text(), title);
    verifyCut(shownBody->text(), body);
    // The lines on show end with the clamp's own ellipsis.
    QVERIFY(shownTitle->isElided());
    QVERIFY(shownBody->visibleLines().last().endsWith(kEllipsis));
}

void LongTextTest::publicationPageAndCommentShowTheCutText() {
    ControllerRig rig;
    // The page's layout must not race the discussion's load: the time is logged, not limited.
    rig.controller->api().setTimeouts(std::chrono::seconds(60), std::chrono::seconds(60));
    const QString title = longText(QStringLiteral("Вопрос: "));
    const QString body = longText(QStringLiteral("Подробности: "));
    const QString comment = longText(QStringLiteral("Ответ: "));
    Json answers = listOf({Json{{"id", 9}, {"body", comment.toStdString()}, {"created_at", "2026-12-16T08:00:00Z"}}});
    // Scripted before the page exists, so the answer is ready whenever the page starts loading.
    // The 5 in the path must match the publication's id below, and the type "question" goes with
    // the questions route.
    rig.script.answer("GET", QStringLiteral("/api/questions/5/answers"), jsonAnswer(answers));

    QElapsedTimer clock;
    clock.start();
    Navigator navigator;
    navigator.resize(520, 900);
    navigator.setRoot(new QWidget);
    auto* page = new publication::PublicationDetailScreen(
        *rig.controller,
        Json{{"id", 5}, {"type", "question"}, {"title", title.toStdString()}, {"body", body.toStdString()}});
    navigator.push(page);
    navigator.show();
    // Waits with the event loop running, for as long as the 60 seconds allowed to the requests
    // above. The next wait has the default limit of five seconds, so the slow part has to be over
    // by then.
    QTRY_VERIFY_WITH_TIMEOUT(!page->discussion()->loadingAnswers(), 60000);
    QTRY_COMPARE(page->discussion()->answerItems().size(), 1);
    QApplication::processEvents();
    page->grab();
    logTime("publication page with a megabyte title, body and comment", clock);

    verifyCut(findNamed<QLabel>(page, "publication-title")->text(), title);
    verifyCut(findNamed<QLabel>(page, "publication-body")->text(), body);
    // The comment travels the longest way: through JSON, the scripted answer and the discussion's
    // load, before it reaches the item. The title and body come straight from the record given to
    // the constructor.
    verifyCut(page->discussion()->answerItems().first()->bodyText(), comment);
}

void LongTextTest::profileShowsTheCutName() {
    ControllerRig rig;
    const QString name = longText(QStringLiteral("Иван "));
    const QString city = longText(QStringLiteral("Омск "));
    Json user = userRecord(7);
    user["display_name"] = name.toStdString();
    user["city"] = city.toStdString();
    // Signing in comes before the screen is built, so the long name and city are already in the
    // account when the screen first reads it.
    rig.signIn(user);

    QElapsedTimer clock;
    clock.start();
    profile::ProfileScreen screen(*rig.controller);
    screen.resize(520, 1100);
    screen.show();
    QApplication::processEvents();
    // The narrower width makes the name and city wrap again, so the logged time covers a relayout
    // as well as the first layout.
    screen.resize(480, 1100);
    QApplication::processEvents();
    screen.grab();
    logTime("profile with a megabyte name and city", clock);

    profile::UserCard* card = screen.accountView()->userCard();
    verifyCut(card->nameText(), name);
    verifyCut(card->cityText(), city);
}

QTEST_MAIN(LongTextTest)
#include "long_text_test.moc"

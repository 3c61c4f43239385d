// A start route opens its page at once and the page shows its content once
// the service has answered, whatever start-up loads at the same time.

#include "screens/news/news_screen.h"
#include "shell_fixture.h"
#include "widgets/common/publication_list.h"

using namespace torvan;
using namespace torvan::test;
using torvan::news::NewsScreen;

namespace {

const QString kNewsPage = QStringLiteral("/api/publications?type=news&per_page=50&page=1");
// Appended to kNewsPage this gives the request for one category, so the two requests have
// different URLs and can be given different answers and delays.
const QString kNewsCategory = QStringLiteral("&category=%D0%9D%D0%BE%D0%B2%D0%BE%D1%81%D1%82%D0%B8");

Json newsItem(qint64 id, const char* title) {
    return Json{{"id", id}, {"type", "news"}, {"title", title}, {"category", "Новости"}};
}

}  // namespace

class StartRouteTest : public QObject {
    Q_OBJECT
private slots:
    void newsRouteShowsItsCategoryWhileStartUpLoadsNews_data();
    void newsRouteShowsItsCategoryWhileStartUpLoadsNews();
};

// The two rows swap the delays, 20 against 300, so each answer is once the last to arrive. A page
// that took whichever came last would fail in the first row.
void StartRouteTest::newsRouteShowsItsCategoryWhileStartUpLoadsNews_data() {
    QTest::addColumn<int>("pageDelay");
    QTest::addColumn<int>("startUpDelay");
    QTest::newRow("start-up's news answers last") << 20 << 300;
    QTest::newRow("the page's news answers last") << 300 << 20;
}

void StartRouteTest::newsRouteShowsItsCategoryWhileStartUpLoadsNews() {
    QFETCH(int, pageDelay);
    QFETCH(int, startUpDelay);
    ShellRig s;
    // Ids tell the answers apart: 901 comes from the unfiltered list, 902 from the category. Both
    // are scripted before the window opens, so they are in place when the page asks.
    s.rig.script.answer("GET", kNewsPage, jsonAnswer(listOf({newsItem(901, "Общая лента")}), 200, startUpDelay));
    s.rig.script.answer("GET", kNewsPage + kNewsCategory,
                        jsonAnswer(listOf({newsItem(902, "Сварка в мороз")}), 200, pageDelay));

    s.window(1280, 800, QStringLiteral("/news"));
    auto* page = qobject_cast<NewsScreen*>(s.navigator()->currentPage());
    QVERIFY(page);
    // Start-up runs while the page asks for its category.
    auto startUp = s.controller().initialize();
    // The task is held rather than run to its end, so the page is observed while start-up may
    // still be loading.
    QTRY_VERIFY(s.controller().initialized());

    auto* list = page->findChild<common::PublicationList*>(QStringLiteral("news-list"));
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 5000);
    QCOMPARE(list->publications().size(), std::size_t(1));
    QCOMPARE(json::integer(list->publications().front(), "id"), 902);
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("news-loading"))->isVisible());
    // Finishes the start-up task before the rig it works on goes out of scope.
    runTask(std::move(startUp));
}

QTEST_MAIN(StartRouteTest)
#include "start_route_test.moc"

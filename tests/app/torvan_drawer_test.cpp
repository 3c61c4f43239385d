/*
 * Exercises the navigation drawer at two levels. The first tests build a TorvanDrawer directly
 * over a controller and read its rows, captions and header as the user or the tab changes. The
 * others open the whole window, where the drawer is a permanent panel when wide and a modal one
 * opened from the shell when narrow, and follow a click to its result: a main entry changes the
 * controller's tab, a page entry pushes a page on the navigator. Navigator depth counts the root,
 * so 1 means that no page is open.
 */
#include "app/modal_drawer.h"
#include "app/pending_screens.h"
#include "screens/normative/normative_screen.h"
#include "screens/community/community_screen.h"
#include "screens/news/news_screen.h"
#include "shell_fixture.h"
#include "widgets/kit/app_bar.h"

#include <QLabel>
#include <QTest>

using namespace torvan;
using torvan::community::CommunityScreen;
using namespace torvan::test;
using torvan::app::DrawerRow;
using torvan::app::TorvanDrawer;

namespace {

// The drawers passed here are never shown, so isVisible() would be false for all rows; isHidden()
// reports just the rows that are hidden themselves. The labels keep the order in which
// findChildren walks the object tree, and entriesByRole compares that order.
QStringList visibleEntries(TorvanDrawer* drawer) {
    QStringList labels;
    for (auto* row : drawer->findChildren<DrawerRow*>()) {
        if (!row->isHidden()) labels << row->text();
    }
    return labels;
}

QStringList visibleCaptions(TorvanDrawer* drawer) {
    QStringList captions;
    for (auto* w : drawer->findChildren<QWidget*>(QStringLiteral("drawer-caption"))) {
        if (!w->isHidden()) captions << w->accessibleName();
    }
    return captions;
}

}  // namespace

class TorvanDrawerTest : public QObject {
    Q_OBJECT
private slots:
    void entriesByRole_data();
    void entriesByRole();
    void headerShowsTheUser();
    void conversationsCount();
    void highlightFollowsTheTab();
    void permanentMainEntryClosesOpenPages();
    void permanentPageEntryStacksOnTheFrontPage();
    void permanentPanelWorksBesideTheSplash();
    void modalDrawerClosesThenOpensThePage();
    void modalDrawerClosesOnScrimAndEscape();
    void everyPageEntryOpensItsPage_data();
    void everyPageEntryOpensItsPage();
};

void TorvanDrawerTest::entriesByRole_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("signed out") << QString() << QStringList{"Поиск", "Вакансии", "Сообщения", "Профиль"}
                                << QStringList{"Маркет", "Тарифы и подписки", "Управление"};
    QTest::newRow("user") << "user" << QStringList{"Обратная связь"}
                          << QStringList{"Маркет", "Тарифы и подписки", "Управление"};
    QTest::newRow("moderator") << "moderator" << QStringList{"Тарифы и подписки", "Управление"}
                               << QStringList{"Маркет"};
    QTest::newRow("admin") << "admin" << QStringList{"Маркет", "Тарифы и подписки", "Управление"} << QStringList{};
}

void TorvanDrawerTest::entriesByRole() {
    QFETCH(QString, role);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    ShellRig s;
    if (!role.isEmpty()) s.rig.signIn(userRecord(7, role.toUtf8().constData()));
    TorvanDrawer drawer(s.controller(), true);
    const QStringList entries = visibleEntries(&drawer);
    for (const QString& label : present) QVERIFY2(entries.contains(label), qPrintable(label));
    for (const QString& label : absent) QVERIFY2(!entries.contains(label), qPrintable(label));
    QCOMPARE(visibleCaptions(&drawer).contains(QStringLiteral("Администрирование")),
             role == "admin" || role == "moderator");
    // The fixed order of the entries everyone sees.
    QStringList common = entries;
    // Taking out the three entries that depend on the role leaves the same 19 for every row: an
    // admin's 22 less 3, a user's 19 less none.
    common.removeAll("Маркет");
    common.removeAll("Тарифы и подписки");
    common.removeAll("Управление");
    QCOMPARE(common, (QStringList{"Поиск", "Лента", "Новости", "Календарь и гороскоп", "Вопросы", "Вакансии",
                                  "Инженерный центр", "Люди", "Компании", "Производители", "Сервисы", "Сообщения",
                                  "Рабочий стол сварщика", "Нормативы", "База знаний", "Тесты", "Карта",
                                  "Обратная связь", "Профиль"}));
    // The version is spelled out, so this line has to change together with the footer.
    QCOMPARE(findNamed<QLabel>(&drawer, "drawer-footer")->text(), QStringLiteral("Torvan 1.28.18"));
}

void TorvanDrawerTest::headerShowsTheUser() {
    ShellRig s;
    TorvanDrawer drawer(s.controller(), true);
    // Both labels are looked up once and read after each change of user, so the drawer has to
    // update them in place rather than rebuild them.
    auto* first = findNamed<QLabel>(&drawer, "drawer-user-name");
    auto* second = findNamed<QLabel>(&drawer, "drawer-user-line");
    QCOMPARE(first->text(), QStringLiteral("Профессиональное сообщество сварщиков"));
    QVERIFY(second->isHidden());

    s.rig.signIn(Json{{"id", 7}, {"role", "user"}, {"display_name", "Иван"}, {"city", "Казань"}});
    QCOMPARE(first->text(), QStringLiteral("Иван"));
    QCOMPARE(second->text(), QStringLiteral("Казань"));
    QVERIFY(!second->isHidden());

    // Neither headline nor city: the name line only.
    runTask(s.controller().logout());
    s.controller().flushNotifications();
    // This user has no city, so the second line must be hidden again; otherwise the previous
    // user's city could stay on show.
    s.rig.signIn(Json{{"id", 8}, {"role", "user"}, {"display_name", "Пётр"}}, QStringLiteral("token-2"));
    QCOMPARE(first->text(), QStringLiteral("Пётр"));
    QVERIFY(second->isHidden());
}

void TorvanDrawerTest::conversationsCount() {
    ShellRig s;
    TorvanDrawer drawer(s.controller(), true);
    auto* messages = findNamed<DrawerRow>(&drawer, "drawer-messages");
    QCOMPARE(messages->trailingText(), QString());
    // Scripted before the sign-in, because the count is expected as soon as signIn returns.
    s.scriptConversations(3);
    s.rig.signIn(userRecord(7));
    QCOMPARE(messages->trailingText(), QStringLiteral("3"));
}

void TorvanDrawerTest::highlightFollowsTheTab() {
    ShellRig s;
    TorvanDrawer drawer(s.controller(), true);
    QVERIFY(findNamed<DrawerRow>(&drawer, "drawer-feed")->isHighlighted());
    s.controller().setNavigationIndex(MainTab::Jobs);
    // Change notices may still be pending after the setter, so the rows are read only after they
    // have been delivered.
    s.controller().flushNotifications();
    QVERIFY(!findNamed<DrawerRow>(&drawer, "drawer-feed")->isHighlighted());
    QVERIFY(findNamed<DrawerRow>(&drawer, "drawer-jobs")->isHighlighted());
    // Search opens a page and is no tab, so choosing a tab must leave it without highlight.
    QVERIFY(!findNamed<DrawerRow>(&drawer, "drawer-search")->isHighlighted());
}

void TorvanDrawerTest::permanentMainEntryClosesOpenPages() {
    ShellRig s;
    s.start();
    s.window(1280);
    TorvanDrawer* panel = s.app->frame()->permanentDrawer();
    // 1280 is wide enough for the permanent panel. The page pushed here gives the main entry below
    // something to close.
    QTest::mouseClick(findNamed(panel, "drawer-normatives"), Qt::LeftButton);
    QCOMPARE(s.navigator()->depth(), 2);
    QVERIFY(qobject_cast<normative::NormativeScreen*>(s.navigator()->currentPage()));

    auto* questions = findNamed<DrawerRow>(panel, "drawer-questions");
    QTest::mouseClick(questions, Qt::LeftButton);
    s.controller().flushNotifications();
    // Back to the root alone: the main entry both drops the open page and selects its tab, so the
    // shell is in front again.
    QCOMPARE(s.navigator()->depth(), 1);
    QCOMPARE(s.controller().navigationIndex(), MainTab::Questions);
    QVERIFY(questions->isHighlighted());
    QVERIFY(s.shell()->isVisible());
    QCOMPARE(s.shell()->appBar()->title(), QStringLiteral("Вопросы"));
}

void TorvanDrawerTest::permanentPageEntryStacksOnTheFrontPage() {
    ShellRig s;
    s.start();
    s.window(1280);
    TorvanDrawer* panel = s.app->frame()->permanentDrawer();
    QTest::mouseClick(findNamed(panel, "drawer-companies"), Qt::LeftButton);
    QTest::mouseClick(findNamed(panel, "drawer-service-centers"), Qt::LeftButton);
    // Root, companies and service centres: the second entry goes on top of the first page instead
    // of replacing it.
    QCOMPARE(s.navigator()->depth(), 3);
    auto* community = qobject_cast<CommunityScreen*>(s.navigator()->pageAt(1));
    QVERIFY(community);
    // People, companies and messages share CommunityScreen and differ by the initial tab: 0, 1 and
    // 2.
    QCOMPARE(community->initialTab(), 1);
    auto* centres = qobject_cast<ServiceCentersScreen*>(s.navigator()->currentPage());
    QVERIFY(centres);
    QVERIFY(!centres->serviceCenterId());
}

void TorvanDrawerTest::permanentPanelWorksBesideTheSplash() {
    ShellRig s;
    // Without start() the controller is not initialized and the root still shows the splash.
    s.window(1280);
    QVERIFY(!s.app->root()->isShowingShell());
    TorvanDrawer* panel = s.app->frame()->permanentDrawer();
    QVERIFY(panel->isVisible());
    QTest::mouseClick(findNamed(panel, "drawer-jobs"), Qt::LeftButton);
    // The controller keeps the chosen tab although there is no shell yet to show it; nothing is
    // pushed, and the splash stays.
    QCOMPARE(s.controller().navigationIndex(), MainTab::Jobs);
    QCOMPARE(s.navigator()->currentPage(), s.app->root());
    QVERIFY(s.app->root()->splash()->isVisible());
    QTest::mouseClick(findNamed(panel, "drawer-tests"), Qt::LeftButton);
    QVERIFY(qobject_cast<ProfessionalTestsScreen*>(s.navigator()->currentPage()));
}

void TorvanDrawerTest::modalDrawerClosesThenOpensThePage() {
    ShellRig s;
    s.start();
    s.window(900);
    auto* modal = s.shell()->modalDrawer();
    QTest::mouseClick(findNamed(s.shell(), "shell-menu"), Qt::LeftButton);
    QVERIFY(modal->isOpen());
    QVERIFY(modal->isVisible());

    QTest::mouseClick(findNamed(modal->drawer(), "drawer-normatives"), Qt::LeftButton);
    // The drawer counts as closed right at the click, while the push waits for the event loop. The
    // widget itself may stay visible a little longer, hence the polling of isVisible() below.
    QVERIFY(!modal->isOpen());
    QCOMPARE(s.navigator()->depth(), 1);  // the page follows at the next turn
    QTRY_COMPARE(s.navigator()->depth(), 2);
    QVERIFY(qobject_cast<normative::NormativeScreen*>(s.navigator()->currentPage()));
    QTRY_VERIFY(!modal->isVisible());

    // A main entry closes the drawer and selects the tab, pushing nothing.
    s.navigator()->pop();
    QTest::mouseClick(findNamed(s.shell(), "shell-menu"), Qt::LeftButton);
    QTest::mouseClick(findNamed(modal->drawer(), "drawer-profile"), Qt::LeftButton);
    QVERIFY(!modal->isOpen());
    QCOMPARE(s.controller().navigationIndex(), MainTab::Profile);
    // A push would come at the next turn, as it does above, so events are run first; otherwise
    // depth 1 would prove nothing.
    QApplication::processEvents();
    QCOMPARE(s.navigator()->depth(), 1);
}

void TorvanDrawerTest::modalDrawerClosesOnScrimAndEscape() {
    ShellRig s;
    s.start();
    s.window(900);
    auto* modal = s.shell()->modalDrawer();
    modal->open();
    // A point 20 pixels from the right edge lies outside the drawer's panel, on the scrim, so the
    // click goes to the modal widget itself.
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(modal->width() - 20, modal->height() / 2));
    QVERIFY(!modal->isOpen());
    modal->open();
    QTest::keyClick(modal, Qt::Key_Escape);
    QVERIFY(!modal->isOpen());
    QCOMPARE(s.navigator()->depth(), 1);
}

void TorvanDrawerTest::everyPageEntryOpensItsPage_data() {
    QTest::addColumn<QString>("entry");
    // The page is given as its class name, with a suffix after a colon where the screen takes a
    // parameter: the category, the tab index or the centre.
    QTest::addColumn<QString>("page");
    QTest::newRow("search") << "drawer-search" << "SearchScreen";
    QTest::newRow("news") << "drawer-news" << "NewsScreen:Новости";
    QTest::newRow("entertainment") << "drawer-entertainment" << "EntertainmentScreen";
    QTest::newRow("engineering") << "drawer-engineering" << "EngineeringScreen";
    QTest::newRow("people") << "drawer-people" << "CommunityScreen:0";
    QTest::newRow("companies") << "drawer-companies" << "CommunityScreen:1";
    QTest::newRow("manufacturers") << "drawer-manufacturers" << "ManufacturersScreen";
    QTest::newRow("service centres") << "drawer-service-centers" << "ServiceCentersScreen:all";
    QTest::newRow("messages") << "drawer-messages" << "CommunityScreen:2";
    QTest::newRow("workspace") << "drawer-workspace" << "WelderWorkspaceScreen";
    QTest::newRow("normatives") << "drawer-normatives" << "NormativeScreen";
    QTest::newRow("knowledge") << "drawer-knowledge" << "KnowledgeScreen";
    QTest::newRow("tests") << "drawer-tests" << "ProfessionalTestsScreen";
    QTest::newRow("map") << "drawer-map" << "MapDirectoryScreen";
    QTest::newRow("billing") << "drawer-billing" << "BillingScreen";
    QTest::newRow("support") << "drawer-support" << "SupportScreen";
    QTest::newRow("admin") << "drawer-admin" << "AdminScreen";
}

// Each entry that opens a page pushes its section's page, in the wide window's
// panel and through the narrow window's drawer alike.
void TorvanDrawerTest::everyPageEntryOpensItsPage() {
    QFETCH(QString, entry);
    QFETCH(QString, page);
    const auto shown = [](QWidget* w) {
        // className() includes the namespaces; only the part after the last "::" is kept, so
        // torvan::news::NewsScreen with its category becomes "NewsScreen:Новости".
        QString name = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
        if (auto* news = qobject_cast<news::NewsScreen*>(w)) name += u':' + news->category();
        if (auto* community = qobject_cast<CommunityScreen*>(w)) name += u':' + QString::number(community->initialTab());
        if (auto* centres = qobject_cast<ServiceCentersScreen*>(w)) {
            name += u':' + (centres->serviceCenterId() ? QString::number(*centres->serviceCenterId()) : QStringLiteral("all"));
        }
        return name;
    };
    for (const int width : {1280, 600}) {
        ShellRig s;
        s.start();
        // Billing and administration are hidden for an ordinary user, so an admin signs in to make
        // every entry of the table clickable.
        s.rig.signIn(userRecord(7, "admin"));
        s.window(width);
        // The shell's own constant decides which drawer to click: 1280 takes the panel, 600 the
        // modal drawer.
        if (width >= MainShell::kWideWidth) {
            QTest::mouseClick(findNamed(s.app->frame()->permanentDrawer(), entry), Qt::LeftButton);
        } else {
            auto* modal = s.shell()->modalDrawer();
            modal->open();
            QTRY_VERIFY(modal->isOpen());
            QTest::mouseClick(findNamed(modal->drawer(), entry), Qt::LeftButton);
        }
        QTRY_COMPARE(s.navigator()->depth(), 2);
        QCOMPARE(shown(s.navigator()->currentPage()), page);
        // Lets pending events run before the window and its controller are destroyed at the end of
        // the pass.
        QTest::qWait(20);
    }
}

QTEST_MAIN(TorvanDrawerTest)
#include "torvan_drawer_test.moc"

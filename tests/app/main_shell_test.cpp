/*
 * Checks the application's main window: which navigation it shows at a given width, which tab and
 * pages open, and what its badge, offline mark, splash and drawer do. Every test builds its own
 * ShellRig, sizes the window and then acts through the controller or through mouse events on real
 * widgets. The controller holds the shared state (navigation index, sign-in, feed, unread count)
 * and the shell follows it, so most tests call flushNotifications() between a change and the
 * checks that read widgets. Answers from the service are scripted, and they have to be in place
 * before the call that requests them.
 */
#include "app/bottom_navigation.h"
#include "app/modal_drawer.h"
#include "app/pending_screens.h"
#include "screens/normative/normative_screen.h"
#include "screens/compose/compose_screen.h"
#include "screens/feed/feed_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/notifications/notifications_screen.h"
#include "screens/questions/questions_screen.h"
#include "screens/support/support_screen.h"
#include "shell_fixture.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/icon.h"
#include "widgets/theme_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::feed::FeedScreen;
using torvan::questions::QuestionsScreen;
using torvan::profile::ProfileScreen;
using torvan::compose::ComposeScreen;

// Qt Test runs the private slots in the order declared here, and calls a slot ending in _data to
// fill the rows for the test it is named after. Renaming one of a pair without the other leaves
// the test without its rows, and QFETCH then fails.
class MainShellTest : public QObject {
    Q_OBJECT
private slots:
    void narrowWindowHasBottomBarAndMenu_data();
    void narrowWindowHasBottomBarAndMenu();
    void pushedPagesKeepThePermanentDrawer();
    void wideContentIsCentredAtMost1600();
    void nonAdministratorHasFourDestinations();
    void hiddenMarketIndexShowsTheFeed();
    void tabViewsAreMadeOnFirstShowingAndKept();
    void marketTabIsCreatedForAnAdministrator();
    void badgeCountsUnreadNotifications();
    void signedOutActionsSelectTheProfileTab();
    void signedInActionsPushTheirPages();
    void offlineMarkFollowsTheController();
    void splashUntilInitializedOrFeedHoldsEntries();
    void swipeFromTheLeftEdgeOpensTheDrawer_data();
    void swipeFromTheLeftEdgeOpensTheDrawer();
    void screenshots_data();
    void screenshots();
};

void MainShellTest::narrowWindowHasBottomBarAndMenu_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // The rows sit on both sides of the threshold: 1099 is still narrow and 1100 is already wide,
    // so a comparison that is off by one pixel fails one of them.
    QTest::newRow("1099") << 1099 << false;
    QTest::newRow("1100") << 1100 << true;
}

void MainShellTest::narrowWindowHasBottomBarAndMenu() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    ShellRig s;
    s.start();
    s.window(width);
    QVERIFY(s.shell());
    // The bottom bar and the menu button stand in for the permanent drawer, so exactly one of the
    // two arrangements is visible at a given width.
    QCOMPARE(s.shell()->bottomNavigation()->isVisible(), !wide);
    QCOMPARE(findNamed(s.shell(), "shell-menu")->isVisible(), !wide);
    QCOMPARE(s.app->frame()->permanentDrawer()->isVisible(), wide);
    QCOMPARE(findNamed(s.app.get(), "frame-divider")->isVisible(), wide);
    if (wide) {
        QCOMPARE(s.app->frame()->permanentDrawer()->width(), 292);
        // The drawer's 292 px plus one more pixel for the divider put the navigator at x = 293.
        QCOMPARE(s.navigator()->x(), 293);
    } else {
        QCOMPARE(s.navigator()->x(), 0);
    }

    // Crossing the threshold while running switches the layout.
    s.app->resize(wide ? 900 : 1300, 800);
    // Layout work posted by the resize has to run before visibility is read. The 1099 row has
    // grown to 1300 and the 1100 row has shrunk to 900, so the expectations below are the reverse
    // of those above.
    QApplication::processEvents();
    QCOMPARE(s.shell()->bottomNavigation()->isVisible(), wide);
    QCOMPARE(s.app->frame()->permanentDrawer()->isVisible(), !wide);
}

void MainShellTest::pushedPagesKeepThePermanentDrawer() {
    ShellRig s;
    s.start();
    s.window(1280);
    s.navigator()->push(new normative::NormativeScreen(s.controller()));
    QApplication::processEvents();
    // The root page counts too, so one pushed page gives a depth of 2.
    QCOMPARE(s.navigator()->depth(), 2);
    QWidget* page = s.navigator()->currentPage();
    QVERIFY(page->isVisible());
    QVERIFY(s.app->frame()->permanentDrawer()->isVisible());
    const QPoint pageLeft = page->mapTo(s.app.get(), QPoint(0, 0));
    // Measured from the whole application window: 292 px of drawer and 1 px of divider remain to
    // the left, so a pushed page covers the navigator's area and not the drawer.
    QCOMPARE(pageLeft.x(), 293);
}

void MainShellTest::wideContentIsCentredAtMost1600() {
    ShellRig s;
    s.start();
    s.window(2000);
    QWidget* content = s.shell()->content();
    QCOMPARE(content->width(), 1600);
    // The margin is worked out from the shell's own width, since the drawer takes part of the
    // window. A 2000 px window less 293 px leaves 1707 px, and (1707 - 1600) / 2 gives 53, as
    // integer division drops the half pixel.
    const int shellWidth = s.shell()->width();
    const int left = content->mapTo(s.shell(), QPoint(0, 0)).x();
    QCOMPARE(left, (shellWidth - 1600) / 2);
    QCOMPARE(content->mapTo(s.shell(), QPoint(0, 0)).y(), kit::AppBar::kHeight);
}

void MainShellTest::nonAdministratorHasFourDestinations() {
    ShellRig s;
    s.start();
    s.window(900);
    // Nobody is signed in on this rig, so the four destinations are what a signed-out user gets;
    // the market tab is the one left out.
    const auto destinations = s.shell()->bottomNavigation()->destinations();
    QCOMPARE(destinations.size(), 4);
    QStringList labels;
    for (auto* d : destinations) labels << d->text();
    QCOMPARE(labels, (QStringList{"Лента", "Вопросы", "Вакансии", "Профиль"}));
    // Position 2 in the bar is "Вакансии" in the list above. The click has to reach the
    // controller's index first, and the shell's title and view then follow from it.
    QTest::mouseClick(destinations.at(2), Qt::LeftButton);
    s.controller().flushNotifications();
    QCOMPARE(s.controller().navigationIndex(), MainTab::Jobs);
    QCOMPARE(s.shell()->appBar()->title(), QStringLiteral("Вакансии"));
    QVERIFY(s.shell()->tabView(MainTab::Jobs)->isVisible());
    QVERIFY(qobject_cast<JobsScreen*>(s.shell()->tabView(MainTab::Jobs)));
    QVERIFY(destinations.at(2)->isSelected());
}

void MainShellTest::hiddenMarketIndexShowsTheFeed() {
    ShellRig s;
    s.start();
    s.window(900);
    // Sets an index whose tab is not offered to this user. The shell has to fall back to the feed
    // for its current tab, title and visible view alike.
    s.controller().setNavigationIndex(MainTab::Market);
    QCOMPARE(s.shell()->currentTab(), MainTab::Feed);
    QCOMPARE(s.shell()->appBar()->title(), QStringLiteral("Лента"));
    QVERIFY(s.shell()->tabView(MainTab::Feed)->isVisible());
    // qobject_cast gives null both for a null pointer and for a widget of another type, so this
    // holds whether the market slot has no view or some other widget.
    QVERIFY(!qobject_cast<MarketScreen*>(s.shell()->tabView(MainTab::Market)));
}

void MainShellTest::tabViewsAreMadeOnFirstShowingAndKept() {
    ShellRig s;
    s.start();
    s.window(900);
    QVERIFY(qobject_cast<FeedScreen*>(s.shell()->tabView(MainTab::Feed)));
    // Start-up shows the feed, so that view exists already, while tabs not yet visited must not
    // have built their screens.
    QVERIFY(!qobject_cast<QuestionsScreen*>(s.shell()->tabView(MainTab::Questions)));
    QVERIFY(!qobject_cast<ProfileScreen*>(s.shell()->tabView(MainTab::Profile)));

    s.controller().setNavigationIndex(MainTab::Questions);
    s.controller().flushNotifications();
    // This pointer is kept so that the view found after leaving and returning can be compared by
    // identity and not just by type.
    auto* questions = qobject_cast<QuestionsScreen*>(s.shell()->tabView(MainTab::Questions));
    QVERIFY(questions);
    QVERIFY(questions->isVisible());
    s.controller().setNavigationIndex(MainTab::Feed);
    s.controller().setNavigationIndex(MainTab::Questions);
    QCOMPARE(s.shell()->tabView(MainTab::Questions), questions);
    // Comparing pointers would not notice a second screen left hidden under the shell; counting
    // the children does.
    QCOMPARE(s.shell()->findChildren<QuestionsScreen*>().size(), 1);
}

void MainShellTest::marketTabIsCreatedForAnAdministrator() {
    ShellRig s;
    s.start();
    s.window(900);
    // Remembered to show that adding the market tab at sign-in does not rebuild the views that
    // exist already.
    QWidget* feed = s.shell()->tabView(MainTab::Feed);
    s.rig.signIn(userRecord(7, "admin"));
    // The market view is there as soon as an administrator signs in, before its tab is selected,
    // unlike the screens that wait for their first showing.
    QVERIFY(qobject_cast<MarketScreen*>(s.shell()->tabView(MainTab::Market)));
    QCOMPARE(s.shell()->bottomNavigation()->destinations().size(), 5);
    s.controller().setNavigationIndex(MainTab::Market);
    s.controller().flushNotifications();
    QCOMPARE(s.shell()->appBar()->title(), QStringLiteral("Маркет"));
    QVERIFY(s.shell()->tabView(MainTab::Market)->isVisible());
    QCOMPARE(s.shell()->tabView(MainTab::Feed), feed);  // the other tabs are kept

    // The logout happens while the market tab is the selected one, so the shell must both give up
    // that view and move to a tab that still exists.
    runTask(s.controller().logout());
    s.controller().flushNotifications();
    QApplication::processEvents();
    QVERIFY(!qobject_cast<MarketScreen*>(s.shell()->tabView(MainTab::Market)));
    QCOMPARE(s.shell()->currentTab(), MainTab::Feed);
}

void MainShellTest::badgeCountsUnreadNotifications() {
    ShellRig s;
    // Scripted before sign-in, because signing in is what fetches the unread count.
    s.scriptNotifications(9);
    s.start();
    s.window(900);
    auto* badge = findNamed<kit::Badge>(s.shell(), "shell-notifications-badge");
    // Although the service already holds nine notifications, a signed-out user sees a hidden badge
    // with no text.
    QCOMPARE(badge->text(), QString());
    QVERIFY(!badge->isVisible());
    s.rig.signIn(userRecord(7));
    // No flush is needed in between: by the time signIn() returns, the count has been loaded and
    // the badge has followed it.
    QCOMPARE(s.controller().unreadNotifications(), 9);
    QCOMPARE(badge->text(), QStringLiteral("9"));
    QVERIFY(badge->isVisible());
}

void MainShellTest::signedOutActionsSelectTheProfileTab() {
    ShellRig s;
    s.start();
    s.window(900);
    for (const char* action : {"shell-notifications", "shell-compose"}) {
        // Moving away from the profile first makes both passes prove something; otherwise the
        // second action would find the index that the first one left behind.
        s.controller().setNavigationIndex(MainTab::Questions);
        QTest::mouseClick(findNamed<QAbstractButton>(s.shell(), action), Qt::LeftButton);
        QCOMPARE(s.controller().navigationIndex(), MainTab::Profile);
        s.controller().flushNotifications();
        // Still depth 1: without a signed-in user these actions change the tab and push no page.
        QCOMPARE(s.navigator()->depth(), 1);
    }
    QCOMPARE(s.shell()->appBar()->title(), QStringLiteral("Профиль"));
    // Support differs from the two actions above: it opens its page for a signed-out user as well.
    QTest::mouseClick(findNamed<QAbstractButton>(s.shell(), "shell-support"), Qt::LeftButton);
    QCOMPARE(s.navigator()->depth(), 2);
    QVERIFY(qobject_cast<support::SupportScreen*>(s.navigator()->currentPage()));
}

void MainShellTest::signedInActionsPushTheirPages() {
    ShellRig s;
    s.start();
    s.rig.signIn(userRecord(7));
    s.window(900);
    QTest::mouseClick(findNamed<QAbstractButton>(s.shell(), "shell-notifications"), Qt::LeftButton);
    QVERIFY(qobject_cast<notifications::NotificationsScreen*>(s.navigator()->currentPage()));
    // The shell is the page below and is hidden while another page is on top, so it has to come
    // back before its next button is clicked.
    s.navigator()->pop();
    QTest::mouseClick(findNamed<QAbstractButton>(s.shell(), "shell-compose"), Qt::LeftButton);
    QVERIFY(qobject_cast<ComposeScreen*>(s.navigator()->currentPage()));
    QVERIFY(Navigator::isDialogPage(s.navigator()->currentPage()));
    // For a signed-in user the actions leave the selected tab alone, where for a signed-out one
    // they switch to the profile.
    QCOMPARE(s.controller().navigationIndex(), MainTab::Feed);
}

void MainShellTest::offlineMarkFollowsTheController() {
    ShellRig s;
    s.start();
    s.window(900);
    QWidget* mark = findNamed(s.shell(), "shell-offline");
    QVERIFY(!mark->isVisible());
    // The first feed page now fails with 503, and the load below is what turns the controller
    // offline. The mark has to be checked as hidden before this point.
    s.rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(Json::object(), 503));
    runTask(s.controller().loadFeed(true));
    s.controller().flushNotifications();
    QVERIFY(s.controller().offline());
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->toolTip(), QStringLiteral("Офлайн-режим"));
}

void MainShellTest::splashUntilInitializedOrFeedHoldsEntries() {
    ShellRig s;
    // The window is shown without start(), so the controller is not initialized and the splash is
    // expected.
    s.window(900);
    AppRoot* root = s.app->root();
    QVERIFY(!root->isShowingShell());
    QVERIFY(root->splash()->isVisible());

    // The first feed page alone is enough.
    runTask(s.controller().loadFeed(true));
    s.controller().flushNotifications();
    QVERIFY(root->isShowingShell());
    // Kept to show at the end that the splash covers the shell for a while and does not replace it
    // with a new one.
    MainShell* shell = root->shell();

    // An empty feed before start-up has ended brings the splash back; the shell is kept.
    s.rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(listOf({})));
    runTask(s.controller().loadFeed(true));
    s.controller().flushNotifications();
    QVERIFY(s.controller().feed().empty());
    QVERIFY(!root->isShowingShell());
    QVERIFY(root->splash()->isVisible());

    // Initialized with an empty feed: the shell, the same one.
    s.start();
    s.controller().flushNotifications();
    QVERIFY(root->isShowingShell());
    QCOMPARE(root->shell(), shell);
}

void MainShellTest::swipeFromTheLeftEdgeOpensTheDrawer_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("startX");
    QTest::addColumn<int>("dragX");
    QTest::addColumn<bool>("opens");
    // dragX is a distance and not an end point: this drag runs from x = 5 to x = 65. With the next
    // row it places the required length above 30 px and at most 60 px.
    QTest::newRow("narrow, from the edge") << 900 << 5 << 60 << true;
    QTest::newRow("narrow, too short") << 900 << 5 << 30 << false;
    // A 200 px drag is long enough by far, so this row fails to open the drawer because of where
    // it starts.
    QTest::newRow("narrow, away from the edge") << 900 << 120 << 200 << false;
    // The same drag as in the first row; at this width the permanent drawer is showing and the
    // modal one must stay shut.
    QTest::newRow("wide window") << 1280 << 5 << 60 << false;
}

void MainShellTest::swipeFromTheLeftEdgeOpensTheDrawer() {
    QFETCH(int, width);
    QFETCH(int, startX);
    QFETCH(int, dragX);
    QFETCH(bool, opens);
    ShellRig s;
    s.start();
    s.window(width);
    // With no slide animation the drawer's state is settled when it is read at the end.
    s.shell()->modalDrawer()->setSlideDuration(0);
    QWidget* shell = s.shell();
    const QPoint from(startX, shell->height() / 2);
    // A real press goes to the deepest child under the pointer, so the events are sent there and
    // the shell has to notice the drag across its children. childAt() gives null over bare shell,
    // which then takes the events itself.
    QWidget* target = shell->childAt(from) ? shell->childAt(from) : shell;
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(shell, from));
    // The move is built by hand because QTest::mouseMove takes no button argument, and a drag
    // needs the left button among the held buttons. A move itself has no causing button, hence
    // NoButton. The 4 px downwards make the drag slightly slanted.
    QMouseEvent move(QEvent::MouseMove, QPointF(target->mapFrom(shell, from + QPoint(dragX, 4))),
                     QPointF(shell->mapToGlobal(from + QPoint(dragX, 4))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(shell, from + QPoint(dragX, 4)));
    QCOMPARE(s.shell()->modalDrawer()->isOpen(), opens);
}

void MainShellTest::screenshots_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("dark");
    QTest::newRow("1280x800-light") << 1280 << 800 << false;
    QTest::newRow("1280x800-dark") << 1280 << 800 << true;
    QTest::newRow("900x700-light") << 900 << 700 << false;
    QTest::newRow("900x700-dark") << 900 << 700 << true;
}

void MainShellTest::screenshots() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, dark);
    // Applied before the rig is built, so the widgets are created under the theme they are
    // pictured in.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    ShellRig s;
    s.scriptNotifications(3);
    s.scriptConversations(3);
    s.start();
    s.rig.signIn(Json{{"id", 7}, {"role", "admin"}, {"display_name", "Иван Петров"}, {"city", "Казань"}});
    // Failing the feed after start-up switches the controller offline, which puts the offline mark
    // into the pictures.
    s.rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(Json::object(), 503));
    runTask(s.controller().loadFeed(true));
    s.controller().flushNotifications();
    s.window(width, height);
    saveScreenshot(s.app.get(), QStringLiteral("shell-%1x%2-%3").arg(width).arg(height).arg(dark ? "dark" : "light"));
    // Wide rows show the drawer in their first picture already. Narrow rows open the modal one for
    // a second picture, so the four rows save six images in all.
    if (width < 1100) {
        s.shell()->modalDrawer()->setSlideDuration(0);
        s.shell()->modalDrawer()->open();
        QApplication::processEvents();
        saveScreenshot(s.app.get(), QStringLiteral("shell-drawer-%1x%2-%3").arg(width).arg(height).arg(dark ? "dark" : "light"));
    }
    // The theme belongs to the application object and would otherwise carry over into whatever
    // runs next.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(MainShellTest)
#include "main_shell_test.moc"

/*
 * Drives a search screen end to end with Qt Test: a real widget tree in a navigator, a scripted
 * service behind it, and simulated typing, keys and clicks in front. Most tests build a fresh rig,
 * script a reply for the search path, run a query and then read back the shown sections, tiles,
 * placeholder or opened routes. The reply has to be scripted before the query goes out, and
 * sign-in decides which hits appear. Data-driven tests take their rows from the function of the
 * same name ending in _data.
 */
#include "screens/search/search_screen.h"

#include "core/app_controller_fixture.h"
#include "screens/search/search_hits.h"
#include "support/recording_routes.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace torvan;
using namespace torvan::test;
using torvan::nav::Route;
using torvan::search::HitTile;
using torvan::search::SearchScreen;
using torvan::search::SectionTitle;

// QTest::addColumn and QFETCH carry these types through QVariant, so both must be known to the
// meta-type system. The macro has to stand outside any namespace and before the first use.
// Declaring Route also covers the QList<Route> column.
Q_DECLARE_METATYPE(torvan::Json)
Q_DECLARE_METATYPE(torvan::nav::Route)

namespace {

// Shared by the rig's answer() and by the test that scripts its own handler, so both hook the same
// endpoint.
const QString kSearchPath = QStringLiteral("/api/search");

// Used in the full answer and in the route test, which expects the opened route to carry this same
// object.
Json publicationHit() {
    return Json{{"id", 31},
                {"type", "question"},
                {"title", "Поры в корне шва на трубе 159×6"},
                {"body", "Варю РД корень электродом УОНИ, на РК поры."},
                {"published_at", "2026-12-15T08:00:00Z"},
                {"author", {{"display_name", "Игорь"}}}};
}

// One answer that fills every section; `perSection` hits in each.
Json fullAnswer(int perSection = 1) {
    Json answer = Json::object();
    // Starts from the screen's own key list, so a section that the loop below doesn't fill would
    // still go out as an empty list.
    for (const QString& key : SearchScreen::sectionKeys()) answer[key.toStdString()] = Json::array();
    for (int i = 0; i < perSection; ++i) {
        Json publication = publicationHit();
        // Keeps ids distinct within one answer: with two hits per section, publications get 31 and
        // 32 and people get 5 and 6. Most other sections simply repeat the same hit.
        publication["id"] = 31 + i;
        answer["publications"].push_back(publication);
        answer["people"].push_back(Json{{"id", 5 + i},
                                        {"display_name", "Анна Кравец"},
                                        {"headline", "Инженер-технолог НАКС"},
                                        {"city", "Казань"},
                                        {"is_verified", true},
                                        {"bio", "Двадцать лет в сварке трубопроводов."}});
        answer["companies"].push_back(Json{{"name", "ТехноШов"},
                                           {"city", "Самара"},
                                           {"review_rating", 4.8},
                                           {"review_count", 12},
                                           {"publication_count", 7},
                                           {"verified", true},
                                           {"description", "Монтаж и ремонт металлоконструкций."}});
        answer["resources"].push_back(Json{{"id", 4}, {"title", "Сварка ТВЧ"}, {"summary", "Основы процесса."}});
        answer["products"].push_back(
            Json{{"name", "Инвертор Сварог 200"}, {"brand", "Сварог"}, {"retail_price", 24900}});
        answer["manufacturers"].push_back(
            Json{{"name", "ESAB"}, {"country_name", "Швеция"}, {"short_description", "Оборудование и материалы"}});
        answer["service_centers"].push_back(
            Json{{"id", 7}, {"name", "Сервис-Сварка"}, {"city", "Уфа"}, {"address", "ул. Ленина, 3"}});
        answer["tests"].push_back(
            Json{{"title", "НАКС, I уровень"}, {"category", {{"name", "Аттестация"}}}, {"question_count", 40}});
        answer["discussions"].push_back(Json{{"publication_title", "Газ для нержавейки"}, {"body", "Аргон с 2 % CO2."}});
        answer["sections"].push_back(
            Json{{"title", "Производители"}, {"description", "Каталог производителей"}, {"view", "manufacturers"}});
    }
    return answer;
}

// One test's whole world: controller, window, route recorder and screen. The constructor puts the
// screen up ready for typing, and the helpers either change what the service replies or read what
// the screen shows.
struct SearchRig {
    SearchRig() {
        // The screen is handed the controller by reference, so the rig member that holds the
        // controller has to outlive it; see the member order below.
        screen = new SearchScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.resize(520, 900);
        navigator.show();
        // Active, so that focus checks mean something.
        navigator.activateWindow();
        // Only recorded here, because a check macro in a constructor could not end the test. The
        // test that depends on activation verifies it itself.
        active = QTest::qWaitForWindowActive(&navigator);
    }
    // Scripts the reply to later searches. Calling it again mid-test switches the outcome, for
    // example from results to a 503 and back. A delay keeps the request pending long enough to
    // observe the loading state.
    void answer(const Json& body, int status = 200, int delayMs = 0) {
        rig.script.answer("GET", kSearchPath, jsonAnswer(body, status, delayMs));
    }
    void signIn(const char* role) { rig.signIn(userRecord(7, role)); }
    // Types `text` into the empty field and presses Enter; waits for the end.
    void query(const QString& text) {
        QLineEdit* editor = screen->queryField()->lineEdit();
        // Tests call this several times on one rig, so the previous text must go first or the new
        // query would be appended to it.
        editor->clear();
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Loading begins during the key press itself, so this wait can't pass before the search
        // has started. A query too short to be sent is not loading at all and passes at once.
        QTRY_VERIFY(!screen->loading());
    }
    QList<HitTile*> tiles(const QString& key) const {
        // A section without hits may have no widget, in which case the list is empty. Callers that
        // use first() must therefore script at least one hit for the key.
        QWidget* section = screen->section(key);
        return section ? section->findChildren<HitTile*>() : QList<HitTile*>();
    }
    // Section titles and counts as shown, in order.
    QStringList shownSections() const {
        QStringList shown;
        for (const QString& key : SearchScreen::sectionKeys()) {
            QWidget* section = screen->section(key);
            // isHidden() looks at the section's own flag and not at its ancestors, so a section
            // further down the page or under a hidden parent still counts as shown.
            if (!section || section->isHidden()) continue;
            auto* title = section->findChild<SectionTitle*>();
            // Joins title and count into one string, such as "Люди 1", so a single list comparison
            // checks names, numbers and order together. It relies on each shown section having a
            // title widget.
            shown << title->title() + u' ' + title->count();
        }
        return shown;
    }

    // Members are destroyed in reverse order: the route recorder goes before the navigator it
    // refers to, and the navigator before the rig that owns the controller. Reordering them would
    // leave references to destroyed objects.
    ControllerRig rig;
    Navigator navigator;
    RecordingRoutes routes{navigator};
    SearchScreen* screen;
    bool active = false;
};

// Returns an empty string when there is no placeholder or when it isn't on screen. isVisible()
// also depends on the ancestors, so the navigator has to be shown for this to report a title.
QString placeholderTitle(const SearchScreen& screen) {
    common::EmptyState* shown = screen.placeholder();
    return shown && shown->isVisible() ? shown->title() : QString();
}

}  // namespace

// Qt Test runs each private slot as a test, after initTestCase and once per row where a _data slot
// exists. Tests share no rig; what they do share is process-wide, namely the application theme and
// the sheet animation duration.
class SearchScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // Set once for the whole run, so opening and dismissing sheets doesn't add animation time
        // to the waits.
        kit::BottomSheet::setAnimationDuration(0);
    }
    void opensWithTheWelcomeAndAFocusedField();
    void shortQuerySendsNothing_data();
    void shortQuerySendsNothing();
    void queryGoesOutTrimmedWithTheLimit();
    void loadingShowsTheRingAndDisablesTheArrow();
    void nothingFound_data();
    void nothingFound();
    void productsAndTheMarketEntryAreForAdministrators();
    void sectionsInOrderWithTheirCounts();
    void hitTexts_data();
    void hitTexts();
    void eachHitOpensItsRoute_data();
    void eachHitOpensItsRoute();
    void personAndCompanySheets();
    void failedSearchShowsItsMessageAndDropsTheResults();
    void onlyTheNewestQueryIsShown_data();
    void onlyTheNewestQueryIsShown();
    void screenshots_data();
    void screenshots();
};

void SearchScreenTest::opensWithTheWelcomeAndAFocusedField() {
    SearchRig s;
    QCOMPARE(s.screen->appBar() != nullptr, true);
    QCOMPARE(placeholderTitle(*s.screen), QStringLiteral("Единый поиск Torvan"));
    QCOMPARE(s.screen->placeholder()->message(),
             std::optional<QString>(QStringLiteral("Введите название, город, специализацию или код материала.")));
    // Without an active window no widget can hold keyboard focus, so this is checked first to keep
    // an activation problem apart from a focus problem.
    QVERIFY(s.active);
    // Retried because focus may arrive through the event loop after the window becomes active.
    QTRY_COMPARE(QApplication::focusWidget(), s.screen->queryField()->lineEdit());
    QCOMPARE(s.screen->submitButton()->toolTip(), QStringLiteral("Найти"));
}

void SearchScreenTest::shortQuerySendsNothing_data() {
    QTest::addColumn<QString>("query");
    // The length is counted after trimming: " a " has three characters but leaves one, below the
    // minimum of two.
    QTest::newRow("one letter in blanks") << QStringLiteral(" a ");
    QTest::newRow("one Cyrillic letter") << QStringLiteral("ш");
    QTest::newRow("blanks only") << QStringLiteral("   ");
}

void SearchScreenTest::shortQuerySendsNothing() {
    QFETCH(QString, query);
    SearchRig s;
    // A full answer is ready even though no request is expected, so a query that did go out would
    // show results in place of the error.
    s.answer(fullAnswer());
    // Waiting for focus first gives the final check its meaning: a field that never had focus
    // would pass it too.
    QTRY_VERIFY(s.screen->queryField()->lineEdit()->hasFocus());
    s.query(query);
    QCOMPARE(placeholderTitle(*s.screen), QStringLiteral("Поиск не выполнен"));
    QCOMPARE(s.screen->placeholder()->message(),
             std::optional<QString>(QStringLiteral("Введите минимум два символа для поиска.")));
    QVERIFY(s.rig.service.requests().isEmpty());
    // The field lost its focus to the search.
    QVERIFY(!s.screen->queryField()->lineEdit()->hasFocus());
}

void SearchScreenTest::queryGoesOutTrimmedWithTheLimit() {
    SearchRig s;
    s.answer(fullAnswer());
    // Blanks at both ends are dropped while the inner one stays. In the target it becomes "+", the
    // percent sign becomes "%25" and the Cyrillic letters are percent-encoded as UTF-8.
    typeText(s.screen->queryField()->lineEdit(), QStringLiteral("  аргон 2%  "));
    QTest::mouseClick(s.screen->submitButton(), Qt::LeftButton);
    QTRY_VERIFY(!s.screen->loading());
    QCOMPARE(s.rig.requestTargets(),
             QStringList({QStringLiteral("/api/search?q=%D0%B0%D1%80%D0%B3%D0%BE%D0%BD+2%25&limit=12")}));
    // "ab" is enough; Enter sends it too.
    s.rig.service.clearRequests();
    // Exactly two characters, the shortest query that is sent. The log was emptied just before, so
    // the comparison below sees this request alone.
    s.query(QStringLiteral("ab"));
    QCOMPARE(s.rig.requestTargets(), QStringList({QStringLiteral("/api/search?q=ab&limit=12")}));
    QVERIFY(s.screen->section(QStringLiteral("people")));
}

void SearchScreenTest::loadingShowsTheRingAndDisablesTheArrow() {
    SearchRig s;
    // The 300 ms delay holds the reply back long enough for the checks between the key press and
    // the wait.
    s.answer(fullAnswer(), 200, 300);
    typeText(s.screen->queryField()->lineEdit(), QStringLiteral("шов"));
    QTest::keyClick(s.screen->queryField()->lineEdit(), Qt::Key_Return);
    // Checked without retrying: the loading state must be set within the key press, which is also
    // what lets the rig's query() wait correctly.
    QVERIFY(s.screen->loading());
    QCOMPARE(s.screen->states()->state(), kit::LoadStateView::State::Loading);
    QVERIFY(s.screen->states()->view(kit::LoadStateView::State::Loading)->isVisible());
    QVERIFY(!s.screen->submitButton()->isEnabled());
    QTRY_VERIFY(!s.screen->loading());
    // The button has to come back once the reply is in, or a second search could not be started
    // with the mouse.
    QVERIFY(s.screen->submitButton()->isEnabled());
    QCOMPARE(s.screen->states()->state(), kit::LoadStateView::State::Content);
}

void SearchScreenTest::nothingFound_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("role");
    Json empty = Json::object();
    // Every section key is present but holds nothing, in contrast to the next row, where the keys
    // are missing altogether.
    for (const QString& key : SearchScreen::sectionKeys()) empty[key.toStdString()] = Json::array();
    QTest::newRow("all lists empty") << empty << "user";
    QTest::newRow("no lists") << Json::object() << "user";
    // Wrong shapes count as no hits: a string and an object where a list belongs, and a list whose
    // entries are a number, a string and null.
    QTest::newRow("not lists, not objects")
        << Json{{"people", "Анна"}, {"companies", Json{{"name", "ТехноШов"}}}, {"tests", Json::array({1, "x", nullptr})}}
        << "user";
    // There is a hit, but products are shown to administrators, so an ordinary user gets the empty
    // state.
    QTest::newRow("products only") << Json{{"products", Json::array({Json{{"name", "Инвертор"}}})}} << "user";
    // A moderator doesn't count as an administrator here: the market entry is left out, and with
    // it the only hit.
    QTest::newRow("market entry only")
        << Json{{"sections", Json::array({Json{{"title", "Маркет"}, {"view", "market"}}})}} << "moderator";
}

void SearchScreenTest::nothingFound() {
    QFETCH(Json, answer);
    QFETCH(QString, role);
    SearchRig s;
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the whole call.
    s.signIn(role.toLatin1().constData());
    s.answer(answer);
    s.query(QStringLiteral("инвертор"));
    QCOMPARE(placeholderTitle(*s.screen), QStringLiteral("Ничего не найдено"));
    // The empty state has a title alone, unlike a failed or too short query, whose placeholder
    // also carries a message.
    QVERIFY(!s.screen->placeholder()->message());
    QCOMPARE(s.screen->total(), 0);
}

void SearchScreenTest::productsAndTheMarketEntryAreForAdministrators() {
    // Two products and two platform sections, one of them the market. Without the administrator
    // role only the tests entry is left, so the count is 1; with it the total is 2 + 2 = 4.
    const Json answer{{"products", Json::array({Json{{"name", "Инвертор"}, {"retail_price", 100}},
                                                Json{{"name", "Маска"}, {"retail_price", 50}}})},
                      {"sections", Json::array({Json{{"title", "Маркет"}, {"view", "market"}},
                                                Json{{"title", "Тесты"}, {"view", "tests"}}})}};
    SearchRig s;
    s.answer(answer);
    s.query(QStringLiteral("маска"));
    QCOMPARE(s.shownSections(), QStringList({QStringLiteral("Разделы платформы 1")}));
    QCOMPARE(s.tiles(QStringLiteral("sections")).first()->title(), QStringLiteral("Тесты"));

    // Signing in as an administrator shows them from the same answer.
    s.signIn("admin");
    // The test runs no second query, so the screen must still hold the hits it filtered out and
    // rebuild from them when the role changes. The retry leaves time for that.
    QTRY_COMPARE(s.shownSections(),
                 QStringList({QStringLiteral("Товары 2"), QStringLiteral("Разделы платформы 2")}));
    QCOMPARE(s.screen->total(), 4);
}

void SearchScreenTest::sectionsInOrderWithTheirCounts() {
    SearchRig s;
    s.signIn("admin");
    Json answer = fullAnswer();
    // The same company three times: identical hits are not merged, so the count shown is 3.
    answer["companies"] = Json::array({answer["companies"][0], answer["companies"][0], answer["companies"][0]});
    // An emptied list must drop its section completely, which is why discussions are missing from
    // the expected titles below.
    answer["discussions"] = Json::array();
    s.answer(answer);
    s.query(QStringLiteral("сварка"));
    // Nine of the ten filled sections remain. Products are among them because the test signed in
    // as an administrator.
    QCOMPARE(s.shownSections(),
             QStringList({"Публикации 1", "Люди 1", "Компании 3", "База знаний 1", "Товары 1", "Производители 1",
                          "Сервисы 1", "Профессиональные тесты 1", "Разделы платформы 1"}));
    QCOMPARE(s.screen->section(QStringLiteral("publications"))->findChildren<PublicationCard*>().size(), 1);
    QVERIFY(s.screen->section(QStringLiteral("publications"))->findChild<PublicationCard*>()->compact());
    // Sections follow each other top to bottom.
    int lastY = -1;
    for (const QString& key : SearchScreen::sectionKeys()) {
        QWidget* section = s.screen->section(key);
        if (!section) continue;
        // Strictly greater, so two sections at the same height fail too. The start value of -1
        // lets the first section sit at y = 0, and the key is printed to show which one broke the
        // order.
        QVERIFY2(section->y() > lastY, qPrintable(key));
        lastY = section->y();
    }
}

void SearchScreenTest::hitTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Json>("hit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("arrow");
    // The price rows fix the number format: 12 and 1500.0 are whole and lose their decimals, while
    // 99.5 is padded to "99.50".
    QTest::newRow("whole price") << "products" << Json{{"name", "Маска"}, {"brand", "Сварог"}, {"retail_price", 12}}
                                 << "Маска" << "Сварог · 12 ₽" << true;
    QTest::newRow("whole price as 1500.0")
        << "products" << Json{{"name", "Маска"}, {"brand", "Сварог"}, {"retail_price", 1500.0}} << "Маска"
        << "Сварог · 1500 ₽" << true;
    QTest::newRow("fraction price") << "products" << Json{{"name", "Маска"}, {"brand", "Сварог"}, {"retail_price", 99.5}}
                                    << "Маска" << "Сварог · 99.50 ₽" << true;
    // A price that isn't a number gives the fixed "on request" text; the next row shows that a
    // missing price does the same.
    QTest::newRow("price on request")
        << "products" << Json{{"name", "Маска"}, {"brand", "Сварог"}, {"retail_price", "по запросу"}} << "Маска"
        << "Сварог · Цена по запросу" << true;
    // With no brand, the name inside the category object takes its place.
    QTest::newRow("no brand: category")
        << "products" << Json{{"name", "Маска"}, {"category", {{"name", "Защита"}}}} << "Маска"
        << "Защита · Цена по запросу" << true;
    // A missing headline falls back to the city, but an empty one, as in the next row, is kept and
    // leaves the line blank.
    QTest::newRow("person without headline") << "people" << Json{{"display_name", "Анна"}, {"city", "Казань"}}
                                             << "Анна" << "Казань" << true;
    QTest::newRow("person with an empty headline")
        << "people" << Json{{"display_name", "Анна"}, {"headline", ""}, {"city", "Казань"}} << "Анна" << "" << true;
    // Missing parts leave their place empty and the separator stays, hence the leading " · ". A
    // missing rating reads as 0.
    QTest::newRow("company without city or rating") << "companies" << Json{{"name", "ТехноШов"}} << "ТехноШов"
                                                    << " · ★ 0" << true;
    // Unlike a price, the rating keeps its decimals as sent: 4.0 stays "4.0" and is not shortened
    // to "4".
    QTest::newRow("company rating as sent") << "companies" << Json{{"name", "Ш"}, {"city", "Уфа"}, {"review_rating", 4.0}}
                                            << "Ш" << "Уфа · ★ 4.0" << true;
    // The category is a plain string here, not an object with a name, so it is left out of the
    // line. A missing question count becomes 0.
    QTest::newRow("test") << "tests" << Json{{"title", "НАКС"}, {"category", "Аттестация"}} << "НАКС"
                          << " · 0 вопросов" << true;
    QTest::newRow("manufacturer") << "manufacturers" << Json{{"name", "ESAB"}, {"country_name", "Швеция"}} << "ESAB"
                                  << "Швеция · " << true;
    QTest::newRow("service centre") << "service_centers" << Json{{"name", "С"}, {"address", "ул. Мира, 1"}} << "С"
                                    << " · ул. Мира, 1" << true;
    QTest::newRow("resource") << "resources" << Json{{"id", 2}, {"title", "ТВЧ"}} << "ТВЧ" << "" << true;
    // Discussions lead nowhere, so their tile has no arrow; the route test expects an empty route
    // list for them.
    QTest::newRow("discussion") << "discussions" << Json{{"publication_title", "Газ"}, {"body", "Аргон"}} << "Газ"
                                << "Аргон" << false;
    // The arrow of a platform section depends on its view: "companies" has no page to open.
    QTest::newRow("section that opens nothing")
        << "sections" << Json{{"title", "Компании"}, {"description", "Каталог"}, {"view", "companies"}} << "Компании"
        << "Каталог" << false;
}

void SearchScreenTest::hitTexts() {
    QFETCH(QString, key);
    QFETCH(Json, hit);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(bool, arrow);
    SearchRig s;
    // Administrator for all rows, since the product rows would otherwise show no tile.
    s.signIn("admin");
    s.answer(Json{{key.toStdString(), Json::array({hit})}});
    s.query(QStringLiteral("запрос"));
    const QList<HitTile*> tiles = s.tiles(key);
    // Guards the first() calls below, which need a non-empty list.
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles.first()->title(), title);
    QCOMPARE(tiles.first()->subtitle(), line);
    QCOMPARE(tiles.first()->hasArrow(), arrow);
}

void SearchScreenTest::eachHitOpensItsRoute_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Json>("hit");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QList<Route>>("routes");
    const Json publication = publicationHit();
    // The fractional id checks the conversion: 4.9 is cut to 4, not rounded to 5, while the route
    // still carries the resource object unchanged.
    const Json resource{{"id", 4.9}, {"title", "Сварка ТВЧ"}, {"summary", "Основы."}};
    const auto to = [](Route::Kind kind) { return QList<Route>{Route::to(kind)}; };
    QTest::newRow("publication") << "publications" << publication << "user"
                                 << QList<Route>{Route::publication(publication)};
    QTest::newRow("resource") << "resources" << resource << "user"
                              << QList<Route>{Route::knowledgeResource(4, resource)};
    QTest::newRow("product") << "products" << Json{{"name", "Маска"}} << "admin" << to(Route::Kind::Market);
    QTest::newRow("manufacturer") << "manufacturers" << Json{{"name", "ESAB"}} << "user"
                                  << to(Route::Kind::Manufacturers);
    // The id travels with the route so that the page can pick that centre; without an id, as in
    // the next row, the plain list is opened.
    QTest::newRow("service centre 7") << "service_centers" << Json{{"id", 7}, {"name", "С"}} << "user"
                                      << QList<Route>{Route::serviceCenters(7)};
    QTest::newRow("service centre without id") << "service_centers" << Json{{"name", "С"}} << "user"
                                               << QList<Route>{Route::serviceCenters()};
    QTest::newRow("test") << "tests" << Json{{"title", "НАКС"}} << "user" << to(Route::Kind::ProfessionalTests);
    // An empty list means that the click must open nothing.
    QTest::newRow("discussion") << "discussions" << Json{{"publication_title", "Газ"}} << "user" << QList<Route>{};
    QTest::newRow("section market") << "sections" << Json{{"title", "Маркет"}, {"view", "market"}} << "admin"
                                    << to(Route::Kind::Market);
    QTest::newRow("section manufacturers") << "sections" << Json{{"title", "П"}, {"view", "manufacturers"}} << "user"
                                           << to(Route::Kind::Manufacturers);
    QTest::newRow("section service centres") << "sections" << Json{{"title", "С"}, {"view", "service-centers"}}
                                             << "user" << QList<Route>{Route::serviceCenters()};
    QTest::newRow("section tests") << "sections" << Json{{"title", "Т"}, {"view", "tests"}} << "user"
                                   << to(Route::Kind::ProfessionalTests);
    QTest::newRow("section companies") << "sections" << Json{{"title", "К"}, {"view", "companies"}} << "user"
                                       << QList<Route>{};
}

void SearchScreenTest::eachHitOpensItsRoute() {
    QFETCH(QString, key);
    QFETCH(Json, hit);
    QFETCH(QString, role);
    QFETCH(QList<Route>, routes);
    SearchRig s;
    s.signIn(role.toLatin1().constData());
    s.answer(Json{{key.toStdString(), Json::array({hit})}});
    s.query(QStringLiteral("запрос"));
    QWidget* section = s.screen->section(key);
    QVERIFY(section);
    // Publications are drawn as cards and the other hits as tiles. The cast gives both branches of
    // the conditional a common type, since neither pointer converts to the other.
    QWidget* card = key == QStringLiteral("publications") ? static_cast<QWidget*>(section->findChild<PublicationCard*>())
                                                          : section->findChild<HitTile*>();
    QVERIFY(card);
    // The position is relative to the card: for a width of 300 it is (150, 12), near the top edge
    // instead of the default centre.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
    // Compares the complete record, so a click that opened a second route would fail as well.
    QCOMPARE(s.routes.routes(), routes);
    // Nothing was pushed for these rows, so there is no page to go back from.
    if (routes.isEmpty()) return;
    // Back from the opened page: the same query and results.
    QCOMPARE(s.navigator.depth(), 2);
    s.navigator.pop();
    QTRY_COMPARE(s.navigator.depth(), 1);
    QCOMPARE(s.screen->queryField()->text(), QStringLiteral("запрос"));
    QVERIFY(s.screen->section(key) && s.screen->section(key)->isVisible());
}

void SearchScreenTest::personAndCompanySheets() {
    SearchRig s;
    Json answer = fullAnswer();
    // A lower-case name without a headline and with an empty bio: the avatar letter is still a
    // capital, the headline falls back to the city, and the bio gets no widget.
    answer["people"][0] = Json{{"display_name", "анна"}, {"city", "Казань"}, {"is_verified", true}, {"bio", ""}};
    // No city and no publication count. The tile leaves the city blank, but the sheet puts
    // "Россия" there and shows 0 publications.
    answer["companies"][0] = Json{{"name", "ТехноШов"}, {"review_rating", 4.5}, {"review_count", 3}};
    s.answer(answer);
    s.query(QStringLiteral("анна"));

    HitTile* person = s.tiles(QStringLiteral("people")).first();
    QCOMPARE(person->avatar()->letter(), QStringLiteral("А"));
    QVERIFY(person->showsVerifiedMark());
    // The name is drawn whole in front of the mark.
    QCOMPARE(person->shownTitle(), QStringLiteral("анна"));
    QTest::mouseClick(person, Qt::LeftButton);
    QTRY_COMPARE(kit::BottomSheet::openSheets(s.screen).size(), 1);
    kit::BottomSheet* sheet = kit::BottomSheet::openSheets(s.screen).first();
    QWidget* content = sheet->content();
    QCOMPARE(findNamed<QLabel>(content, "search-sheet-name")->text(), QStringLiteral("анна"));
    QCOMPARE(findNamed<QLabel>(content, "search-sheet-headline")->text(), QStringLiteral("Казань"));
    QCOMPARE(findNamed<common::LetterAvatar>(content, "search-sheet-avatar")->letter(), QStringLiteral("А"));
    QVERIFY(findNamed<QWidget>(content, "search-sheet-verified"));
    QVERIFY(!findNamed<QWidget>(content, "search-sheet-bio"));  // an empty bio shows nothing
    QCOMPARE(findNamed<QLabel>(content, "search-sheet-city")->text(), QStringLiteral("Казань"));
    sheet->dismiss();
    // The first sheet has to be gone before the company is clicked, or the next count and first()
    // could pick up the old one.
    QTRY_VERIFY(kit::BottomSheet::openSheets(s.screen).isEmpty());

    HitTile* company = s.tiles(QStringLiteral("companies")).first();
    QCOMPARE(company->subtitle(), QStringLiteral(" · ★ 4.5"));
    QTest::mouseClick(company, Qt::LeftButton);
    QTRY_COMPARE(kit::BottomSheet::openSheets(s.screen).size(), 1);
    content = kit::BottomSheet::openSheets(s.screen).first()->content();
    QStringList metrics;
    // Each metric becomes "icon=text", and the children come in their parent's order, so the list
    // below also fixes the sequence. The rating carries its review count in brackets: "4.5 (3)".
    for (auto* metric : content->findChildren<search::Metric*>()) metrics << metric->iconName() + u'=' + metric->text();
    QCOMPARE(metrics, QStringList({"location_on=Россия", "star=4.5 (3)", "article=0"}));
    QVERIFY(!findNamed<QWidget>(content, "search-sheet-verified"));
    // Both details opened as sheets over the screen, so the navigator must not have seen a route.
    QVERIFY(s.routes.routes().isEmpty());
}

void SearchScreenTest::failedSearchShowsItsMessageAndDropsTheResults() {
    SearchRig s;
    s.answer(fullAnswer());
    s.query(QStringLiteral("шов"));
    // Makes sure there are results to lose; otherwise the zero total after the failure would prove
    // nothing.
    QVERIFY(s.screen->total() > 0);
    s.answer(Json{{"message", "Поиск временно недоступен"}}, 503);
    s.query(QStringLiteral("шов"));
    QCOMPARE(placeholderTitle(*s.screen), QStringLiteral("Поиск не выполнен"));
    // The text comes from the "message" field of the failed reply and not from a fixed string in
    // the screen.
    QCOMPARE(s.screen->placeholder()->message(), std::optional<QString>(QStringLiteral("Поиск временно недоступен")));
    QCOMPARE(s.screen->total(), 0);
    // The next success clears the error.
    s.answer(fullAnswer());
    s.query(QStringLiteral("шов"));
    QVERIFY(!s.screen->error());
    QCOMPARE(s.screen->states()->state(), kit::LoadStateView::State::Content);
}

void SearchScreenTest::onlyTheNewestQueryIsShown_data() {
    QTest::addColumn<int>("lateStatus");  // how the first, overtaken query is answered
    // With 200 the old results could replace the new ones, and with 503 the old error could; each
    // row guards one of these paths.
    QTest::newRow("late results") << 200;
    QTest::newRow("late failure") << 503;
}

// The first query is answered a second late, the second at once: the late
// answer changes nothing.
void SearchScreenTest::onlyTheNewestQueryIsShown() {
    QFETCH(int, lateStatus);
    SearchRig s;
    const auto person = [](qint64 id, const char* name) {
        return Json{{"people", Json::array({Json{{"id", id}, {"display_name", name}}})}};
    };
    // The handler runs later, when requests arrive, so it captures the status and the helper by
    // value.
    s.rig.script.answer("GET", kSearchPath, [lateStatus, person](const RecordedRequest& request) {
        // The trailing "&" makes this match the query "ab" exactly, and not a longer one that
        // begins with it. Everything else gets the new answer at once.
        if (!request.query().startsWith(QStringLiteral("q=ab&"))) return jsonAnswer(person(6, "Новый ответ"));
        return lateStatus == 200 ? jsonAnswer(person(5, "Старый ответ"), 200, 1000)
                                 : jsonAnswer(Json{{"message", "Поиск временно недоступен"}}, lateStatus, 1000);
    });
    // Typed by hand because the rig's query() waits for loading to end, and the second query has
    // to start while the first is still pending.
    QLineEdit* editor = s.screen->queryField()->lineEdit();
    typeText(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The first request must have reached the service before the text changes, or there might be
    // no overtaken query to test.
    QVERIFY(s.rig.service.waitForRequests(1));
    editor->clear();
    typeText(editor, QStringLiteral("cd"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(s.tiles(QStringLiteral("people")).size(), 1);
    QCOMPARE(s.tiles(QStringLiteral("people")).first()->title(), QStringLiteral("Новый ответ"));
    // The first answer arrives and changes nothing.
    QTRY_COMPARE(s.rig.controller->api().requestsInFlight(), 0);
    // Lets work queued by the last reply reach the screen before its state is checked.
    QApplication::processEvents();
    QCOMPARE(s.rig.requestTargets(), QStringList({"/api/search?q=ab&limit=12", "/api/search?q=cd&limit=12"}));
    QVERIFY(!s.screen->loading());
    // value_or keeps the failure text buildable when there is no error to quote.
    QVERIFY2(!s.screen->error(), qPrintable(QStringLiteral("the overtaken query's failure is shown: ")
                                            + s.screen->error().value_or(QString())));
    QCOMPARE(s.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(s.tiles(QStringLiteral("people")).size(), 1);
    QCOMPARE(s.tiles(QStringLiteral("people")).first()->title(), QStringLiteral("Новый ответ"));
    QCOMPARE(s.screen->queryField()->text(), QStringLiteral("cd"));
}

void SearchScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void SearchScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig is built, so the widgets are created under the theme being
    // photographed.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    SearchRig s;
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("search_welcome") + suffix);
    s.signIn("admin");
    // Two hits per section, to show how neighbouring tiles look together. Administrator rights
    // bring the products in as well.
    s.answer(fullAnswer(2));
    s.query(QStringLiteral("сварка"));
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("search_results") + suffix);
    QTest::mouseClick(s.tiles(QStringLiteral("people")).first(), Qt::LeftButton);
    QTRY_COMPARE(kit::BottomSheet::openSheets(s.screen).size(), 1);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("search_person") + suffix);
    kit::BottomSheet::openSheets(s.screen).first()->dismiss();
    // The person sheet must be closed first, both to keep it out of the company picture and to
    // leave one open sheet for the next check.
    QTRY_VERIFY(kit::BottomSheet::openSheets(s.screen).isEmpty());
    QTest::mouseClick(s.tiles(QStringLiteral("companies")).first(), Qt::LeftButton);
    QTRY_COMPARE(kit::BottomSheet::openSheets(s.screen).size(), 1);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("search_company") + suffix);
    kit::BottomSheet::openSheets(s.screen).first()->dismiss();
    QTRY_VERIFY(kit::BottomSheet::openSheets(s.screen).isEmpty());
    // One letter is below the minimum, so the error state appears without scripting a failed
    // reply.
    s.query(QStringLiteral("a"));
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("search_error") + suffix);
    // The theme belongs to the application and initTestCase sets it just once, so the dark row has
    // to put the light one back.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Generates main() with a QApplication, which widgets need. Because the Q_OBJECT class is defined
// in a .cpp file, its moc output has to be included below.
QTEST_MAIN(SearchScreenTest)
#include "search_screen_test.moc"

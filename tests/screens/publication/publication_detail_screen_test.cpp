/*
 * Opens publication pages built from JSON records and checks which sections appear, what they say
 * and what a click on them does. PageRig makes the page through the route table, pushes it over an
 * empty root and, on destruction, waits for the page's first loads to end. The tests start from a
 * vacancy or question record, change its type or fields, and then look widgets up by object name
 * or through the page's accessors. Tables in the _data methods supply the cases, and the expected
 * value "" stands for a widget or an opened address that must be absent.
 */
#include "screens/publication/publication_detail_screen.h"

#include "widgets/nav/navigator.h"
#include "support/recording_routes.h"
#include "app/pending_screens.h"
#include "core/formatting.h"
#include "app/route_table.h"
#include "screens/engineering/workflow_card.h"
#include "screens/publication/job_response_panel.h"
#include "screens/publication/media_pager.h"
#include "screens/publication/publication_discussion.h"
#include "widgets/common/type_badge.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/network_image.h"

#include "publication_test_support.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using torvan::Json;
using torvan::publication::PublicationDetailScreen;
using namespace torvan::test;

namespace {

using Rows = QList<std::pair<QString, QString>>;

// A page inside a navigator, over a controller on the fake service.
struct PageRig {
    // Scripts the answers request and opens nothing, so page stays null until open() is called.
    // Tests that need pictures use this form, because the pictures must be served before the page
    // asks for them.
    PageRig() { rig.script.answer("GET", "/api/questions/5/answers", jsonAnswer(listOf({}))); }
    // Delegating first means the answers request is already scripted when the page opens and
    // starts loading.
    explicit PageRig(Json publication, QSize size = {520, 900}) : PageRig() { open(std::move(publication), size); }
    void open(Json publication, QSize size = {520, 900}) {
        navigator.resize(size);
        // The empty root puts the page at depth 2, the number the navigation tests count from.
        navigator.setRoot(new QWidget);
        // Made as the route table makes it, with the order's workflow block.
        page = qobject_cast<PublicationDetailScreen*>(
            torvan::app::makePage(*rig.controller, torvan::nav::Route::publication(std::move(publication))));
        navigator.push(page);
        navigator.show();
        // Lets the pending show and layout events run, so sizes and visibility are settled before
        // a test reads them.
        QApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the page, navigator and controller are
    // all still alive while it waits.
    ~PageRig() { settle(); }
    // Waits for the discussion's and the workflow's first loads, so no request outlives the test.
    void settle() {
        // A wait that times out records a failure and returns from settle() alone; the calling
        // test carries on.
        if (page && page->discussion()) QTRY_VERIFY(!page->discussion()->loadingAnswers());
        // Both steps tolerate null: without a page, or on a page with no workflow card, the cast
        // gives null and the wait is skipped. Any state but Loading ends the wait, so a failed
        // load counts as finished too.
        if (auto* card = page ? qobject_cast<torvan::engineering::EngineeringWorkflowCard*>(page->workflowCard()) : nullptr) {
            QTRY_VERIFY(card->states()->state() != torvan::kit::LoadStateView::State::Loading);
        }
    }
    // Gives null when the page has no such label; the price test relies on that.
    QLabel* label(const char* name) const { return findNamed<QLabel>(page, QString::fromLatin1(name)); }
    // The page's widgets in their order in the page's column.
    QStringList sectionOrder() const {
        QStringList names;
        QLayout* column = page->findChild<QWidget*>(QStringLiteral("publication-content"))->layout();
        for (int i = 0; i < column->count(); ++i) {
            QWidget* widget = column->itemAt(i)->widget();
            // Layout items without a widget, such as spacers, are passed over. isHidden() tells
            // whether the widget itself was hidden, whatever the state of its parents, so a hidden
            // section drops out of the order.
            if (widget && !widget->isHidden()) names << widget->objectName();
        }
        return names;
    }

    // Declared before the navigator so that it is destroyed after it: the pages in the navigator
    // use this rig's controller.
    ControllerRig rig;
    torvan::Navigator navigator;
    PublicationDetailScreen* page = nullptr;
};

// Takes the record by value, so the caller's copy keeps its type.
Json withType(Json record, const char* type) {
    record["type"] = type;
    return record;
}

}  // namespace

class PublicationDetailScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Json values travel through the test tables as QVariant, and this runs before the first
        // table is filled.
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
    }
    void headerShowsTypeCityTitleAndAuthor();
    void cityAndAvatarFallbacks_data();
    void cityAndAvatarFallbacks();
    void attributeRows_data();
    void attributeRows();
    void newsShowsNoAttributeCard();
    void employerWithoutCompanyIsNotTappable();
    void employerWithCompanyOpensTheCompanyPage();
    void employerRowOnlyForVacancies();
    void telephoneDialsDigitsBeforeTheComma_data();
    void telephoneDialsDigitsBeforeTheComma();
    void telephoneButtonOnlyForVacancies();
    void priceShownWhenFormatted_data();
    void priceShownWhenFormatted();
    void mediaPagerShowsPicturesAndFiles();
    void mediaOfNonObjectsShowsNoPager();
    void shareOpensOnlyWebAddresses_data();
    void shareOpensOnlyWebAddresses();
    void sectionsFollowTheType_data();
    void sectionsFollowTheType();
    void responsePanelFollowsTheAuthor_data();
    void responsePanelFollowsTheAuthor();
    void respondingSignedOutAsksToSignIn();
    void screenshots_data();
    void screenshots();
};

void PublicationDetailScreenTest::headerShowsTypeCityTitleAndAuthor() {
    PageRig p(vacancyRecord());
    QCOMPARE(p.page->appBar()->title(), QStringLiteral("Вакансия"));
    QCOMPARE(findNamed<torvan::TypeBadge>(p.page, QStringLiteral("publication-badge"))->text(),
             QStringLiteral("Вакансия"));
    QCOMPARE(p.label("publication-city")->text(), QStringLiteral("Сургут"));
    QCOMPARE(p.label("publication-title")->text(), QStringLiteral("Сварщик НАКС на монтаж трубопроводов"));
    QCOMPARE(p.label("publication-author-name")->text(), QStringLiteral("Отдел кадров"));
    // A label at least as wide as its size hint shows the whole name without cutting it.
    QVERIFY(p.label("publication-author-name")->width() >= p.label("publication-author-name")->sizeHint().width());
    QVERIFY(findNamed<QWidget>(p.page, QStringLiteral("publication-author-verified")));
    // The expected text comes from the same formatter, so this checks which date is shown and
    // leaves the format itself open.
    QCOMPARE(p.label("publication-date")->text(), torvan::common::formatDate(Json("2026-12-10T08:00:00Z")));
    QCOMPARE(p.label("publication-body")->text(),
             QStringLiteral("Вахта 30/30, монтаж технологических трубопроводов на объекте заказчика."));
}

void PublicationDetailScreenTest::cityAndAvatarFallbacks_data() {
    QTest::addColumn<Json>("changes");
    QTest::addColumn<QString>("city");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QString>("date");
    QTest::newRow("null city, no author")
        << Json{{"city", nullptr}, {"author", nullptr}} << "Россия" << false << "2026-12-12T08:00:00Z";
    // The flag is the text "true" here, not a boolean, and must not earn the verified mark.
    // "__erase__" makes the test remove the key, a different case from the null city above.
    QTest::newRow("missing city, official text")
        << Json{{"city", "__erase__"}, {"author", Json{{"is_official", "true"}}}} << "Россия" << false
        << "2026-12-12T08:00:00Z";
    QTest::newRow("published date wins")
        << Json{{"published_at", "2026-12-16T10:00:00Z"}} << "Томск" << false << "2026-12-16T10:00:00Z";
    // A null published_at counts as absent: the page shows the same date as in the rows that leave
    // the dates alone.
    QTest::newRow("null published date")
        << Json{{"published_at", nullptr}, {"author", Json{{"is_official", true}}}} << "Томск" << true
        << "2026-12-12T08:00:00Z";
}

void PublicationDetailScreenTest::cityAndAvatarFallbacks() {
    QFETCH(Json, changes);
    QFETCH(QString, city);
    QFETCH(bool, verified);
    QFETCH(QString, date);
    Json record = withType(questionRecord(), "listing");
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // JSON null is a value under test, so removal needs a marker of its own.
        if (it.value() == "__erase__") {
            record.erase(it.key());
        } else {
            record[it.key()] = it.value();
        }
    }
    PageRig p(record);
    QCOMPARE(p.label("publication-city")->text(), city);
    QCOMPARE(findNamed<QWidget>(p.page, QStringLiteral("publication-author-verified")) != nullptr, verified);
    QCOMPARE(p.label("publication-date")->text(), torvan::common::formatDate(Json(date.toStdString())));
}

void PublicationDetailScreenTest::attributeRows_data() {
    QTest::addColumn<Json>("attributes");
    QTest::addColumn<Rows>("rows");
    // Nine entries go in and two rows come out. The null experience and the empty conditions are
    // dropped for their values; salary_min, deadline, standards, employer and synthetic_demo have
    // values and are dropped for their keys.
    QTest::newRow("hidden keys, null and empty values dropped")
        << Json{{"grade", "5 разряд"},  {"salary_min", 90000}, {"deadline", "2027-01-01"},
                {"standards", "ГОСТ"},  {"employer", "ООО"},   {"conditions", ""},
                {"experience", nullptr}, {"synthetic_demo", true}, {"naks", "НАКС-1"}}
        << Rows{{"Разряд", "5 разряд"}, {"НАКС", "НАКС-1"}};
    // The keys are not in alphabetical order, so the expected rows prove that the record's own
    // order survives. A key without a label is shown under its raw name, and 2.5 appears as "2.5".
    QTest::newRow("list joined, numbers as sent, order kept")
        << Json{{"work_places", 3}, {"welding_methods", Json::array({"РД", "РАД"})}, {"custom_key", 2.5}}
        << Rows{{"Рабочих мест", "3"}, {"Способы сварки", "РД, РАД"}, {"custom_key", "2.5"}};
    // False is a real value and stays, unlike null, empty text or an empty list.
    QTest::newRow("empty list dropped, boolean shown")
        << Json{{"address", Json::array()}, {"schedule", false}} << Rows{{"График", "false"}};
    QTest::newRow("not an object") << Json("grade") << Rows{};
}

void PublicationDetailScreenTest::attributeRows() {
    QFETCH(Json, attributes);
    QFETCH(Rows, rows);
    Json record = withType(questionRecord(), "order");
    record["attributes"] = attributes;
    PageRig p(record);
    QCOMPARE(p.page->shownAttributes(), rows);
    // The card exists exactly when there is a row to show, so a record without usable attributes
    // leaves no empty card.
    QCOMPARE(p.page->attributesCard() != nullptr, !rows.isEmpty());
}

void PublicationDetailScreenTest::newsShowsNoAttributeCard() {
    Json record = withType(questionRecord(), "news");
    // The order case above shows grade as a row, so its absence here comes from the news type and
    // not from the data.
    record["attributes"] = Json{{"grade", "5"}, {"address", "Москва"}};
    PageRig p(record);
    QVERIFY(!p.page->attributesCard());
    QVERIFY(!findNamed<QWidget>(p.page, QStringLiteral("publication-attributes")));
}

void PublicationDetailScreenTest::employerWithoutCompanyIsNotTappable() {
    Json record = vacancyRecord();
    // With the company object gone, the name has to come from the employer attribute. That gives
    // the row a name but no company to open, hence no chevron and no click.
    record.erase("company");
    record["attributes"]["employer"] = "ООО Сварка-Сервис";
    PageRig p(record);
    QVERIFY(p.page->employerRow());
    QCOMPARE(p.label("publication-employer-name")->text(), QStringLiteral("ООО Сварка-Сервис"));
    QVERIFY(!findNamed<QWidget>(p.page, QStringLiteral("publication-employer-chevron")));
    QVERIFY(!p.page->employerRow()->isClickable());
    QTest::mouseClick(p.page->employerRow(), Qt::LeftButton, {}, QPoint(30, 20));
    // Depth 2 is the empty root plus this page; an opened company page would make it 3.
    QCOMPARE(p.navigator.depth(), 2);
}

void PublicationDetailScreenTest::employerWithCompanyOpensTheCompanyPage() {
    PageRig p(vacancyRecord());
    QCOMPARE(p.label("publication-employer-name")->text(), QStringLiteral("СеверМонтаж"));
    QVERIFY(findNamed<QWidget>(p.page, QStringLiteral("publication-employer-chevron")));
    // Set up after the page was pushed, so the single recorded route is the one caused by the
    // click.
    RecordingRoutes routes(p.navigator);
    QTest::mouseClick(p.page->employerRow(), Qt::LeftButton, {}, QPoint(30, 20));
    QCOMPARE(p.navigator.depth(), 3);
    QCOMPARE(routes.count(), 1);
    QCOMPARE(routes.only(), torvan::nav::Route::company(12));
}

void PublicationDetailScreenTest::employerRowOnlyForVacancies() {
    // The record keeps its company and only the type changes, which ties the row to the vacancy
    // type.
    PageRig listing(withType(vacancyRecord(), "listing"));
    QVERIFY(!listing.page->employerRow());
    Json blank = vacancyRecord();
    // A name made of spaces counts as no name, so the row is left out altogether.
    blank["company"] = Json{{"id", 3}, {"name", "   "}};
    PageRig vacancy(blank);
    QVERIFY(!vacancy.page->employerRow());
}

void PublicationDetailScreenTest::telephoneDialsDigitsBeforeTheComma_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("dialled");
    // The text is cut at the first comma and then reduced to its digits and plus sign: "+7 (495)
    // 123-45-67" becomes "+74951234567", and the extension 204 is never dialled.
    QTest::newRow("country and area code, extension") << "+7 (495) 123-45-67, доб. 204" << "tel:+74951234567";
    QTest::newRow("two numbers") << " 8 800 555-35-35,+7 900 000 00 00 " << "tel:88005553535";
    // The part before the comma has no digits, so nothing is opened, even though a number follows
    // the comma.
    QTest::newRow("letters only before the comma") << "отдел кадров, +7 900" << "";
}

void PublicationDetailScreenTest::telephoneDialsDigitsBeforeTheComma() {
    QFETCH(QString, phone);
    QFETCH(QString, dialled);
    Json record = vacancyRecord();
    record["contact_phone"] = phone.toStdString();
    OpenedUrls opened;
    PageRig p(record);
    QVERIFY(p.page->callButton());
    // The button shows the full text with only the outer spaces removed; the cut at the comma
    // affects the dialled address alone.
    QCOMPARE(p.page->callButton()->text(), phone.trimmed());
    QTest::mouseClick(p.page->callButton(), Qt::LeftButton);
    // No opened address is read as an empty string, which matches the "" in the table.
    QCOMPARE(opened.urls.isEmpty() ? QString() : opened.urls.first().toString(), dialled);
}

void PublicationDetailScreenTest::telephoneButtonOnlyForVacancies() {
    PageRig listing(withType(vacancyRecord(), "listing"));
    QVERIFY(!listing.page->callButton());
    Json blank = vacancyRecord();
    // Spaces alone count as no phone number, so a vacancy gets no button either.
    blank["contact_phone"] = "  ";
    PageRig vacancy(blank);
    QVERIFY(!vacancy.page->callButton());
}

void PublicationDetailScreenTest::priceShownWhenFormatted_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("price");
    Json listing = withType(questionRecord(), "listing");
    listing["price"] = 150000;
    // The listing's expected text comes from formatPrice() itself, so this row checks that the
    // page shows that result and not how a price is written.
    QTest::newRow("listing") << listing << torvan::common::formatPrice(listing);
    Json negotiable = withType(questionRecord(), "order");
    negotiable["negotiable"] = true;
    QTest::newRow("negotiable") << negotiable << "Договорная";
    Json question = questionRecord();
    question["price"] = 500;
    // A question shows no price even when its record carries one.
    QTest::newRow("question") << question << "";
}

void PublicationDetailScreenTest::priceShownWhenFormatted() {
    QFETCH(Json, record);
    QFETCH(QString, price);
    PageRig p(record);
    QLabel* label = p.label("publication-price");
    QCOMPARE(label ? label->text() : QString(), price);
    // The colour is compared under the light theme that initTestCase() applied.
    if (label) QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xBF, 0x45, 0x19));
}

void PublicationDetailScreenTest::mediaPagerShowsPicturesAndFiles() {
    PageRig p;
    Json record = withType(questionRecord(), "listing");
    // Served before open(), since the page may request the picture as soon as it exists.
    const QString first = servePicture(p.rig, QStringLiteral("one"), QColor(0x3A, 0x7B, 0xD5));
    // Four kinds of entry: a picture that loads, a named file, a file with neither name nor
    // address, and a picture given by a relative address.
    record["media"] = Json::array({Json{{"mime_type", "image/png"}, {"url", first.toStdString()}},
                                   Json{{"mime_type", "application/pdf"}, {"original_name", "Паспорт аппарата.pdf"},
                                        {"url", "/uploads/passport.pdf"}},
                                   Json{{"mime_type", "text/plain"}},
                                   Json{{"mime_type", "image/jpeg"}, {"url", "/uploads/missing.jpg"}}});
    p.open(record);
    auto* pager = p.page->mediaPager();
    QVERIFY(pager);
    QCOMPARE(pager->height(), torvan::publication::MediaPager::kHeight);
    // Each entry gets a page, including the one without an address.
    QCOMPARE(pager->count(), 4);
    auto* picture = pager->page(0)->findChild<torvan::NetworkImage*>();
    QVERIFY(picture);
    QCOMPARE(picture->url().toString(), first);
    QTRY_COMPARE(picture->state(), torvan::NetworkImage::State::Loaded);
    QCOMPARE(pager->page(1)->findChild<QLabel*>(QStringLiteral("publication-media-name"))->text(),
             QStringLiteral("Паспорт аппарата.pdf"));
    // An attachment without original_name falls back to a general caption.
    QCOMPARE(pager->page(2)->findChild<QLabel*>(QStringLiteral("publication-media-name"))->text(),
             QStringLiteral("Вложение"));
    // Only the resolved address is checked here; the test does not wait for this picture to load.
    QCOMPARE(pager->page(3)->findChild<torvan::NetworkImage*>()->url().toString(),
             torvan::common::absoluteMediaUrl(QStringLiteral("/uploads/missing.jpg")));
    // The arrows walk the pages and stop at the ends.
    clickNamed(p.page, QStringLiteral("publication-media-next"));
    QCOMPARE(pager->currentIndex(), 1);
    QCOMPARE(p.label("publication-media-counter")->text(), QStringLiteral("2 / 4"));
    // An index below the range is clamped to 0, the first page, where the previous arrow is
    // disabled and the next one still works.
    pager->setCurrentIndex(-4);
    QCOMPARE(pager->currentIndex(), 0);
    QVERIFY(!findNamed<QWidget>(p.page, QStringLiteral("publication-media-previous"))->isEnabled());
    QVERIFY(findNamed<QWidget>(p.page, QStringLiteral("publication-media-next"))->isEnabled());
}

void PublicationDetailScreenTest::mediaOfNonObjectsShowsNoPager() {
    Json record = withType(questionRecord(), "listing");
    // The list has three items but no object among them, so it must count as no media. The second
    // record below holds plain text instead of a list and must give the same result.
    record["media"] = Json::array({"/uploads/a.png", 5, nullptr});
    PageRig p(record);
    QVERIFY(!p.page->mediaPager());
    Json text = record;
    text["media"] = "/uploads/a.png";
    PageRig q(text);
    QVERIFY(!q.page->mediaPager());
}

void PublicationDetailScreenTest::shareOpensOnlyWebAddresses_data() {
    QTest::addColumn<Json>("url");
    QTest::addColumn<QString>("opened");
    // Only the http and https rows expect an opened address. The file, telephone, relative and
    // missing ones must open nothing and show the message instead.
    QTest::newRow("https") << Json("https://torvan.example/p/40") << "https://torvan.example/p/40";
    QTest::newRow("http") << Json("http://torvan.example/p/40") << "http://torvan.example/p/40";
    QTest::newRow("file") << Json("file:///etc/passwd") << "";
    QTest::newRow("telephone") << Json("tel:+7900") << "";
    QTest::newRow("relative") << Json("/p/40") << "";
    QTest::newRow("missing") << Json() << "";
}

void PublicationDetailScreenTest::shareOpensOnlyWebAddresses() {
    QFETCH(Json, url);
    QFETCH(QString, opened);
    Json record = withType(questionRecord(), "listing");
    // A null in the table means the key is left out of the record.
    if (!url.is_null()) record["url"] = url;
    OpenedUrls urls;
    PageRig p(record);
    clickNamed(p.page, QStringLiteral("publication-share"));
    QCOMPARE(urls.urls.isEmpty() ? QString() : urls.urls.first().toString(), opened);
    if (opened.isEmpty()) {
        QCOMPARE(shownMessage(p.page), QStringLiteral("У публикации нет ссылки для отправки."));
    }
}

void PublicationDetailScreenTest::sectionsFollowTheType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("tail");
    // The lists start at the attributes card; the sections above it are not compared.
    QTest::newRow("order") << "order"
                           << QStringList{"publication-attributes", "publication-price", "engineering-workflow-card"};
    QTest::newRow("question") << "question" << QStringList{"publication-attributes", "publication-discussion"};
    QTest::newRow("vacancy") << "vacancy"
                             << QStringList{"publication-attributes", "publication-price", "publication-call",
                                            "job-response-panel"};
    QTest::newRow("resume") << "resume"
                            << QStringList{"publication-attributes", "publication-price", "job-response-panel"};
}

void PublicationDetailScreenTest::sectionsFollowTheType() {
    QFETCH(QString, type);
    QFETCH(QStringList, tail);
    // The same vacancy record serves all four types, so the differences between the sections come
    // from the type alone. Its id becomes 5 to match the scripted answers request and the expected
    // request paths.
    Json record = vacancyRecord();
    record["type"] = type.toStdString();
    record["id"] = 5;
    PageRig p(record);
    const QStringList order = p.sectionOrder();
    QCOMPARE(order.mid(order.indexOf(QStringLiteral("publication-attributes"))), tail);
    QCOMPARE(p.page->workflowCard() != nullptr, type == QStringLiteral("order"));
    if (p.page->workflowCard()) {
        auto* card = qobject_cast<torvan::engineering::EngineeringWorkflowCard*>(p.page->workflowCard());
        QVERIFY(card);
        QCOMPARE(card->orderId(), qint64(5));
    }
    QCOMPARE(p.page->discussion() != nullptr, type == QStringLiteral("question"));
    // A question loads its answers and an order its workflow; nothing else asks the service.
    p.settle();
    const QStringList expected = type == QStringLiteral("question") ? QStringList{"GET /api/questions/5/answers"}
                                 : type == QStringLiteral("order") ? QStringList{"GET /api/orders/5/workflow"}
                                                                   : QStringList{};
    // Compares the complete list, so an extra or repeated request fails as well as a missing one.
    QCOMPARE(sentRequests(p.rig), expected);
}

void PublicationDetailScreenTest::responsePanelFollowsTheAuthor_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Json>("author");
    QTest::addColumn<Json>("userId");
    QTest::addColumn<QString>("shown");
    // The test signs in as user 7, so this author makes the publication the user's own.
    const Json own{{"id", 7}};
    QTest::newRow("own vacancy") << "vacancy" << own << Json() << "Отклики кандидатов";
    // Without an author, user_id decides, and 7.0 still equals 7 although it is stored as a
    // floating-point number.
    QTest::newRow("own vacancy by user_id") << "vacancy" << Json() << Json(7.0) << "Отклики кандидатов";
    QTest::newRow("own resume") << "resume" << own << Json() << "";
    // The two ids disagree on purpose: author 8 outweighs user_id 7, so the user may respond.
    QTest::newRow("other vacancy") << "vacancy" << Json{{"id", 8}} << Json(7) << "Откликнуться";
    QTest::newRow("other resume") << "resume" << Json{{"id", 8}} << Json() << "Предложить работу";
    QTest::newRow("no author, vacancy") << "vacancy" << Json() << Json() << "Откликнуться";
    QTest::newRow("no author, resume") << "resume" << Json() << Json() << "Предложить работу";
    // The text "7" is not taken for the number 7, so the publication counts as someone else's.
    QTest::newRow("author id as text") << "vacancy" << Json{{"id", "7"}} << Json() << "Откликнуться";
    QTest::newRow("own listing") << "listing" << own << Json() << "";
}

void PublicationDetailScreenTest::responsePanelFollowsTheAuthor() {
    QFETCH(QString, type);
    QFETCH(Json, author);
    QFETCH(Json, userId);
    QFETCH(QString, shown);
    Json record = vacancyRecord();
    record["type"] = type.toStdString();
    // The vacancy record's own author must go first, or the rows without an author would silently
    // test that one.
    record.erase("author");
    if (!author.is_null()) record["author"] = author;
    if (!userId.is_null()) record["user_id"] = userId;
    PageRig p(record);
    // Sign-in happens after the page is open, so the panel has to follow the change of user and
    // not just the state at construction.
    p.rig.signIn(userRecord(7));
    auto* panel = p.page->responsePanel();
    // The panel object is present even for a listing; types that take no responses hide it.
    QCOMPARE(panel->isVisible(), !shown.isEmpty());
    QString text;
    // isVisible() is false for a button inside a hidden panel, so the text then stays empty and
    // matches the "" rows.
    if (panel->respondButton()->isVisible()) text = panel->respondButton()->text();
    if (panel->applicationsButton()->isVisible()) text = panel->applicationsButton()->text();
    QCOMPARE(text, shown);
}

void PublicationDetailScreenTest::respondingSignedOutAsksToSignIn() {
    Json record = vacancyRecord();
    PageRig p(record);
    auto* respond = p.page->responsePanel()->respondButton();
    QVERIFY(respond->isVisible());
    QCOMPARE(respond->text(), QStringLiteral("Откликнуться"));
    QTest::mouseClick(respond, Qt::LeftButton);
    QCOMPARE(shownMessage(p.page), QStringLiteral("Войдите в профиль, чтобы отправить отклик."));
    QVERIFY(shownMessageIsError(p.page));
    // The list covers the whole test: opening the vacancy sent nothing, and the click was stopped
    // before a request was made.
    QVERIFY(p.rig.service.requests().isEmpty());
}

void PublicationDetailScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void PublicationDetailScreenTest::screenshots() {
    QFETCH(bool, dark);
    // Applied before the pages are created, so they are built and drawn in the chosen theme.
    torvan::theme::apply(*qApp, dark ? torvan::theme::Brightness::Dark : torvan::theme::Brightness::Light);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    {
        // The extra height makes room for the vacancy's additional sections. The block ends this
        // rig before the next one begins.
        PageRig p(vacancyRecord(), {520, 1180});
        saveScreenshot(p.page, QStringLiteral("publication_vacancy") + suffix);
    }
    {
        PageRig p;
        Json record = withType(questionRecord(), "listing");
        record["title"] = "Продам сварочный инвертор Сварог REAL ARC 200";
        record["price"] = 24500;
        record["attributes"] = Json{{"address", "Томск, ул. Пушкина 12"}};
        record["media"] = Json::array(
            {Json{{"mime_type", "image/png"},
                  {"url", servePicture(p.rig, QStringLiteral("inverter"), QColor(0xE0, 0x8A, 0x3C)).toStdString()}},
             Json{{"mime_type", "image/png"},
                  {"url", servePicture(p.rig, QStringLiteral("torch"), QColor(0x4A, 0x8F, 0xC8)).toStdString()}}});
        p.open(record, {520, 900});
        // Waits for the first picture only, the one on show when the page opens, so the screenshot
        // does not catch it still loading.
        QTRY_COMPARE(p.page->mediaPager()->page(0)->findChild<torvan::NetworkImage*>()->state(),
                     torvan::NetworkImage::State::Loaded);
        saveScreenshot(p.page, QStringLiteral("publication_listing") + suffix);
    }
    // Puts back the theme from initTestCase(), so the dark row does not leak into whatever runs
    // next.
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

QTEST_MAIN(PublicationDetailScreenTest)
#include "publication_detail_screen_test.moc"

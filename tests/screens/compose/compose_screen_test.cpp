/*
 * Drives the publication composer through its named widgets and judges it by the requests the fake
 * service records, the state of the fields and the stored draft. Each test builds its own
 * ComposeRig, scripts the replies it needs, opens the screen and fills it, then submits. Tests
 * that need only the outcome run submit() to its end with runTask, while those interested in the
 * moment after the press, or in a refused form, click the button. Closing through the rig and
 * opening again on the same rig carries a draft from one screen to the next. The application theme
 * is the one thing shared between tests, so the screenshot test puts it back.
 */
#include "screens/compose/compose_screen.h"

#include "widgets/common/photo_thumbnail.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon_button.h"

#include "support/in_flight.h"
#include "compose_test_support.h"

#include <QCheckBox>

using torvan::compose::ComposeScreen;
using torvan::Json;
using namespace torvan::test;

namespace {

// Parsing throws on an empty or malformed body, so this suits only requests that carry JSON, not
// the photo uploads.
Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

// The key is both the end of the chip's object name and the value that type() returns and the
// request body carries.
void chooseType(QWidget* screen, const QString& key) {
    clickNamed(screen, QStringLiteral("compose-type-") + key);
}

// The id matters most here, since the upload path is built from it: 55 leads to
// /api/publications/55/media. The type stays "listing" whatever the case submitted, as the callers
// check what was sent and not this record.
Json created(qint64 id) { return Json{{"item", Json{{"id", id}, {"type", "listing"}, {"title", "x"}}}}; }

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which QTest then runs once
// per row. A rig is local to its run, so no draft or request log passes from row to row.
class ComposeScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Json serves as a column type in several tables, so it is registered here, before the
        // first _data slot runs.
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
    }
    void startingValues_data();
    void startingValues();
    void labelsFollowTheType_data();
    void labelsFollowTheType();
    void invalidFieldsShowMessagesAndSendNothing_data();
    void invalidFieldsShowMessagesAndSendNothing();
    void newListingSendsTheWholeBody();
    void priceRule_data();
    void priceRule();
    void categoryRule_data();
    void categoryRule();
    void editingSendsAttributesBack_data();
    void editingSendsAttributesBack();
    void galleryLimitAppliesWhenPicking_data();
    void galleryLimitAppliesWhenPicking();
    void cameraAddsOnePhotoOrNothing();
    void thumbnailRemovesItsPhoto();
    void clearKeepsTypeCityAndTick();
    void draftSurvivesClosingAndReopening();
    void orderComposerTakesTheDraftWithItsType();
    void editingNeverTouchesTheDraft();
    void successUploadsPhotosAndCloses();
    void refusalKeepsTheInput();
    void failedUploadSwitchesToEditing();
    void screenshots_data();
    void screenshots();
};

void ComposeScreenTest::startingValues_data() {
    QTest::addColumn<Json>("user");
    QTest::addColumn<Json>("publication");
    QTest::addColumn<QString>("initialType");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("negotiable");
    Json noCity = userRecord(7);
    // A default-constructed Json is null, which startingValues() turns into "no publication", that
    // is, a new one.
    const Json none;
    QTest::newRow("new: user's city") << composeUser() << none << QString() << "question" << "Омск" << "" << false;
    // With no city in the user record the field falls back to a fixed default, Томск.
    QTest::newRow("new: no city anywhere") << noCity << none << QString() << "question" << "Томск" << "" << false;
    QTest::newRow("new order") << composeUser() << none << "order" << "order" << "Омск" << "" << false;
    // The record wins over the requested type: "order" is asked for, but the stored "listing" is
    // shown. The price 1500.5 appears with a decimal point, although a comma is accepted when
    // typing.
    QTest::newRow("edited record")
        << composeUser()
        << Json{{"id", 5}, {"type", "listing"}, {"city", "Бийск"}, {"price", 1500.5}, {"negotiable", true}}
        << "order" << "listing" << "Бийск" << "1500.5" << true;
    // Each missing key has its own fallback: the type comes from the requested one, the city from
    // the user and the tick from false. The whole price 700 is shown without a fraction.
    QTest::newRow("record without a type")
        << composeUser() << Json{{"id", 5}, {"price", 700}} << "order" << "order" << "Омск" << "700" << false;
}

void ComposeScreenTest::startingValues() {
    QFETCH(Json, user);
    QFETCH(Json, publication);
    QFETCH(QString, initialType);
    QFETCH(QString, type);
    QFETCH(QString, city);
    QFETCH(QString, price);
    QFETCH(bool, negotiable);
    ComposeRig c(user);
    // Table columns cannot be left out, so null and the empty string stand for absent arguments
    // and become nullopt here.
    ComposeScreen* screen = c.open(publication.is_null() ? std::nullopt : std::optional<Json>(publication),
                                   initialType.isEmpty() ? std::nullopt : std::optional<QString>(initialType));
    QCOMPARE(screen->type(), type);
    QCOMPARE(field(screen, "compose-city")->text(), city);
    QCOMPARE(field(screen, "compose-price")->text(), price);
    QCOMPARE(findNamed<QCheckBox>(screen, "compose-negotiable")->isChecked(), negotiable);
    QCOMPARE(screen->appBar()->title(),
             publication.is_null() ? QStringLiteral("Новая публикация") : QStringLiteral("Редактирование"));
    // The type can be chosen only for a new publication; an existing one keeps the type it was
    // created with.
    QCOMPARE(findNamed<QWidget>(screen, "compose-type")->isEnabled(), publication.is_null());
}

void ComposeScreenTest::labelsFollowTheType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("price");
    // Only a question has its own title label and hides the price. Vacancy and resume hide the
    // category, because theirs is fixed by the type, as categoryRule() shows.
    QTest::newRow("question") << "question" << "Кратко сформулируйте вопрос" << "Описание проблемы" << true << false;
    QTest::newRow("listing") << "listing" << "Заголовок" << "Описание" << true << true;
    QTest::newRow("vacancy") << "vacancy" << "Заголовок" << "Описание" << false << true;
    QTest::newRow("resume") << "resume" << "Заголовок" << "Описание" << false << true;
    QTest::newRow("order") << "order" << "Заголовок" << "Описание задания" << true << true;
}

void ComposeScreenTest::labelsFollowTheType() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(bool, category);
    QFETCH(bool, price);
    ComposeRig c;
    ComposeScreen* screen = c.open();
    chooseType(screen, type);
    QCOMPARE(screen->type(), type);
    QCOMPARE(field(screen, "compose-title")->label(), title);
    QCOMPARE(field(screen, "compose-body")->label(), body);
    // isVisible() is true only while all ancestors are shown too, so these checks depend on open()
    // leaving the screen on display.
    QCOMPARE(field(screen, "compose-category")->isVisible(), category);
    QCOMPARE(field(screen, "compose-price")->isVisible(), price);
    QCOMPARE(findNamed<QCheckBox>(screen, "compose-negotiable")->isVisible(), price);
    // Counting the selected chips shows that picking one releases the previous one. In the
    // question row the chip is already selected when clicked, and must stay so instead of toggling
    // off.
    int selected = 0;
    for (auto* chip : findNamed<QWidget>(screen, "compose-type")->findChildren<torvan::kit::Chip*>()) {
        selected += chip->isSelected() ? 1 : 0;
    }
    QCOMPARE(selected, 1);
    QCOMPARE(findNamed<torvan::kit::Chip>(screen, "compose-type-" + type)->isSelected(), true);
}

void ComposeScreenTest::invalidFieldsShowMessagesAndSendNothing_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("message");
    // The raw text has eight characters but only four after trimming, so the row fails unless the
    // length is measured without the outer blanks.
    QTest::newRow("title of four and blanks")
        << "Свар    " << "Подробное описание" << "Омск" << "compose-title" << "Минимум 5 символов";
    QTest::newRow("description of nine") << "Заголовок" << "123456789" << "Омск" << "compose-body"
                                         << "Добавьте подробности";
    // A new composer starts with a city filled in, so this row also depends on typeInto()
    // replacing the old text and not adding to it.
    QTest::newRow("city of blanks") << "Заголовок" << "Подробное описание" << "   " << "compose-city"
                                    << "Укажите город";
}

void ComposeScreenTest::invalidFieldsShowMessagesAndSendNothing() {
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, city);
    QFETCH(QString, failing);
    QFETCH(QString, message);
    ComposeRig c;
    ComposeScreen* screen = c.open();
    typeInto(screen, "compose-title", title);
    typeInto(screen, "compose-body", body);
    typeInto(screen, "compose-city", city);
    // Requests made while the rig was set up and the screen opened are dropped, so that an empty
    // log further down speaks for the submission alone.
    c.rig.service.clearRequests();
    clickNamed(screen, QStringLiteral("compose-submit"));
    // A request could have left the client without being recorded by the service yet. Checking
    // that nothing is in flight makes the empty log conclusive.
    QCOMPARE(exchangesInFlight(&c.rig.controller->api()), 0);
    for (const char* name : {"compose-title", "compose-body", "compose-city"}) {
        // Each row breaks one field, so the other two must show no error; a message placed on the
        // wrong field fails here.
        QCOMPARE(field(screen, name)->errorText(), QLatin1String(name) == failing ? message : QString());
    }
    QVERIFY(c.rig.service.requests().isEmpty());
    QVERIFY(!screen->submitting());
}

void ComposeScreenTest::newListingSendsTheWholeBody() {
    ComposeRig c;
    c.rig.script.answer("POST", "/api/publications", jsonAnswer(created(55)));
    ComposeScreen* screen = c.open();
    chooseType(screen, QStringLiteral("listing"));
    typeInto(screen, "compose-title", QStringLiteral("  Продам инвертор  "));
    typeInto(screen, "compose-body", QStringLiteral("Почти новый, с кабелями "));
    typeInto(screen, "compose-city", QStringLiteral(" Омск"));
    typeInto(screen, "compose-category", QStringLiteral("Оборудование"));
    typeInto(screen, "compose-price", QStringLiteral("1500,50"));
    // runTask returns once the submission is over, so the request is already recorded. After a
    // success the screen closes and is destroyed, so the plain pointer must not be used past this
    // line.
    runTask(screen->submit());
    const RecordedRequest* post = firstWrite(c.rig, "POST");
    QVERIFY(post);
    QCOMPARE(post->target, QByteArray("/api/publications"));
    // Comparing the whole dump pins the set of keys, their order and their types. Title, body and
    // city lose their outer blanks, "1500,50" becomes the number 1500.5, and what was not filled
    // in goes out as an empty string, array or object instead of being left out.
    QCOMPARE(QString::fromStdString(bodyOf(*post).dump()),
             QString::fromUtf8(R"({"type":"listing","title":"Продам инвертор","body":"Почти новый, с кабелями",)"
                               R"("city":"Омск","category":"Оборудование","price":1500.5,"negotiable":false,)"
                               R"("contact_phone":"","contact_telegram":"","tags":[],"attributes":{}})"));
}

// firstType is the type in force while the price is entered and type the one submitted; an empty
// firstType means both are the same. The price must go out as a number or as null, never as text.
void ComposeScreenTest::priceRule_data() {
    QTest::addColumn<QString>("firstType");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("negotiable");
    QTest::addColumn<Json>("sent");
    QTest::newRow("decimal comma") << "" << "listing" << "1500,50" << false << Json(1500.5);
    QTest::newRow("decimal point") << "" << "order" << " 42.25 " << false << Json(42.25);
    QTest::newRow("whole") << "" << "vacancy" << "90000" << false << Json(90000.0);
    // The tick outranks the field: 1500 is still in it, yet null is sent.
    QTest::newRow("negotiable") << "" << "listing" << "1500" << true << Json(nullptr);
    // Only outer blanks are forgiven. " 42.25 " above is read as 42.25, while "15 00" is no number
    // and must not turn into 1500 or 15.
    QTest::newRow("blank inside the digits") << "" << "listing" << "15 00" << false << Json(nullptr);
    QTest::newRow("not a number") << "" << "resume" << "по запросу" << false << Json(nullptr);
    QTest::newRow("empty") << "" << "listing" << "" << false << Json(nullptr);
    // The 700 is entered as a listing and then hidden by the switch to a question, so a value in a
    // hidden field must not leak into the request.
    QTest::newRow("question keeps no earlier price") << "listing" << "question" << "700" << false << Json(nullptr);
}

void ComposeScreenTest::priceRule() {
    QFETCH(QString, firstType);
    QFETCH(QString, type);
    QFETCH(QString, price);
    QFETCH(bool, negotiable);
    QFETCH(Json, sent);
    ComposeRig c;
    c.rig.script.answer("POST", "/api/publications", jsonAnswer(created(55)));
    ComposeScreen* screen = c.open();
    chooseType(screen, firstType.isEmpty() ? type : firstType);
    // The required fields get acceptable text, since a validation error would stop the submission
    // before any price is sent.
    fillValid(screen);
    // Text the field's own filter would refuse to type goes in whole.
    field(screen, "compose-price")->setText(price);
    // The tick comes after the price, because it disables that field, and before the final type,
    // because a question hides the checkbox.
    if (negotiable) clickNamed(screen, QStringLiteral("compose-negotiable"));
    QCOMPARE(field(screen, "compose-price")->isEnabled(), !negotiable);
    chooseType(screen, type);
    runTask(screen->submit());
    const RecordedRequest* post = firstWrite(c.rig, "POST");
    QVERIFY(post);
    Json body = bodyOf(*post);
    // Comparing dumps keeps null apart from zero and a number apart from a string; a whole price
    // appears as 90000.0.
    QCOMPARE(QString::fromStdString(body["price"].dump()), QString::fromStdString(sent.dump()));
    QCOMPARE(body["negotiable"].dump(), Json(negotiable).dump());
}

void ComposeScreenTest::categoryRule_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("sent");
    // For vacancy and resume the category follows from the type alone, so the text "Сварка" left
    // in the hidden field is discarded.
    QTest::newRow("vacancy ignores the field") << "vacancy" << "Сварка" << "Вакансия";
    QTest::newRow("resume ignores the field") << "resume" << "Сварка" << "Резюме";
    // Two blanks count as empty after trimming, so the default for the type is sent; the last row
    // trims its text the same way but keeps it.
    QTest::newRow("empty question") << "question" << "  " << "Вопрос";
    QTest::newRow("empty listing") << "listing" << "" << "Объявление";
    QTest::newRow("empty order") << "order" << "" << "Инженерный центр";
    QTest::newRow("listing keeps its own") << "listing" << " Горелки " << "Горелки";
}

void ComposeScreenTest::categoryRule() {
    QFETCH(QString, type);
    QFETCH(QString, category);
    QFETCH(QString, sent);
    ComposeRig c;
    c.rig.script.answer("POST", "/api/publications", jsonAnswer(created(55)));
    ComposeScreen* screen = c.open();
    // The category is typed as a listing because vacancy and resume hide the field. Switching
    // afterwards leaves the text behind, which is the situation under test.
    chooseType(screen, QStringLiteral("listing"));
    typeInto(screen, "compose-category", category);
    chooseType(screen, type);
    // fillValid() must leave the category alone, or the row expecting "Горелки" would fail.
    fillValid(screen);
    runTask(screen->submit());
    const RecordedRequest* post = firstWrite(c.rig, "POST");
    QVERIFY(post);
    QCOMPARE(QString::fromStdString(bodyOf(*post)["category"].get<std::string>()), sent);
}

void ComposeScreenTest::editingSendsAttributesBack_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Json>("sent");
    // An order gives up exactly these two attributes on saving, while a key the form knows nothing
    // about, such as grade, has to pass through. The other row sends the same three attributes
    // back whole.
    QTest::newRow("order drops deadline and standards") << "order" << Json{{"grade", "A"}};
    QTest::newRow("listing unchanged")
        << "listing" << Json{{"deadline", "2027-01-01"}, {"standards", Json::array({"ГОСТ"})}, {"grade", "A"}};
}

void ComposeScreenTest::editingSendsAttributesBack() {
    QFETCH(QString, type);
    QFETCH(Json, sent);
    ComposeRig c;
    const Json record{{"id", 77},
                      {"type", type.toStdString()},
                      {"title", "Нужен технолог"},
                      {"body", "Разработать техкарты на узлы"},
                      {"city", "Томск"},
                      {"attributes",
                       Json{{"deadline", "2027-01-01"}, {"standards", Json::array({"ГОСТ"})}, {"grade", "A"}}}};
    c.rig.script.answer("PATCH", "/api/publications/77", jsonAnswer(Json{{"item", record}}));
    ComposeScreen* screen = c.open(record);
    // The form is filled from the record, which is why it can be submitted with nothing typed.
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Нужен технолог"));
    runTask(screen->submit());
    // The list must hold this one write, so an edit that also created a publication would fail
    // here.
    QCOMPARE(sentWrites(c.rig), QStringList{"PATCH /api/publications/77"});
    Json body = bodyOf(*firstWrite(c.rig, "PATCH"));
    QCOMPARE(QString::fromStdString(body["attributes"].dump()), QString::fromStdString(sent.dump()));
    QCOMPARE(QString::fromStdString(body["type"].get<std::string>()), type);
}

void ComposeScreenTest::galleryLimitAppliesWhenPicking_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("kept");
    // A question holds at most five photos: four are in, so one of the next three is taken. The
    // other types here hold ten, so 4 + 3 keeps all seven and 8 + 5 stops at ten.
    QTest::newRow("question: 4 + 3") << "question" << 4 << 3 << 5;
    QTest::newRow("listing: 4 + 3") << "listing" << 4 << 3 << 7;
    QTest::newRow("listing: 8 + 5") << "listing" << 8 << 5 << 10;
    // A second count of 0 skips the second pick, so this row tests the limit within a single
    // selection.
    QTest::newRow("order: 12 at once") << "order" << 12 << 0 << 10;
}

void ComposeScreenTest::galleryLimitAppliesWhenPicking() {
    QFETCH(QString, type);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, kept);
    ComposeRig c;
    ComposeScreen* screen = c.open();
    chooseType(screen, type);
    const QStringList all = c.pictures(first + second);
    c.nextPick = all.mid(0, first);
    clickNamed(screen, QStringLiteral("compose-gallery"));
    if (second > 0) {
        c.nextPick = all.mid(first);
        clickNamed(screen, QStringLiteral("compose-gallery"));
    }
    // What is kept is a prefix of everything picked, so photos past the limit are dropped from the
    // end and earlier ones are not pushed out.
    QCOMPARE(screen->photos(), all.mid(0, kept));
    auto* strip = findNamed<torvan::common::PhotoStrip>(screen, "compose-photos");
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->thumbnails().size(), kept);
    QVERIFY(strip->thumbnails().first()->hasImage());
    QCOMPARE(strip->thumbnails().first()->size(), QSize(92, 92));
    // A later type does not cut the list; cancelling the dialog adds nothing.
    chooseType(screen, QStringLiteral("question"));
    c.nextPick = {};
    clickNamed(screen, QStringLiteral("compose-gallery"));
    QCOMPARE(screen->photos().size(), kept);
}

void ComposeScreenTest::cameraAddsOnePhotoOrNothing() {
    ComposeRig c;
    ComposeScreen* screen = c.open();
    // The rig's camera has no picture yet, as when the user backs out of taking one. That is no
    // error, so neither a photo nor a message may appear.
    clickNamed(screen, QStringLiteral("compose-camera"));
    QVERIFY(screen->photos().isEmpty());
    QVERIFY(shownMessage(screen).isEmpty());
    const QStringList pictures = c.pictures(1);
    c.camera = pictures.first();
    clickNamed(screen, QStringLiteral("compose-camera"));
    QCOMPARE(screen->photos(), pictures);
}

void ComposeScreenTest::thumbnailRemovesItsPhoto() {
    ComposeRig c;
    ComposeScreen* screen = c.open();
    const QStringList pictures = c.pictures(3);
    c.nextPick = pictures;
    clickNamed(screen, QStringLiteral("compose-gallery"));
    // The remove buttons are named by position, counting from 0, so this one belongs to the second
    // of the three photos.
    auto* remove = findNamed<torvan::kit::IconButton>(screen, "compose-photo-remove-1");
    QVERIFY(remove);
    QCOMPARE(remove->toolTip(), QStringLiteral("Удалить фото"));
    clickNamed(screen, QStringLiteral("compose-photo-remove-1"));
    QCOMPARE(screen->photos(), (QStringList{pictures[0], pictures[2]}));
    // After the first removal the names move up: the former third photo now answers to 1. Each
    // click looks its button up anew, since a pointer kept from before could belong to a removed
    // thumbnail.
    clickNamed(screen, QStringLiteral("compose-photo-remove-1"));
    clickNamed(screen, QStringLiteral("compose-photo-remove-0"));
    QVERIFY(screen->photos().isEmpty());
    // The strip hides itself once its last photo is gone.
    QVERIFY(!findNamed<QWidget>(screen, "compose-photos")->isVisible());
}

void ComposeScreenTest::clearKeepsTypeCityAndTick() {
    ComposeRig c;
    ComposeScreen* screen = c.open();
    chooseType(screen, QStringLiteral("listing"));
    // Three letters are below the minimum of five, so the submit click further down is refused and
    // leaves an error for the clear button to remove.
    typeInto(screen, "compose-title", QStringLiteral("Абв"));
    typeInto(screen, "compose-category", QStringLiteral("Инструмент"));
    // The price must be typed before the tick, which disables its field.
    typeInto(screen, "compose-price", QStringLiteral("100"));
    typeInto(screen, "compose-city", QStringLiteral("Кемерово"));
    clickNamed(screen, QStringLiteral("compose-negotiable"));
    c.nextPick = c.pictures(2);
    clickNamed(screen, QStringLiteral("compose-gallery"));
    clickNamed(screen, QStringLiteral("compose-submit"));
    QVERIFY(field(screen, "compose-title")->hasError());

    clickNamed(screen, QStringLiteral("compose-clear"));
    for (const char* name : {"compose-title", "compose-body", "compose-category", "compose-price"}) {
        QCOMPARE(field(screen, name)->text(), QString());
        QVERIFY(!field(screen, name)->hasError());
    }
    QVERIFY(screen->photos().isEmpty());
    QCOMPARE(screen->type(), QStringLiteral("listing"));
    // Кемерово differs from the city a new composer starts with, so this tells a kept city from
    // one reset to its starting value.
    QCOMPARE(field(screen, "compose-city")->text(), QStringLiteral("Кемерово"));
    QVERIFY(findNamed<QCheckBox>(screen, "compose-negotiable")->isChecked());
}

void ComposeScreenTest::draftSurvivesClosingAndReopening() {
    ComposeRig c;
    ComposeScreen* screen = c.open();
    chooseType(screen, QStringLiteral("resume"));
    typeInto(screen, "compose-title", QStringLiteral("Сварщик НАКС "));
    typeInto(screen, "compose-price", QStringLiteral("120000"));
    clickNamed(screen, QStringLiteral("compose-negotiable"));
    c.nextPick = c.pictures(1);
    clickNamed(screen, QStringLiteral("compose-gallery"));
    c.close();
    // A draft holds the form as typed, not as it would be sent: the title keeps its trailing blank
    // and the price stays a string although the tick is set. Photos are not part of it, which is
    // why the reopened screen has none.
    QCOMPARE(dump(*c.storedDraft()),
             dump(Json{{"type", "resume"}, {"title", "Сварщик НАКС "}, {"body", ""}, {"city", "Омск"},
                       {"category", ""}, {"price", "120000"}, {"negotiable", true}}));

    screen = c.open();
    QCOMPARE(screen->type(), QStringLiteral("resume"));
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Сварщик НАКС "));
    QCOMPARE(field(screen, "compose-price")->text(), QStringLiteral("120000"));
    QVERIFY(findNamed<QCheckBox>(screen, "compose-negotiable")->isChecked());
    // Restoring the tick must also bring back its effect on the price field, not just the mark in
    // the box.
    QVERIFY(!field(screen, "compose-price")->isEnabled());
    QVERIFY(screen->photos().isEmpty());
}

void ComposeScreenTest::orderComposerTakesTheDraftWithItsType() {
    ComposeRig c;
    ComposeScreen* screen = c.open();
    typeInto(screen, "compose-title", QStringLiteral("Как варить алюминий"));
    typeInto(screen, "compose-city", QStringLiteral("Томск"));
    c.close();
    // The draft was written as a question, yet the requested type wins and only the other values
    // are taken over. With an edited record it is the other way round: there the record's type
    // wins.
    screen = c.open(std::nullopt, QStringLiteral("order"));
    QCOMPARE(screen->type(), QStringLiteral("order"));
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Как варить алюминий"));
    QCOMPARE(field(screen, "compose-city")->text(), QStringLiteral("Томск"));
    QCOMPARE(field(screen, "compose-body")->label(), QStringLiteral("Описание задания"));
}

void ComposeScreenTest::editingNeverTouchesTheDraft() {
    ComposeRig c;
    const Json draft{{"type", "listing"}, {"title", "Черновик"}, {"body", ""}, {"city", "Омск"},
                     {"category", ""},    {"price", "5"},         {"negotiable", false}};
    // The draft is stored before the screen opens, so a composer that loaded it by mistake would
    // show "Черновик" instead of the record's title.
    runTask(c.rig.controller->saveDraft(draft));
    c.rig.controller->flushNotifications();
    const Json record{{"id", 9}, {"type", "question"}, {"title", "Мой вопрос"}, {"body", "Текст вопроса"}};
    ComposeScreen* screen = c.open(record);
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Мой вопрос"));
    typeInto(screen, "compose-title", QStringLiteral("Изменённый вопрос"));
    // Closing is the moment a new publication's text would be stored. While editing, the changed
    // title is dropped and the draft has to stay exactly as it was.
    c.close();
    QCOMPARE(dump(*c.storedDraft()), dump(draft));
}

void ComposeScreenTest::successUploadsPhotosAndCloses() {
    ComposeRig c;
    // An earlier draft is put in place so that the empty one at the end proves a removal, not
    // merely that nothing was ever stored.
    runTask(c.rig.controller->saveDraft(Json{{"title", "старое"}}));
    c.rig.controller->flushNotifications();
    c.rig.script.answer("POST", "/api/publications", jsonAnswer(created(55)));
    c.rig.script.answer("POST", "/api/publications/55/media", jsonAnswer(Json{{"item", Json{{"id", 1}}}}));
    QPointer<ComposeScreen> screen = c.open();
    fillValid(screen);
    const QStringList pictures = c.pictures(2);
    c.nextPick = pictures;
    clickNamed(screen, QStringLiteral("compose-gallery"));
    c.rig.service.clearRequests();
    // A click is used here instead of runTask so that control comes back while the submission is
    // still going. The next three checks see that state: busy button, clear disabled.
    clickNamed(screen, QStringLiteral("compose-submit"));
    QVERIFY(screen->submitting());
    QVERIFY(findNamed<torvan::kit::Button>(screen, "compose-submit")->isBusy());
    QVERIFY(!findNamed<QWidget>(screen, "compose-clear")->isEnabled());
    // QTRY_VERIFY runs the event loop, which lets the replies arrive, until the composer has been
    // destroyed.
    QTRY_VERIFY(!screen);
    QCOMPARE(c.navigator->depth(), 1);
    // The uploads have to follow the creation, because their path contains the id 55 from its
    // reply.
    QCOMPARE(sentWrites(c.rig), (QStringList{"POST /api/publications", "POST /api/publications/55/media",
                                             "POST /api/publications/55/media"}));
    const auto uploads = c.rig.service.requestsTo(QStringLiteral("/api/publications/55/media"));
    QCOMPARE(uploads[0].parts.first().fileName().value_or(QString()), QStringLiteral("photo-1.png"));
    QCOMPARE(uploads[1].parts.first().fileName().value_or(QString()), QStringLiteral("photo-2.png"));
    QVERIFY(sentRequests(c.rig).contains("GET /api/publications?per_page=20&page=1"));
    // The message is looked up on the navigator, as it has to outlive the screen that caused it.
    QCOMPARE(shownMessage(c.navigator.get()), QStringLiteral("Публикация создана"));
    // The created publication's draft is gone and the closing composer did not store it again.
    QCOMPARE(dump(*c.storedDraft()), dump(Json::object()));
}

void ComposeScreenTest::refusalKeepsTheInput() {
    ComposeRig c;
    // No upload reply is scripted: without a created publication there is no id to attach the
    // photo to. The text in this 401 reply is what the user must see, word for word.
    c.rig.script.answer("POST", "/api/publications",
                        jsonAnswer(Json{{"message", "Войдите в аккаунт."}}, 401));
    ComposeScreen* screen = c.open();
    fillValid(screen);
    c.nextPick = c.pictures(1);
    clickNamed(screen, QStringLiteral("compose-gallery"));
    runTask(screen->submit());
    QCOMPARE(shownMessage(screen), QStringLiteral("Войдите в аккаунт."));
    QVERIFY(shownMessageIsError(screen));
    QVERIFY(!screen->submitting());
    QVERIFY(findNamed<QWidget>(screen, "compose-submit")->isEnabled());
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Продам инвертор"));
    QCOMPARE(screen->photos().size(), 1);
    QCOMPARE(c.navigator->currentPage(), screen);
    // Nothing was created, so the next attempt has to be a new POST and not a change to an
    // existing record.
    QVERIFY(!screen->editing());
}

void ComposeScreenTest::failedUploadSwitchesToEditing() {
    ComposeRig c;
    // The form has no field for grade. Finding it in the later PATCH shows that the composer took
    // over the record from the creation reply.
    const Json item{{"id", 55}, {"type", "question"}, {"title", "Продам инвертор"},
                    {"attributes", Json{{"grade", "A"}}}};
    c.rig.script.answer("POST", "/api/publications", jsonAnswer(Json{{"item", item}}));
    int uploads = 0;
    bool refuseSecond = true;
    c.rig.script.answer("POST", "/api/publications/55/media", [&uploads, &refuseSecond](const RecordedRequest&) {
        // The count runs on across both submissions. The first stops at 2, where photo-2 is
        // refused, and the retry goes on with 3 and 4.
        return ++uploads == 2 && refuseSecond ? jsonAnswer(Json{{"message", "Файл слишком большой"}}, 413)
                              : jsonAnswer(Json{{"item", Json{{"id", uploads}}}});
    });
    c.rig.script.answer("PATCH", "/api/publications/55", jsonAnswer(Json{{"item", item}}));
    QPointer<ComposeScreen> screen = c.open();
    fillValid(screen);
    const QStringList pictures = c.pictures(3);
    c.nextPick = pictures;
    clickNamed(screen, QStringLiteral("compose-gallery"));
    c.rig.service.clearRequests();
    // The publication is created and photo-1 goes up before photo-2 is refused. Uploading stops
    // there: a try at photo-3 would have been accepted, yet it is reported as missing below.
    runTask(screen->submit());

    QVERIFY(screen);
    // Editing mode is what makes the retry a PATCH to id 55; staying in creation mode would
    // publish the same text twice.
    QVERIFY(screen->editing());
    QCOMPARE(screen->appBar()->title(), QStringLiteral("Редактирование"));
    QCOMPARE(findNamed<torvan::kit::Button>(screen, "compose-submit")->text(), QStringLiteral("Сохранить изменения"));
    QVERIFY(!findNamed<QWidget>(screen, "compose-type")->isEnabled());
    // A photo leaves the list as soon as it is uploaded, so the retry cannot send photo-1 again.
    QCOMPARE(screen->photos(), pictures.mid(1));
    // The message joins three parts: the publication exists, the service's own reason as received,
    // and the names of all photos still missing, including the one that was not tried.
    QCOMPARE(shownMessage(screen), QStringLiteral("Публикация создана, но не все фото загружены. Файл слишком "
                                                  "большой Не загружены: photo-2.png, photo-3.png."));
    QVERIFY(shownMessageIsError(screen));

    // Trying again saves the same publication and sends only the photos that are missing.
    refuseSecond = false;
    c.rig.service.clearRequests();
    runTask(screen->submit());
    QCOMPARE(sentWrites(c.rig), (QStringList{"PATCH /api/publications/55", "POST /api/publications/55/media",
                                             "POST /api/publications/55/media"}));
    Json body = bodyOf(*firstWrite(c.rig, "PATCH"));
    QCOMPARE(QString::fromStdString(body["attributes"].dump()), QStringLiteral(R"({"grade":"A"})"));
    const auto sent = c.rig.service.requestsTo(QStringLiteral("/api/publications/55/media"));
    QCOMPARE(sent[0].parts.first().fileName().value_or(QString()), QStringLiteral("photo-2.png"));
    QCOMPARE(sent[1].parts.first().fileName().value_or(QString()), QStringLiteral("photo-3.png"));
    QTRY_VERIFY(!screen);
    // The retry counts as an update, so it reports a different text from the one shown after a
    // creation.
    QCOMPARE(shownMessage(c.navigator.get()), QStringLiteral("Публикация обновлена"));
    // No draft comes back for a publication that exists.
    QCOMPARE(dump(*c.storedDraft()), dump(Json::object()));
}

void ComposeScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ComposeScreenTest::screenshots() {
    QFETCH(bool, dark);
    // The theme is applied before any rig exists, so the screens are built under it from the
    // start.
    torvan::theme::apply(*qApp, dark ? torvan::theme::Brightness::Dark : torvan::theme::Brightness::Light);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    {
        ComposeRig c;
        ComposeScreen* screen = c.open();
        chooseType(screen, QStringLiteral("listing"));
        // Three letters, a short description and a blank city make all three required fields fail
        // at once, so one picture shows every message. The refused submission also keeps the
        // screen open for it.
        typeInto(screen, "compose-title", QStringLiteral("Инв"));
        typeInto(screen, "compose-body", QStringLiteral("Коротко"));
        typeInto(screen, "compose-city", QStringLiteral(" "));
        typeInto(screen, "compose-price", QStringLiteral("1500,50"));
        clickNamed(screen, QStringLiteral("compose-submit"));
        saveScreenshot(c.navigator.get(), QStringLiteral("compose_listing_errors") + suffix);
        clickNamed(screen, QStringLiteral("compose-clear"));
        c.close();
    }
    {
        ComposeRig c;
        ComposeScreen* screen = c.open(std::nullopt, QStringLiteral("order"));
        typeInto(screen, "compose-title", QStringLiteral("Разработать техкарту сварки трубопровода"));
        typeInto(screen, "compose-body",
                 QStringLiteral("Нужна технологическая карта на сварку стыков труб 219×8, сталь 09Г2С, "
                                "способ РД. Сроки — две недели."));
        typeInto(screen, "compose-category", QStringLiteral("Технология"));
        // The tick puts the disabled price field into this picture, next to a strip of four
        // photos, well within the limit of ten.
        clickNamed(screen, QStringLiteral("compose-negotiable"));
        c.nextPick = c.pictures(4);
        clickNamed(screen, QStringLiteral("compose-gallery"));
        saveScreenshot(c.navigator.get(), QStringLiteral("compose_order_photos") + suffix);
    }
    {
        ComposeRig c;
        // A record with an id opens the form in its editing state, with the changed title and the
        // locked type row.
        c.open(Json{{"id", 3}, {"type", "question"}, {"title", "Чем варить нержавейку?"},
                                            {"body", "Толщина 2 мм, аргон есть."}, {"city", "Томск"}});
        saveScreenshot(c.navigator.get(), QStringLiteral("compose_question_edit") + suffix);
    }
    // The theme belongs to the whole application, so the light one set in initTestCase() is
    // restored for whatever runs next.
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

// QTEST_MAIN creates the application object that qApp refers to in the slots. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(ComposeScreenTest)
#include "compose_screen_test.moc"

// The specialist passport page against the fake service: the id it asks for,
// the label tables, the settings form (availability line, list values, the
// save body), save and replacement of the public link, and what another's
// passport leaves out.

#include "screens/specialist_passport/specialist_passport_screen.h"

#include "core/api_client.h"
#include "core/app_controller_fixture.h"
#include "core/external_links.h"
#include "screens/specialist_passport/passport_sections.h"
#include "screens/specialist_passport/passport_settings.h"
#include "screens/specialist_passport/passport_values.h"
#include "support/widget_helpers.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/tag_chips.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>

// Opens the passport page in a navigator over scripted answers, then compares the requests sent
// and the widgets shown with what is expected. PassportRig holds the fake service, the navigator
// and the page, and catches links meant for the system's browser. An own passport takes two
// requests, trust data for the public id and then the passport under that id; another's takes just
// the second. Answers must be scripted before the action that asks for them. Tests that check a
// later step clear the recorded requests first, so that loading does not show up in their lists.
Q_DECLARE_METATYPE(torvan::Json)

using namespace torvan;
using namespace torvan::test;
using namespace torvan::specialist_passport;

namespace {

// The page reads this first for an own passport, to learn the public id it then asks for.
const char* kTrust = "/api/profile/trust";

// Some gaps are deliberate: the second document has only a title, languages are empty, and
// show_document_numbers is absent, so tests can check the defaults. The name starts with a small
// "ё" to check that the avatar letter is made a capital outside ASCII too.
Json passportAnswer(const char* publicId = "SP-7F3K") {
    Json answer = Json::parse(R"({
        "user": {"display_name": "ёлкин Пётр", "headline": "Инженер-технолог НАКС III", "city": "Сургут",
                 "bio": "Трубопроводы и резервуары, 14 лет в полевых условиях."},
        "trust": {
            "engineering_status": {"eligible": true, "specialist": {"competencies": [
                {"process_code": "135", "material_group": "M01", "welding_positions": ["PA", "PF"]}]}},
            "documents": [
                {"title": "Аттестат НАКС", "issuer": "АЦ НАКС", "document_number": "ЗСЛ-1ГАЦ-I-08521",
                 "verification_method": "registry" },
                {"title": "Удостоверение"}],
            "passport_metrics": {"completeness": 85, "verified_documents": 2, "verified_competencies": 1},
            "passport": {"availability": "limited", "visibility": "members",
                         "work_formats": ["rotation", "onsite"], "industries": ["Нефтегаз"],
                         "preferred_regions": ["ХМАО"], "languages": [], "travel_ready": true,
                         "remote_ready": false, "accepts_expert_requests": true}}
    })");
    // Set here: a raw string holding "//" would hide the test class from moc.
    answer["trust"]["documents"][0]["verification_url"] = "https://naks.ru/registry/1";
    // Not a web address, so showsTheAnswer() can check that this document gets no source button.
    answer["trust"]["documents"][1]["verification_url"] = "file:///etc/passwd";
    answer["trust"]["passport"]["public_id"] = publicId;
    return answer;
}

// The smallest trust answer that leads the page on to its second request.
Json trustAnswer(const char* publicId) { return Json{{"passport", Json{{"public_id", publicId}}}}; }

// The id goes in as it is, without encoding, so callers pass ids that need none.
QString passportPath(const QString& id) { return QStringLiteral("/api/specialist-passports/") + id; }

struct PassportRig {
    PassportRig() {
        rig.signIn(userRecord(7));
        // The setter returns the opener it replaces, which is kept for the destructor. The lambda
        // records the address and reports success, so no real browser starts.
        previousOpener = setExternalUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // Signing in may leave requests on record; tests compare complete lists, so these start
        // empty.
        rig.service.clearRequests();
    }
    // Runs before the members are destroyed, so the opener never points at a dead list.
    ~PassportRig() { setExternalUrlOpener(previousOpener); }
    // The opener holds this object's address, and a copy would restore the previous opener a
    // second time.
    PassportRig(const PassportRig&) = delete;
    PassportRig& operator=(const PassportRig&) = delete;

    // The own passport, loaded.
    SpecialistPassportScreen* openOwn(const Json& answer = passportAnswer()) {
        // The id is read from the answer itself, so the trust data, the path and the passport
        // agree whatever id a test puts there.
        const QString id = json::displayText(passportOf(answer), "public_id");
        rig.script.answer("GET", kTrust, jsonAnswer(trustAnswer(id.toUtf8().constData())));
        rig.script.answer("GET", passportPath(id), jsonAnswer(answer));
        // No id is passed: for an own passport the page takes it from the trust data.
        return open(QString(), true);
    }
    // Pass false for waitForContent when the page should end in another state, as waiting for
    // Content would then time out and fail the test.
    SpecialistPassportScreen* open(const QString& publicId, bool own, bool waitForContent = true) {
        screen = new SpecialistPassportScreen(*rig.controller, publicId, own);
        navigator.setRoot(screen);
        navigator.resize(720, 2200);
        navigator.show();
        if (waitForContent) settle();
        return screen;
    }
    void settle() {
        // On a timeout the macro's return leaves only the lambda; the failure is recorded and
        // settle() returns as usual.
        [this] { QTRY_COMPARE(screen->states()->state(), kit::LoadStateView::State::Content); }();
    }
    QString shownMessage() const {
        // Gives an empty string while there is no host or no bar, so QTRY_COMPARE can poll this
        // until a message appears.
        auto* host = kit::MessageBarHost::of(navigator.currentPage());
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    template <class T = QWidget>
    T* named(const char* name) const {
        // Returns null when nothing has that name and type, which the tests also use to prove that
        // a control is absent.
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // Joins the labels of all parts with this name into one list: four metrics with a value and a
    // caption each give eight strings. The search covers descendants only, so a part that is
    // itself a label adds nothing of its own.
    QStringList texts(const char* name) const {
        QStringList found;
        for (QWidget* part : screen->findChildren<QWidget*>(QString::fromLatin1(name))) {
            for (kit::Label* label : part->findChildren<kit::Label*>()) found << label->text();
        }
        return found;
    }
    QCheckBox* format(const char* code) const {
        // The temporary string lives until the call ends, so its c_str() stays valid for the
        // search.
        return named<QCheckBox>((std::string("passport-format-") + code).c_str());
    }
    // Needs an own passport: on another's page settingsAction() is null.
    void openSettings() { QTest::mouseClick(screen->settingsAction(), Qt::LeftButton); }
    // The body of the only PATCH, as sent.
    QString savedBody() const {
        const QList<RecordedRequest> patches = rig.service.requestsTo(QStringLiteral("/api/profile/passport"));
        // Two PATCH requests give an empty string just as none does, so a test waiting for the
        // body also fails on a double save.
        return patches.size() == 1 ? QString::fromUtf8(patches[0].body) : QString();
    }

    // Declared first and so destroyed last, after the navigator and the page that uses its
    // controller.
    ControllerRig rig;
    QList<QUrl> opened;
    ExternalUrlOpener previousOpener;
    Navigator navigator;
    SpecialistPassportScreen* screen = nullptr;
};

}  // namespace

class SpecialistPassportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // Keeps a message from leaving by itself before a test has read it.
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void ownWithoutPublicIdAsksForNoPassport_data();
    void ownWithoutPublicIdAsksForNoPassport();
    void showsTheAnswer();
    void verificationMethodLabels_data();
    void verificationMethodLabels();
    void anothersPassportHasNoOwnerActions();
    void availabilityLineFollowsTheForm();
    void values_data();
    void values();
    void saveBodyKeepsKeyAndFormatOrder_data();
    void saveBodyKeepsKeyAndFormatOrder();
    void savedSettingsCloseAndShowTheReload();
    void refusedSaveKeepsWhatWasTyped();
    void replacingTheLinkShowsTheNewOne();
    void publicLinkEncodesTheId_data();
    void publicLinkEncodesTheId();
    void screenshots_data();
    void screenshots();
};

void SpecialistPassportTest::ownWithoutPublicIdAsksForNoPassport_data() {
    QTest::addColumn<Json>("trust");
    QTest::newRow("no passport") << Json::object();
    QTest::newRow("no public id") << Json{{"passport", Json::object()}};
    // Spaces alone count as no id, so they must not end up in a request path.
    QTest::newRow("blank public id") << Json{{"passport", Json{{"public_id", "  "}}}};
}

void SpecialistPassportTest::ownWithoutPublicIdAsksForNoPassport() {
    QFETCH(Json, trust);
    PassportRig t;
    t.rig.script.answer("GET", kTrust, jsonAnswer(trust));
    // The id given here must be ignored because the passport is the user's own; the list of
    // requests below shows that it was never asked for.
    t.open(QStringLiteral("SP-OTHER"), true, false);
    QTRY_COMPARE(t.screen->states()->state(), kit::LoadStateView::State::Error);
    QCOMPARE(t.screen->states()->errorMessage(), QStringLiteral("Паспорт специалиста ещё не создан."));
    // With nothing still running, the single request below is the full list and not a snapshot
    // taken too early.
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/profile/trust"}));
    // The action exists for an own passport but stays hidden while there is nothing to edit.
    QVERIFY(!t.screen->settingsAction()->isVisible());
}

void SpecialistPassportTest::showsTheAnswer() {
    PassportRig t;
    t.openOwn();
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/profile/trust", "GET /api/specialist-passports/SP-7F3K"}));
    QCOMPARE(t.named<common::LetterAvatar>("passport-avatar")->letter(), QStringLiteral("Ё"));
    QVERIFY(t.named("passport-verified"));
    QCOMPARE(t.screen->identity()->availabilityText(), QStringLiteral("Рассматривает выборочно"));
    // The answer has no figure for the fourth metric, and a missing count is shown as 0.
    QCOMPARE(t.texts("passport-metric"), QStringList({"85%", "заполнено", "2", "документов", "1", "компетенций",
                                                      "0", "проектов ИЦ"}));
    // Work formats come first, in the order of the answer, then industries, then regions. Here
    // "rotation" becomes "Вахта" and "onsite" becomes "На объекте".
    QCOMPARE(t.named<common::TagChips>("passport-scope-chips")->texts(),
             QStringList({"Вахта", "На объекте", "Нефтегаз", "ХМАО"}));
    QStringList lines;
    // Here the named widget is the label itself, so texts(), which looks inside the named parts,
    // would find nothing.
    for (kit::Label* line : t.screen->findChildren<kit::Label*>(QStringLiteral("passport-scope-line"))) lines << line->text();
    QCOMPARE(lines, QStringList({"Готов к командировкам"}));
    QCOMPARE(t.texts("passport-document"),
             QStringList({"Аттестат НАКС", "АЦ НАКС · № ЗСЛ-1ГАЦ-I-08521", "Проверено по официальному реестру",
                          "Удостоверение", "Организация не указана", "Оригинал проверен администрацией"}));
    // Only the web address gets a button; it opens through the system's handler.
    const QList<kit::IconButton*> sources =
        t.screen->findChildren<kit::IconButton*>(QStringLiteral("passport-document-source"));
    QCOMPARE(sources.size(), 1);
    QTest::mouseClick(sources[0], Qt::LeftButton);
    QCOMPARE(t.opened, QList<QUrl>({QUrl(QStringLiteral("https://naks.ru/registry/1"))}));
    // value(1) gives an empty string when the label is missing, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(t.texts("passport-competency").value(1), QStringLiteral("PA, PF"));
}

void SpecialistPassportTest::verificationMethodLabels_data() {
    QTest::addColumn<Json>("method");
    QTest::addColumn<QString>("label");
    // A missing method and an empty one differ: the missing one reads as a manual check, while ""
    // falls under the unknown codes.
    QTest::newRow("missing") << Json() << "Оригинал проверен администрацией";
    QTest::newRow("manual") << Json("manual") << "Оригинал проверен администрацией";
    QTest::newRow("registry") << Json("registry") << "Проверено по официальному реестру";
    QTest::newRow("issuer") << Json("issuer") << "Подтверждено выдавшей организацией";
    QTest::newRow("partner") << Json("partner") << "Подтверждено партнёром Torvan";
    QTest::newRow("unknown") << Json("notary") << "Документ проверен";
    QTest::newRow("empty") << Json("") << "Документ проверен";
}

void SpecialistPassportTest::verificationMethodLabels() {
    QFETCH(Json, method);
    QFETCH(QString, label);
    QCOMPARE(verificationMethodLabel(method), label);
}

void SpecialistPassportTest::anothersPassportHasNoOwnerActions() {
    PassportRig t;
    t.rig.script.answer("GET", passportPath(QStringLiteral("SP-7F3K")), jsonAnswer(passportAnswer()));
    // The blanks and the line break around the id must be trimmed, as the request path below has
    // the bare id. With own set to false no trust data is asked for.
    t.open(QStringLiteral("  SP-7F3K \n"), false);
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/specialist-passports/SP-7F3K"}));
    // The owner's controls are not created at all here, unlike an own passport without an id,
    // where the action exists but is hidden.
    QVERIFY(!t.screen->settingsAction());
    QVERIFY(!t.screen->settingsForm());
    QVERIFY(!t.named("passport-replace-link"));
    QVERIFY(t.named<kit::Button>("passport-copy-link")->isEnabled());
    QVERIFY(t.named<kit::Button>("passport-open-link")->isEnabled());
}

void SpecialistPassportTest::availabilityLineFollowsTheForm() {
    PassportRig t;
    t.openOwn();
    t.openSettings();
    QVERIFY(t.screen->settingsForm()->isVisible());
    t.rig.service.clearRequests();
    QVERIFY(pick(t.named<common::ChoiceField>("passport-availability"), QStringLiteral("Сейчас недоступен")));
    // The line at the top follows the form at once, before any save, and the check below shows
    // that no request is behind it.
    QCOMPARE(t.screen->identity()->availabilityText(), QStringLiteral("Сейчас недоступен"));
    QCOMPARE(t.rig.onTheWire(), 0);
    // A reload without saving shows the saved value again.
    runTask(t.screen->load());
    QCOMPARE(t.screen->identity()->availabilityText(), QStringLiteral("Рассматривает выборочно"));
    // The reload resets the form field too, so the form and the line above agree again.
    QCOMPARE(t.named<common::ChoiceField>("passport-availability")->code(), QStringLiteral("limited"));
}

void SpecialistPassportTest::values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Blank items are dropped and repeats are compared with case: of "сварка", "Сварка", "сварка"
    // the third goes and the second stays.
    QTest::newRow("repeats and case") << "сварка, , Сварка,сварка" << QStringList({"сварка", "Сварка"});
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("only commas") << " , ,, " << QStringList();
    // Items are trimmed before they are compared, so the last " ХМАО" repeats the first, which
    // keeps its place.
    QTest::newRow("order kept") << " ХМАО ,Томская область, ХМАО" << QStringList({"ХМАО", "Томская область"});
}

void SpecialistPassportTest::values() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Qualified because inside this class the plain name means the test slot.
    QCOMPARE(specialist_passport::values(text), expected);
}

void SpecialistPassportTest::saveBodyKeepsKeyAndFormatOrder_data() {
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("formats");
    QTest::newRow("loaded order kept") << QStringList({"rotation", "onsite"}) << QStringList()
                                       << R"(["rotation","onsite"])";
    // Order follows the clicks: the loaded "onsite" stays first and the newly ticked "rotation" is
    // added after it.
    QTest::newRow("ticked goes last") << QStringList({"onsite"}) << QStringList({"rotation"})
                                      << R"(["onsite","rotation"])";
    // Clearing every format must send an empty list; leaving the key out would not tell the
    // service to clear them.
    QTest::newRow("all unticked") << QStringList({"rotation", "onsite"}) << QStringList({"onsite", "rotation"})
                                  << R"([])";
    // A code the form does not know must survive a save, or editing something else would lose it.
    QTest::newRow("unknown code kept") << QStringList({"night"}) << QStringList({"remote"})
                                       << R"(["night","remote"])";
}

void SpecialistPassportTest::saveBodyKeepsKeyAndFormatOrder() {
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, clicks);
    QFETCH(QString, formats);
    PassportRig t;
    Json answer = passportAnswer();
    answer["trust"]["passport"]["work_formats"] = Json::array();
    // Replaces the formats of the sample answer one by one, so that the order of the row is the
    // order loaded.
    for (const QString& code : loaded) answer["trust"]["passport"]["work_formats"].push_back(code.toStdString());
    t.openOwn(answer);
    t.openSettings();
    for (const QString& code : clicks) t.format(code.toLatin1().constData())->click();
    // The text is added to the field's loaded "Нефтегаз", hence the leading comma. The field then
    // reads "Нефтегаз, сварка, , Сварка,сварка", which is saved as three values: "Нефтегаз",
    // "сварка" and "Сварка".
    typeInto(t.screen, QStringLiteral("passport-industries"), QStringLiteral(", сварка, , Сварка,сварка"));
    t.rig.script.answer("PATCH", "/api/profile/passport", jsonAnswer(Json::object()));
    t.rig.service.clearRequests();
    QTest::mouseClick(t.named<kit::Button>("passport-save"), Qt::LeftButton);
    QTRY_VERIFY(!t.savedBody().isEmpty());
    // Compares the raw text, since comparing parsed objects could hide a changed key order. The
    // setting absent from the loaded answer is sent as false, and the empty languages as [].
    QCOMPARE(t.savedBody(),
             QStringLiteral(R"({"availability":"limited","visibility":"members","work_formats":)") + formats
                 + QStringLiteral(R"(,"industries":["Нефтегаз","сварка","Сварка"],"preferred_regions":["ХМАО"],)"
                                  R"("languages":[],"travel_ready":true,"remote_ready":false,)"
                                  R"("accepts_expert_requests":true,"show_document_numbers":false})"));
}

void SpecialistPassportTest::savedSettingsCloseAndShowTheReload() {
    PassportRig t;
    t.openOwn();
    t.openSettings();
    QCOMPARE(t.screen->settingsAction()->toolTip(), QStringLiteral("Закрыть настройки"));
    // Holds back the answer to the save, so the page can be examined while the request is still
    // running.
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("PATCH", "/api/profile/passport", FakeAnswer::held(jsonAnswer(Json::object()), gate));
    Json saved = passportAnswer();
    // These values differ from what the form holds, so seeing them later proves that they came
    // from the reload.
    saved["trust"]["passport"]["availability"] = "unavailable";
    saved["trust"]["passport"]["industries"] = Json::array({"Энергетика"});
    // Replaces the passport answer that openOwn() set, so it must come after opening and before
    // the save.
    t.rig.script.answer("GET", passportPath(QStringLiteral("SP-7F3K")), jsonAnswer(saved));
    t.rig.service.clearRequests();
    auto* save = t.named<kit::Button>("passport-save");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    // A second press while the save runs sends nothing more.
    QTest::mouseClick(save, Qt::LeftButton);
    gate->open();
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Паспорт специалиста сохранён"));
    // One PATCH despite two presses, followed by the same two requests as on opening: a save
    // reloads the page from the service instead of trusting the form.
    QCOMPARE(sentRequests(t.rig), QStringList({"PATCH /api/profile/passport", "GET /api/profile/trust",
                                               "GET /api/specialist-passports/SP-7F3K"}));
    QVERIFY(!t.screen->settingsOpen());
    QVERIFY(!t.screen->settingsForm()->isVisible());
    QCOMPARE(t.screen->identity()->availabilityText(), QStringLiteral("Сейчас недоступен"));
    QCOMPARE(t.named<common::TagChips>("passport-scope-chips")->texts(),
             QStringList({"Вахта", "На объекте", "Энергетика", "ХМАО"}));
    QCOMPARE(t.screen->findChild<kit::TextField*>(QStringLiteral("passport-industries"))->text(),
             QStringLiteral("Энергетика"));
    // The same button is used as before the reload, so it must outlive the reload and be enabled
    // again.
    QVERIFY(save->isEnabled());
}

void SpecialistPassportTest::refusedSaveKeepsWhatWasTyped() {
    PassportRig t;
    t.openOwn();
    t.openSettings();
    typeInto(t.screen, QStringLiteral("passport-languages"), QStringLiteral("Русский"));
    // The service's own message has to reach the user, so its text is one that the page would not
    // show by itself.
    t.rig.script.answer("PATCH", "/api/profile/passport",
                        jsonAnswer(Json{{"message", "Недопустимое значение видимости"}}, 422));
    t.rig.service.clearRequests();
    QTest::mouseClick(t.named<kit::Button>("passport-save"), Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Недопустимое значение видимости"));
    // No reload follows a refusal, as it would overwrite the typed text with the saved values.
    QCOMPARE(sentRequests(t.rig), QStringList({"PATCH /api/profile/passport"}));
    QVERIFY(t.screen->settingsForm()->isVisible());
    QCOMPARE(t.screen->findChild<kit::TextField*>(QStringLiteral("passport-languages"))->text(), QStringLiteral("Русский"));
    // Polled because the button may be enabled again a little after the message appears.
    QTRY_VERIFY(t.named<kit::Button>("passport-save")->isEnabled());
}

void SpecialistPassportTest::replacingTheLinkShowsTheNewOne() {
    PassportRig t;
    t.openOwn();
    t.rig.script.answer("POST", "/api/profile/passport/rotate", jsonAnswer(Json::object()));
    // From here on the trust data gives the new id. This and the passport answer below must be in
    // place before the dialog is confirmed.
    t.rig.script.answer("GET", kTrust, jsonAnswer(trustAnswer("SP-NEW2")));
    t.rig.script.answer("GET", passportPath(QStringLiteral("SP-NEW2")), jsonAnswer(passportAnswer("SP-NEW2")));
    t.rig.service.clearRequests();
    QTest::mouseClick(t.named<kit::Button>("passport-replace-link"), Qt::LeftButton);
    kit::AlertDialog* confirm = nullptr;
    // The assignment inside the condition runs on each poll. value(0) is null while no dialog is
    // open, so polling goes on until one is.
    QTRY_VERIFY((confirm = kit::AlertDialog::openDialogs(t.screen).value(0)));
    QCOMPARE(confirm->title(), QStringLiteral("Заменить публичную ссылку?"));
    // Opening the dialog sends nothing; the old link stays in force until the user confirms.
    QCOMPARE(t.rig.onTheWire(), 0);
    kit::Button* replace = nullptr;
    // The button is found by its caption, so the test does not depend on the order of the dialog's
    // buttons.
    for (kit::Button* button : confirm->findChildren<kit::Button*>()) {
        if (button->text() == QStringLiteral("Заменить")) replace = button;
    }
    QVERIFY(replace);
    QTest::mouseClick(replace, Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Публичная ссылка заменена"));
    // The answer to the rotation is an empty object, so the page can learn the new id only by
    // reading the trust data again.
    QCOMPARE(sentRequests(t.rig), QStringList({"POST /api/profile/passport/rotate", "GET /api/profile/trust",
                                               "GET /api/specialist-passports/SP-NEW2"}));
    QCOMPARE(t.texts("passport-link").value(0), QStringLiteral("SP-NEW2"));
    QCOMPARE(t.screen->linkBlock()->link(), ApiClient::siteOrigin() + QStringLiteral("/?passport=SP-NEW2"));
    QTest::mouseClick(t.named<kit::Button>("passport-copy-link"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), t.screen->linkBlock()->link());
    // The copy message has to take the place of the one about the replaced link.
    QCOMPARE(t.shownMessage(), QStringLiteral("Ссылка на паспорт скопирована"));
}

void SpecialistPassportTest::publicLinkEncodesTheId_data() {
    QTest::addColumn<QString>("publicId");
    QTest::addColumn<QString>("query");
    // A blank becomes "+", "&" becomes "%26" and "=" becomes "%3D", so an id cannot add a
    // parameter of its own to the link.
    QTest::newRow("blank and ampersand") << "SP 7&view=admin" << "/?passport=SP+7%26view%3Dadmin";
    // A plus has to become "%2B", because a bare "+" in a query is read back as a blank.
    QTest::newRow("plus") << "a+b" << "/?passport=a%2Bb";
    // The line break becomes "%0A", so the copied link stays on one line.
    QTest::newRow("line break") << "a\nhttps://x" << "/?passport=a%0Ahttps%3A%2F%2Fx";
    // An empty id still gives a well-formed link, with an empty value.
    QTest::newRow("missing") << "" << "/?passport=";
}

void SpecialistPassportTest::publicLinkEncodesTheId() {
    QFETCH(QString, publicId);
    QFETCH(QString, query);
    PassportRig t;
    // The path uses a fixed id while the answer carries the one under test, so the link is shown
    // to be built from the answer and not from the id the page was opened with.
    t.rig.script.answer("GET", QStringLiteral("/api/specialist-passports/x"),
                        jsonAnswer(passportAnswer(publicId.toUtf8().constData())));
    t.open(QStringLiteral("x"), false);
    const QString expected = ApiClient::siteOrigin() + query;
    QCOMPARE(t.screen->linkBlock()->link(), expected);
    QTest::mouseClick(t.named<kit::Button>("passport-open-link"), Qt::LeftButton);
    QCOMPARE(t.opened.size(), 1);
    // FullyEncoded keeps the percent codes; the default form may decode some of them and hide a
    // difference.
    QCOMPARE(t.opened[0].toString(QUrl::FullyEncoded), expected);
    QTest::mouseClick(t.named<kit::Button>("passport-copy-link"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void SpecialistPassportTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void SpecialistPassportTest::screenshots() {
    QFETCH(bool, dark);
    // Set before the page is built, so its widgets are created under the theme being pictured.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    PassportRig t;
    t.openOwn();
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    t.navigator.resize(720, 1300);
    saveScreenshot(&t.navigator, QStringLiteral("specialist_passport") + suffix);
    t.openSettings();
    QVERIFY(pick(t.named<common::ChoiceField>("passport-availability"), QStringLiteral("Сейчас недоступен")));
    // The open form makes the page longer, so the second picture needs a taller window than the
    // first.
    t.navigator.resize(720, 1900);
    saveScreenshot(&t.navigator, QStringLiteral("specialist_passport_settings") + suffix);
    // The theme belongs to the whole application, so it is set back for whatever runs next.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(SpecialistPassportTest)
#include "specialist_passport_test.moc"

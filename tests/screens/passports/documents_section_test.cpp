/*
 * Runs a documents section inside a passport rig and checks what it shows, what it opens and what
 * it uploads. Apart from the subtitle table, a case builds a rig, changes the project JSON if it
 * has to, calls show(), and then works the widgets found by object name. Cases that upload script
 * the POST answer before the submit click and call settle() before reading the recorded requests.
 * A picker lambda normally stands in for the file dialog; one case leaves the section's own picker
 * in place and answers the real dialog from a timer. The application theme is shared by all cases,
 * so the screenshot case puts it back to Light.
 */
#include "core/api_client.h"
#include "core/external_links.h"
#include "passport_rig.h"
#include "screens/passports/document_parts.h"
#include "screens/passports/documents_section.h"
#include "screens/passports/passport_parts.h"
#include "widgets/kit/icon_button.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace torvan;
using namespace torvan::passports;
using namespace torvan::test;

// Json is a column type in subtitle_data() and is read back with QFETCH, so it has to be known to
// Qt's meta-type system. The macro must stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// Rig whose picker hands back a real JPEG from a temporary directory, so an upload has an actual
// file to read and no system dialog appears.
struct DocumentsRig : PassportRig<DocumentsSection> {
    DocumentsRig() {
        photo = dir.filePath(QStringLiteral("акт ВИК.jpg"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(photo, "JPG");
        common::PhotoPicker picker;
        // The lambda reads `picked` through `this` when it is called, not when it is set up. That
        // is why `picked` can be filled after setPhotoPicker(), and why a case can still change it
        // before the click.
        picker.pickImages = [this](QWidget*) {
            ++picks;
            return picked;
        };
        section->setPhotoPicker(picker);
        picked = QStringList{photo};
    }
    // Deletes the directory and the photo with the rig, so the file stays readable for as long as
    // a case can upload it.
    QTemporaryDir dir;
    QString photo;
    // What the next pick returns; an empty list plays the part of a cancelled dialog.
    QStringList picked;
    // Number of picker calls, which lets a case prove that its click got as far as the picker.
    int picks = 0;
};

QString fieldValue(const MultipartPart& part) { return QString::fromUtf8(part.body); }

}  // namespace

class DocumentsSectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void subtitle_data();
    void subtitle();
    void rowsShowTheDocuments();
    void noDocumentsShowsThePlaceholder();
    void openingADocumentHandsOnAWebAddress_data();
    void openingADocumentHandsOnAWebAddress();
    void uploadSendsFieldsThenFile();
    void refusedUploadKeepsTheDialog();
    void blankTitleUploadsNothing();
    void cancelledPickerOpensNothing();
    void theRealPickerTakesOneLargePhoto_data();
    void theRealPickerTakesOneLargePhoto();
    void screenshots_data();
    void screenshots();
};

void DocumentsSectionTest::subtitle_data() {
    QTest::addColumn<Json>("document");
    QTest::addColumn<QString>("text");
    // All three parts are present: the type code becomes its label, the number follows "№", and
    // 1024 bytes read as 1 КБ.
    QTest::newRow("with number") << Json::parse(R"({"type":"wps","reference_number":"7","size_bytes":1024})")
                                 << "WPS · № 7 · 1 КБ";
    // A missing number drops its whole part, separator included, while a missing size still prints
    // as 0 Б.
    QTest::newRow("without number") << Json::parse(R"({"type":"inspection_report"})") << "Отчёт НК · 0 Б";
    // A type without a label is shown as it came, an empty number counts as none, and a size sent
    // as a string is still read: 1048576 = 1024 × 1024, hence 1.0 МБ.
    QTest::newRow("unlisted type") << Json::parse(R"({"type":"photo","reference_number":"","size_bytes":"1048576"})")
                                   << "photo · 1.0 МБ";
}

void DocumentsSectionTest::subtitle() {
    QFETCH(Json, document);
    QFETCH(QString, text);
    QCOMPARE(documentSubtitle(document), text);
}

void DocumentsSectionTest::rowsShowTheDocuments() {
    DocumentsRig t;
    // Added to the two documents already in the rig's project. It has no url, number or size, and
    // the missing url is what should hide its open button.
    t.project["documents"].push_back(Json{{"id", 14}, {"title", "Карта"}, {"type", "weld_map"}});
    t.show();
    QCOMPARE(t.section->header()->count(), QStringLiteral("3"));
    const auto rows = t.section->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->title(), QStringLiteral("Отчёт ВИК №12"));
    QCOMPARE(rows[0]->subtitle(), QStringLiteral("Отчёт НК · № 12-ВИК · 1 КБ"));
    QVERIFY(rows[0]->openButton()->isVisible());
    QCOMPARE(rows[1]->subtitle(), QStringLiteral("WPS · 2.5 МБ"));
    QVERIFY(!rows[1]->openButton()->isVisible());
    QVERIFY(!rows[2]->openButton()->isVisible());
    QVERIFY(findNamed<QWidget>(&t.host, "passport-document-upload")->isVisible());
}

void DocumentsSectionTest::openingADocumentHandsOnAWebAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");
    // A path on the site gets the site origin in front, and the blank and the Cyrillic letters are
    // percent-encoded as UTF-8: "О" becomes %D0%9E, the blank %20.
    QTest::newRow("blank in the name") << "/media/passports/Отчёт ВИК.jpg"
                                       << ApiClient::siteOrigin()
                                              + "/media/passports/%D0%9E%D1%82%D1%87%D1%91%D1%82%20%D0%92%D0%98%D0%9A.jpg";
    // An address that is already encoded must pass unchanged; encoding it again would turn %20
    // into %2520.
    QTest::newRow("encoded already") << "https://cdn.example/a%20b.pdf" << "https://cdn.example/a%20b.pdf";
    // The line break has to survive as %0A instead of being dropped, which would give a different
    // address.
    QTest::newRow("line break") << "https://cdn.example/a\nb.pdf" << "https://cdn.example/a%0Ab.pdf";
    // Anything but a web address is a path on the site.
    QTest::newRow("another scheme") << "file:///etc/passwd" << ApiClient::siteOrigin() + "/file:///etc/passwd";
}

void DocumentsSectionTest::openingADocumentHandsOnAWebAddress() {
    QFETCH(QString, url);
    QFETCH(QString, opened);
    DocumentsRig t;
    t.project["documents"] = Json::array({Json{{"id", 12}, {"title", "Отчёт"}, {"type", "inspection_report"},
                                               {"url", url.toStdString()}}});
    t.show();
    QStringList handed;
    // The opener is replaced for the whole process and the lambda refers to the local `handed`. It
    // is put back before the first QCOMPARE, because a failed comparison returns from the function
    // at once and would leave the lambda installed with a dangling reference.
    const ExternalUrlOpener previous = setExternalUrlOpener([&handed](const QUrl& address) {
        // FullyEncoded keeps the percent escapes; the default form of toString() decodes some of
        // them and would hide an encoding error.
        handed << address.toString(QUrl::FullyEncoded);
        return true;
    });
    QTest::mouseClick(t.section->rows().first()->openButton(), Qt::LeftButton);
    setExternalUrlOpener(previous);
    QCOMPARE(handed, QStringList{opened});
    QCOMPARE(t.message(), QString());
}

void DocumentsSectionTest::noDocumentsShowsThePlaceholder() {
    DocumentsRig t;
    t.project["documents"] = Json::array();
    // Both the empty list and the withdrawn permission are set before show(): the first brings up
    // the placeholder, the second hides the upload button.
    t.project["permissions"]["can_upload_documents"] = false;
    t.show();
    auto* empty = t.host.findChild<InlineEmpty*>();
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->message(), QStringLiteral("WPS, схемы, сертификаты и отчёты ещё не приложены."));
    QVERIFY(!findNamed<QWidget>(&t.host, "passport-document-upload")->isVisible());
}

void DocumentsSectionTest::uploadSendsFieldsThenFile() {
    DocumentsRig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/documents");
    clickNamed(&t.host, "passport-document-upload");
    kit::AlertDialog* dialog = t.dialog("passport-document-dialog");
    QVERIFY(dialog);
    // The title starts out as the picked file's name, extension included.
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-document-title-field")->text(), QStringLiteral("акт ВИК.jpg"));
    choose(dialog, "passport-document-type", "Акт приёмки");
    // The blanks around the number are deliberate: " А-15 " must arrive as "А-15".
    typeInto(dialog, "passport-document-number", " А-15 ");
    clickNamed(dialog, "passport-document-submit");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const RecordedRequest upload = t.changes().first();
    // Checked before indexing, since a mismatch returns here and parts[0] to parts[3] are never
    // read out of range. The order is part of the check: three text fields, then the file.
    QCOMPARE(upload.parts.size(), 4);
    QCOMPARE(upload.parts[0].name(), QStringLiteral("document_type"));
    // The dialog shows the label "Акт приёмки", but the request carries its code.
    QCOMPARE(fieldValue(upload.parts[0]), QStringLiteral("acceptance_act"));
    QCOMPARE(upload.parts[1].name(), QStringLiteral("title"));
    QCOMPARE(fieldValue(upload.parts[1]), QStringLiteral("акт ВИК.jpg"));
    QCOMPARE(upload.parts[2].name(), QStringLiteral("reference_number"));
    QCOMPARE(fieldValue(upload.parts[2]), QStringLiteral("А-15"));
    QCOMPARE(upload.parts[3].name(), QStringLiteral("file"));
    // The dialog may close a little after the answer has been handled, so this polls instead of
    // checking once.
    QTRY_VERIFY(!t.dialog("passport-document-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Документ добавлен"));
}

void DocumentsSectionTest::refusedUploadKeepsTheDialog() {
    DocumentsRig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/documents", 413);
    clickNamed(&t.host, "passport-document-upload");
    kit::AlertDialog* dialog = t.dialog("passport-document-dialog");
    // The field is prefilled with the file name, so it is emptied before the new title is typed.
    clearField(dialog, "passport-document-title-field");
    typeInto(dialog, "passport-document-title-field", "Акт");
    clickNamed(dialog, "passport-document-submit");
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    // Comparing pointers shows that the very same dialog stayed open with its input, not that a
    // new one was opened.
    QCOMPARE(t.dialog("passport-document-dialog"), dialog);
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-document-title-field")->text(), QStringLiteral("Акт"));
    dialog->reject();
}

void DocumentsSectionTest::blankTitleUploadsNothing() {
    DocumentsRig t;
    t.show();
    clickNamed(&t.host, "passport-document-upload");
    kit::AlertDialog* dialog = t.dialog("passport-document-dialog");
    // The picked file's name is the title; blanks cannot be uploaded.
    auto* submit = findNamed<QAbstractButton>(dialog, "passport-document-submit");
    QVERIFY(submit->isEnabled());
    clearField(dialog, "passport-document-title-field");
    // Two blanks rather than an empty field, so the check covers trimming as well as emptiness.
    typeInto(dialog, "passport-document-title-field", "  ");
    QVERIFY(!submit->isEnabled());
    QVERIFY(t.changes().isEmpty());
    QCOMPARE(t.dialog("passport-document-dialog"), dialog);
    dialog->reject();
}

void DocumentsSectionTest::cancelledPickerOpensNothing() {
    DocumentsRig t;
    t.picked.clear();
    t.show();
    clickNamed(&t.host, "passport-document-upload");
    // Lets queued events run, so a dialog opened with a delay would exist by the time its absence
    // is checked.
    QApplication::processEvents();
    // Without this the case would also pass if the click never reached the picker.
    QCOMPARE(t.picks, 1);
    QVERIFY(!t.dialog("passport-document-dialog"));
    QVERIFY(t.message().isEmpty());
}

void DocumentsSectionTest::theRealPickerTakesOneLargePhoto_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("sent");
    // The height follows the width and is cut down to a whole pixel: 1000 × 2600 / 3000 = 866.67
    // gives 866. In the next row 4032 × 2600 / 3024 = 3466.67 gives 3466.
    QTest::newRow("wide") << QSize(3000, 1000) << QSize(kDocumentPhotoWidth, 866);
    QTest::newRow("portrait photo") << QSize(3024, 4032) << QSize(kDocumentPhotoWidth, 3466);
    // Only the width is limited: 2000 is below 2600, so the picture keeps its size although it is
    // 6000 high.
    QTest::newRow("tall scan within the width") << QSize(2000, 6000) << QSize(2000, 6000);
}

void DocumentsSectionTest::theRealPickerTakesOneLargePhoto() {
    // The section's own picker: the system's open-file dialog, a picture
    // scaled to 2600 px wide (whatever its height) as a JPEG copy, titled
    // with the name the user picked.
    QFETCH(QSize, size);
    QFETCH(QSize, sent);
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("схема стыков.png"));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QVERIFY(image.save(wide, "PNG"));
    // The plain rig, not DocumentsRig, because the latter would replace the picker under test.
    PassportRig<DocumentsSection> t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/documents");
    bool answered = false;
    // A modal file dialog can hold up the click that opened it, so the answer has to come from a
    // timer started before the click.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, &picker, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files || answered) return;
        // Set before the dialog is answered, so a further tick, even one that fires while the file
        // is being chosen, does nothing.
        answered = true;
        chooseInFileDialog(files, wide);
    });
    picker.start(20);
    clickNamed(&t.host, "passport-document-upload");
    QTRY_VERIFY(t.dialog("passport-document-dialog"));
    QVERIFY(answered);
    kit::AlertDialog* dialog = t.dialog("passport-document-dialog");
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-document-title-field")->text(),
             QStringLiteral("схема стыков.png"));
    clickNamed(dialog, "passport-document-submit");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const RecordedRequest upload = t.changes().first();
    QCOMPARE(upload.parts.size(), 4);
    QCOMPARE(fieldValue(upload.parts[1]), QStringLiteral("схема стыков.png"));
    QImage picture;
    // The source was saved as PNG, so decoding the sent body as JPEG checks the conversion along
    // with the size.
    QVERIFY(picture.loadFromData(upload.parts[3].body, "JPEG"));
    QCOMPARE(picture.size(), sent);
}

void DocumentsSectionTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void DocumentsSectionTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        // The inner block destroys the rig before the theme is switched back below.
        DocumentsRig t;
        t.host.resize(640, 320);
        t.show();
        saveScreenshot(&t.host, QStringLiteral("passport_documents") + suffix);
        clickNamed(&t.host, "passport-document-upload");
        QApplication::processEvents();
        saveScreenshot(t.dialog("passport-document-dialog"), QStringLiteral("passport_document_dialog") + suffix);
        t.dialog("passport-document-dialog")->reject();
        // A changed copy is served to the section already on screen, so the last picture shows it
        // after an update, not after a fresh start.
        Json empty = t.project;
        empty["documents"] = Json::array();
        t.serve(empty);
        saveScreenshot(&t.host, QStringLiteral("passport_documents_empty") + suffix);
    }
    theme::apply(*qApp, theme::Brightness::Light);
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(DocumentsSectionTest)
#include "documents_section_test.moc"

/*
 * Builds publication cards, picture widgets, type badges and empty states from hand-written data
 * and compares what they show with fixed expectations. A JSON record goes through makeCard(),
 * which shows the card at a fixed width, and the tests then find its parts by object name and read
 * their text, visibility, position or pixels. Pictures are served by a fake service that is made
 * anew for each test, while the network manager that fetches them is shared by the widgets, so its
 * cache is cleared before the test body runs. Tests that involve loading wait for the picture's
 * state to settle before they look at pixels or request counts.
 */
#include "widgets/common/publication_card.h"

#include "widgets/common/clamped_text.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/tag_chips.h"
#include "widgets/common/type_badge.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/network_image.h"
#include "widgets/theme_widgets.h"

#include "support/fake_service.h"
#include "support/in_flight.h"
#include "support/widget_helpers.h"

#include <QAbstractNetworkCache>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using torvan::common::EmptyState;
using torvan::Json;
using torvan::NetworkImage;
using torvan::PublicationCard;
using torvan::TypeBadge;
using torvan::common::ClampedText;
using torvan::test::FakeAnswer;
using torvan::test::FakeService;

namespace {

// Line counts and elision depend on this width, so changing it can break the tests that expect the
// long texts to be cut at a given line.
constexpr int kCardWidth = 420;
// Prices are expected with this character between groups of digits, so a comparison written with
// an ordinary space there would fail.
const QString kNbsp = QStringLiteral("\u00A0");

// Must stay long enough to overflow three lines at kCardWidth, because the tests expect it to be
// elided on the full card as well as on the compact one. The body below has the same duty with
// four lines.
const char* const kLongTitle =
    "Требуется сварщик НАКС на монтаж технологических трубопроводов высокого давления на "
    "нефтеперерабатывающем заводе, вахта 60/30, проживание и питание за счёт работодателя, "
    "официальное оформление с первого дня";
const char* const kLongBody =
    "Обязанности: сварка стыков трубопроводов из углеродистых и нержавеющих сталей способами РД и РАД, "
    "подготовка кромок, контроль геометрии, ведение журнала сварочных работ. Требования: аттестация НАКС, "
    "опыт на промышленных объектах от трёх лет, умение читать изометрические чертежи. Условия: вахта 60/30, "
    "дорога за счёт компании, спецодежда, премии за качество швов без замечаний ВИК и РК. Оплата по "
    "результатам собеседования, возможен перевод на должность мастера участка после года работы.";

// PNG is lossless, so a solid colour put in here can be compared exactly with a pixel grabbed from
// the screen later.
QByteArray pngBytes(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Bitwise CRC-32 as PNG uses it, lowest bit first. Eight shifts per byte are slow but enough for
// the 17 bytes it is given here. Empty input gives 0, since the start value is simply inverted.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper 24 bits of the register too.
        crc ^= static_cast<quint8>(byte);
        // 0u - (crc & 1u) is a mask: all ones when the low bit is set, zero otherwise. The
        // polynomial is therefore mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid small PNG whose header claims `side` × `side` pixels.
QByteArray pngClaiming(int side) {
    QByteArray bytes = pngBytes(1, 1, Qt::red);
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4) ...
    for (int offset : {16, 20}) {
        // PNG stores numbers with the highest byte first. A side of 30000 is 0x7530, so the four
        // bytes become 00 00 75 30, once at offset 16 for the width and once at 20 for the height.
        bytes[offset] = static_cast<char>((side >> 24) & 0xFF);
        bytes[offset + 1] = static_cast<char>((side >> 16) & 0xFF);
        bytes[offset + 2] = static_cast<char>((side >> 8) & 0xFF);
        bytes[offset + 3] = static_cast<char>(side & 0xFF);
    }
    // The chunk checksum covers the type and the data but not the length: 4 + 13 = 17 bytes from
    // offset 12. Without a new checksum a decoder could reject the file as corrupt before its size
    // mattered.
    const quint32 crc = crc32(bytes.mid(12, 17));
    // The checksum follows directly after those bytes, at 12 + 17 = 29, again with the highest
    // byte first.
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// The base record is untidy on purpose: padded names and telephone, a blank and a numeric entry
// among the welding methods, a second employer name in the attributes and two different dates. The
// expectations in vacancyShowsEveryRow() depend on these details.
Json vacancy() {
    return Json::parse(R"({
        "id": 7, "type": "vacancy", "title": "Сварщик НАКС на трубопроводы",
        "body": "Вахта 60/30, проживание за счёт работодателя.",
        "author": {"id": 3, "display_name": "Отдел кадров", "is_official": true},
        "published_at": "2020-03-14", "created_at": "2020-03-01",
        "company": {"id": 12, "name": "  СтальМонтаж  "},
        "attributes": {"employer": "Запасной работодатель", "specialist_type": " Сварщик ",
                       "welding_methods": ["РД", " ", "РАД", 141]},
        "contact_phone": " +7 900 123-45-67 ", "city": "Тюмень", "price": 185000
    })");
}

// Searches the whole tree below `root` for a widget with both this type and this object name.
// Gives null when there is none, so callers either check the result or rely on the part being
// there.
template <typename T = QWidget>
T* part(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// isVisibleTo() asks whether the part would be visible once `root` is, so a part inside a hidden
// row counts as hidden. A part that does not exist counts as hidden too.
bool shown(QWidget* root, const char* name) {
    QWidget* w = part(root, name);
    return w && w->isVisibleTo(root);
}

// A missing, a hidden and an empty text all come back as an empty string. Where the difference
// matters, the tests also ask shown() about the row.
QString textOf(QWidget* root, const char* name) {
    auto* text = part<ClampedText>(root, name);
    return text && text->isVisibleTo(root) ? text->text() : QString();
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function, and for the data-driven ones around
// each data row. The functions ending in _data fill the table that the function of the same name
// reads with QFETCH.
class PublicationCardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void vacancyShowsEveryRow();
    void rows_data();
    void rows();
    void lineLimits_data();
    void lineLimits();
    void pictureLoadsFromTheService();
    void brokenPictureShowsTheFailureArea();
    void pictureCheckedBeforeDecoding_data();
    void pictureCheckedBeforeDecoding();
    void containFitKeepsTheWholePicture();
    void onlyWebAddressesAreFetched();
    void imageDestroyedWhileLoading();
    void tapOpensThePublication();
    void unchangedRecordIsNotRebuilt();
    void questionAndListingScreenshots();
    void typeBadge_data();
    void typeBadge();
    void emptyStateWithoutMessage();
    void emptyStateWithMessage();

private:
    std::unique_ptr<PublicationCard> makeCard(Json record, bool compact = false);

    // Replaced in init(), so request counts start from nothing in each test. Tests take the
    // address from origin() instead of assuming one.
    std::unique_ptr<FakeService> _service;
};

// Runs once, ahead of the first init(). The switch to Qt's test folders has to come first because
// init() clears the picture cache, and the theme has to be in place before widgets are built whose
// colours are compared.
void PublicationCardTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

void PublicationCardTest::init() {
    _service = std::make_unique<FakeService>();
    // Pictures must come from the fake service, not from the disk cache of an earlier run.
    if (auto* cache = NetworkImage::networkManager().cache()) cache->clear();
}

// Runs after the test function has returned, also when it failed, so the cards and pictures held
// in its local variables are gone before the service is.
void PublicationCardTest::cleanup() {
    _service.reset();
}

// The record is taken by value and moved into the card, so a test can go on changing its own copy
// and hand it to setPublication() later.
std::unique_ptr<PublicationCard> PublicationCardTest::makeCard(Json record, bool compact) {
    auto card = std::make_unique<PublicationCard>(std::move(record), compact);
    card->move(300, 300);  // away from the pointer, so no hover layer shows
    card->resize(kCardWidth, card->heightForWidth(kCardWidth));
    card->show();
    // Showing a widget applies its style and fonts, which can change how tall the text is. The
    // height is therefore asked for again, or rows could be measured in a card that is too short
    // or too tall.
    card->resize(kCardWidth, card->heightForWidth(kCardWidth));
    // Lets pending layout and paint events run, so that positions and line counts are settled when
    // the test reads them.
    QCoreApplication::processEvents();
    return card;
}

void PublicationCardTest::vacancyShowsEveryRow() {
    Json record = vacancy();
    record["title"] = kLongTitle;
    record["body"] = kLongBody;
    auto card = makeCard(record);

    QCOMPARE(part<TypeBadge>(card.get(), "publication-card-badge")->text(), QStringLiteral("Вакансия"));
    QVERIFY(shown(card.get(), "publication-card-official"));
    // The record holds two dates, and 14 March is published_at; created_at would have given the
    // first of the month.
    QCOMPARE(textOf(card.get(), "publication-card-date"), QStringLiteral("14 мар."));
    // The company's name wins over the employer in the attributes and loses its surrounding
    // spaces.
    QCOMPARE(textOf(card.get(), "publication-card-employer"), QStringLiteral("СтальМонтаж"));
    // The specialist type comes first, trimmed, then the methods in their own order. The blank
    // method is dropped and the number 141 becomes text, so five values in the record give four
    // chips.
    QCOMPARE(part<torvan::common::TagChips>(card.get(), "publication-card-chips")->texts(),
             (QStringList{"Сварщик", "РД", "РАД", "141"}));
    QCOMPARE(textOf(card.get(), "publication-card-phone"), QStringLiteral("+7 900 123-45-67"));
    QCOMPARE(textOf(card.get(), "publication-card-city"), QStringLiteral("Тюмень"));
    QCOMPARE(textOf(card.get(), "publication-card-price"), "185" + kNbsp + "000 ₽");
    QVERIFY(!shown(card.get(), "publication-card-answers"));
    // Without media the picture widget is not there at all, which is a stronger demand than being
    // hidden.
    QVERIFY(!part(card.get(), "publication-card-picture"));

    auto* title = part<ClampedText>(card.get(), "publication-card-title");
    auto* body = part<ClampedText>(card.get(), "publication-card-body");
    QCOMPARE(title->visibleLineCount(), 3);
    QVERIFY(title->isElided());
    QVERIFY(title->visibleLines().last().endsWith(u'…'));
    QCOMPARE(body->visibleLineCount(), 4);
    QVERIFY(body->isElided());

    // The rows come in the documented order, top to bottom.
    const QList<const char*> order{"publication-card-badge", "publication-card-title", "publication-card-employer",
                                   "publication-card-chips", "publication-card-body", "publication-card-phone",
                                   "publication-card-city"};
    // Starts below zero so that a first row at 0 would pass. The comparison is strict, so two rows
    // at the same height fail even if they stand side by side.
    int lastY = -1;
    for (const char* name : order) {
        QWidget* w = part(card.get(), name);
        const int y = w->mapTo(card.get(), QPoint(0, 0)).y();
        QVERIFY2(y > lastY, name);
        lastY = y;
    }
    torvan::test::saveScreenshot(card.get(), QStringLiteral("publication_card_vacancy_full"));

    // Built from the same record while the full card is still alive, so the two heights can be
    // compared directly below.
    auto compact = makeCard(record, true);
    QCOMPARE(part<ClampedText>(compact.get(), "publication-card-title")->visibleLineCount(), 2);
    QCOMPARE(part<ClampedText>(compact.get(), "publication-card-body")->visibleLineCount(), 2);
    QVERIFY(compact->height() < card->height());
    torvan::test::saveScreenshot(compact.get(), QStringLiteral("publication_card_vacancy_compact"));
}

// Values are streamed in the order in which the columns are added here, and rows() fetches them by
// name. A new column therefore needs a value at the same place in each row. Plain string literals
// are stored as QString, which is why they fit the text columns.
void PublicationCardTest::rows_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("employer");  // "" = no employer row
    QTest::addColumn<QStringList>("chips");  // empty = no chips
    QTest::addColumn<QString>("phone");     // "" = no telephone row
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("answers");   // "" = no answer count
    QTest::addColumn<QString>("price");     // "" = no price
    QTest::addColumn<bool>("official");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("date");

    QTest::newRow("bare vacancy") << R"({"type":"vacancy","title":"Сварщик"})" << "" << QStringList() << ""
                                  << "Россия" << "" << "" << false << false << "";
    // An empty name is still a name: the employer in the attributes is used when the company's
    // name is null, as the next row shows, but not when it is "".
    QTest::newRow("empty company name does not fall back")
        << R"({"type":"vacancy","company":{"name":""},"attributes":{"employer":"Запасной"}})" << "" << QStringList()
        << "" << "Россия" << "" << "" << false << false << "";
    QTest::newRow("null company name falls back")
        << R"({"type":"vacancy","company":{"name":null},"attributes":{"employer":" Запасной "}})" << "Запасной"
        << QStringList() << "" << "Россия" << "" << "" << false << false << "";
    // Values made of nothing but spaces count as missing, so the telephone row and the chips
    // disappear instead of standing there empty.
    QTest::newRow("blank phone")
        << R"({"type":"vacancy","contact_phone":"   ","attributes":{"specialist_type":"  ","welding_methods":[""]}})"
        << "" << QStringList() << "" << "Россия" << "" << "" << false << false << "";
    // The company, telephone and chips are present in the record but belong to vacancies, so a
    // listing leaves them out. The price shows the number format: 1234.5 is grouped in thousands
    // and gets a decimal comma.
    QTest::newRow("listing shows no vacancy rows")
        << R"({"type":"listing","company":{"name":"Фирма"},"contact_phone":"+7 900",
              "attributes":{"specialist_type":"Сварщик","welding_methods":["РД"]},"price":1234.5})"
        << "" << QStringList() << "" << "Россия" << "" << "1" + kNbsp + "234,5 ₽" << false << false << "";
    // The negotiable flag wins over the number, so 5000 does not appear.
    QTest::newRow("listing negotiable") << R"({"type":"listing","negotiable":true,"price":5000,"city":"Омск"})" << ""
                                        << QStringList() << "" << "Омск" << "" << "Договорная" << false << false << "";
    // A price is shown for a JSON number; the text "5000" is not converted.
    QTest::newRow("listing with price text") << R"({"type":"listing","price":"5000"})" << "" << QStringList() << ""
                                             << "Россия" << "" << "" << false << false << "";
    // "Россия" stands in for a missing city, as in the rows above, but not for one that is present
    // and empty.
    QTest::newRow("empty city stays empty") << R"({"type":"resume","city":""})" << "" << QStringList() << "" << ""
                                            << "" << "" << false << false << "";
    // A question without a count shows 0 instead of hiding the counter, and it shows no price even
    // though both price fields are set.
    QTest::newRow("question without count, with price")
        << R"({"type":"question","price":100,"negotiable":true})" << "" << QStringList() << "" << "Россия" << "0"
        << "" << false << false << "";
    QTest::newRow("question with count") << R"({"type":"question","answer_count":12})" << "" << QStringList() << ""
                                         << "Россия" << "12" << "" << false << false << "";
    // The mark needs a JSON true, not the text "true". The row also shows that news with a price
    // of 10 displays none.
    QTest::newRow("official as text is no mark")
        << R"({"type":"news","author":{"is_official":"true"},"price":10})" << "" << QStringList() << "" << "Россия"
        << "" << "" << false << false << "";
    // Besides the PDF, the list holds a string and a null, which have to be skipped without an
    // error.
    QTest::newRow("documents only give no picture")
        << R"({"type":"order","media":[{"mime_type":"application/pdf","url":"/a.pdf"},"x",null]})" << ""
        << QStringList() << "" << "Россия" << "" << "" << false << false << "";
    // The PDF comes first, so the choice has to go by MIME type and not by position. rows() checks
    // that the picture area is visible, not that it loads, so no answer is registered for this
    // path.
    QTest::newRow("first picture among media")
        << R"({"type":"order","media":[{"mime_type":"application/pdf","url":"/a.pdf"},{"mime_type":"image/png","url":"/b.png"}]})"
        << "" << QStringList() << "" << "Россия" << "" << "" << false << true << "";
    // A null published_at counts as missing. The day is written without a leading zero, so
    // 2020-05-03 becomes "3 мая".
    QTest::newRow("created_at when published_at is null")
        << R"({"type":"order","published_at":null,"created_at":"2020-05-03"})" << "" << QStringList() << ""
        << "Россия" << "" << "" << false << false << "3 мая";
    // Each field here has the wrong JSON type: a list or text where an object belongs, and an
    // object where a list belongs. The card has to come out like the bare vacancy.
    QTest::newRow("mistyped objects are ignored")
        << R"({"type":"vacancy","author":[1],"company":"Фирма","attributes":[],"media":{"url":"x"}})" << ""
        << QStringList() << "" << "Россия" << "" << "" << false << false << "";
}

void PublicationCardTest::rows() {
    QFETCH(QString, record);
    QFETCH(QString, employer);
    QFETCH(QStringList, chips);
    QFETCH(QString, phone);
    QFETCH(QString, city);
    QFETCH(QString, answers);
    QFETCH(QString, price);
    QFETCH(bool, official);
    QFETCH(bool, picture);
    QFETCH(QString, date);
    const Json parsed = Json::parse(record.toStdString());
    auto card = makeCard(parsed);
    // An empty title or body takes no room.
    QCOMPARE(shown(card.get(), "publication-card-title"), !torvan::json::displayText(parsed, "title").isEmpty());
    QCOMPARE(shown(card.get(), "publication-card-body"), !torvan::json::displayText(parsed, "body").isEmpty());
    QCOMPARE(textOf(card.get(), "publication-card-employer"), employer);
    QCOMPARE(shown(card.get(), "publication-card-employer-row"), !employer.isEmpty());
    QCOMPARE(shown(card.get(), "publication-card-chips"), !chips.isEmpty());
    // With no chips expected, the check that they are hidden is enough, and their texts are not
    // read.
    if (!chips.isEmpty()) QCOMPARE(part<torvan::common::TagChips>(card.get(), "publication-card-chips")->texts(), chips);
    QCOMPARE(textOf(card.get(), "publication-card-phone"), phone);
    QCOMPARE(shown(card.get(), "publication-card-phone-row"), !phone.isEmpty());
    // Reads the label directly instead of through textOf(), so an expected "" means that the text
    // itself is empty and not merely that the label is hidden.
    QCOMPARE(part<ClampedText>(card.get(), "publication-card-city")->text(), city);
    QCOMPARE(textOf(card.get(), "publication-card-answers"), answers);
    QCOMPARE(shown(card.get(), "publication-card-answers-icon"), !answers.isEmpty());
    QCOMPARE(textOf(card.get(), "publication-card-price"), price);
    QCOMPARE(shown(card.get(), "publication-card-official"), official);
    // A card without a picture widget passes as false here, because shown() treats a missing part
    // as hidden.
    QCOMPARE(shown(card.get(), "publication-card-picture"), picture);
    QCOMPARE(textOf(card.get(), "publication-card-date"), date);
}

void PublicationCardTest::lineLimits_data() {
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("titleLines");
    QTest::addColumn<int>("bodyLines");
    QTest::newRow("compact") << true << 2 << 2;
    QTest::newRow("full") << false << 3 << 4;
}

// A question is used because it needs nothing beyond title and body. Both texts overflow in both
// modes, so the limit, not the length of the text, decides the line count.
void PublicationCardTest::lineLimits() {
    QFETCH(bool, compact);
    QFETCH(int, titleLines);
    QFETCH(int, bodyLines);
    Json record{{"type", "question"}, {"title", kLongTitle}, {"body", kLongBody}};
    auto card = makeCard(record, compact);
    auto* title = part<ClampedText>(card.get(), "publication-card-title");
    auto* body = part<ClampedText>(card.get(), "publication-card-body");
    QCOMPARE(title->visibleLineCount(), titleLines);
    QCOMPARE(body->visibleLineCount(), bodyLines);
    QVERIFY(title->isElided() && body->isElided());
    // The layout has to give the body exactly the height its clamped lines need, with no gap below
    // and no line cut in half.
    QCOMPARE(body->height(), body->heightForWidth(body->width()));

    // Short texts take only the lines they need and are not cut.
    card->setPublication(Json{{"type", "question"}, {"title", "Короткий"}, {"body", "Одна строка\nи вторая"}});
    // The new texts reach the layout through events. `title` and `body` can be used again because
    // setPublication() keeps the child widgets, which unchangedRecordIsNotRebuilt() checks.
    QCoreApplication::processEvents();
    QCOMPARE(title->visibleLineCount(), 1);
    QVERIFY(!title->isElided());
    // A newline in the text starts a new line of its own, and it counts towards the limit like a
    // wrapped one.
    QCOMPARE(body->visibleLines(), (QStringList{"Одна строка", "и вторая"}));
    QVERIFY(!body->isElided());
}

void PublicationCardTest::pictureLoadsFromTheService() {
    _service->on("GET", "/uploads/weld.png", FakeAnswer::text(pngBytes(64, 36, QColor(0x2F6FBB)), "image/png"));
    Json record = vacancy();
    // A PDF stands in front of the picture, so the single request counted below also shows that
    // the document was not fetched.
    record["media"] = Json::array({Json{{"mime_type", "application/pdf"}, {"url", "/doc.pdf"}},
                                   Json{{"mime_type", "image/png"},
                                        {"url", _service->origin().toString().toStdString() + "/uploads/weld.png"}}});
    auto card = makeCard(record);
    auto* picture = part<NetworkImage>(card.get(), "publication-card-picture");
    QVERIFY(picture && picture->isVisible());
    QTRY_COMPARE(picture->state(), NetworkImage::State::Loaded);
    QCOMPARE(picture->image().size(), QSize(64, 36));
    // The height follows from the widget's width at 16:9, whatever the image measures: a width of
    // 400 would give 225.
    QCOMPARE(picture->height(), qRound(picture->width() * 9.0 / 16.0));

    QCOMPARE(_service->requests().size(), 1);
    const auto& request = _service->lastRequest();
    QCOMPARE(request.path(), QStringLiteral("/uploads/weld.png"));
    QCOMPARE(request.header("user-agent"), NetworkImage::userAgent());
    QVERIFY(NetworkImage::userAgent().startsWith("Torvan/"));
    // Pictures can live on other hosts, so their requests must not carry the user's sign-in or
    // cookies.
    QVERIFY(!request.hasHeader("authorization"));
    QVERIFY(!request.hasHeader("cookie"));

    // The picture sits between the header and the title.
    const int pictureY = picture->mapTo(card.get(), QPoint(0, 0)).y();
    QVERIFY(pictureY > part(card.get(), "publication-card-badge")->mapTo(card.get(), QPoint(0, 0)).y());
    QVERIFY(pictureY < part(card.get(), "publication-card-title")->mapTo(card.get(), QPoint(0, 0)).y());
    // Cover fit: the middle of the picture shows the image's colour.
    const QImage shot = card->grab().toImage();
    // The point is in the card's coordinates and is used directly as a pixel position in the grab,
    // which matches at a device pixel ratio of 1.
    const QPoint middle = picture->mapTo(card.get(), picture->rect().center());
    QCOMPARE(shot.pixelColor(middle).rgb(), QColor(0x2F6FBB).rgb());
    torvan::test::saveScreenshot(card.get(), QStringLiteral("publication_card_vacancy_picture"));
}

void PublicationCardTest::brokenPictureShowsTheFailureArea() {
    _service->on("GET", "/uploads/missing.jpg", FakeAnswer::json("{}", 404));
    Json record{{"type", "listing"}, {"title", "Сварочный аппарат"}, {"price", 42000}, {"city", "Казань"}};
    record["media"] = Json::array(
        {Json{{"mime_type", "image/jpeg"}, {"url", _service->origin().toString().toStdString() + "/uploads/missing.jpg"}}});
    auto card = makeCard(record);
    auto* picture = part<NetworkImage>(card.get(), "publication-card-picture");
    QTRY_COMPARE(picture->state(), NetworkImage::State::Failed);
    // A failed picture keeps its place instead of collapsing, so the rows below do not jump.
    QVERIFY(picture->height() > 100);
    const QImage shot = card->grab().toImage();
    // A sixth of the way in from the left at half height: far enough from the centre to hit the
    // plain background of the failure area.
    const QPoint corner = picture->mapTo(card.get(), QPoint(picture->width() / 6, picture->height() / 2));
    QCOMPARE(shot.pixelColor(corner).rgb(), QColor::fromRgba(NetworkImage::kFailureColor).rgb());
    torvan::test::saveScreenshot(card.get(), QStringLiteral("publication_card_listing_broken_picture"));
}

void PublicationCardTest::pictureCheckedBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not a picture") << QByteArray("<html>not found</html>");
    // Decoded at 4 bytes per pixel, 30000 x 30000 would take 3.6 GB, while the file itself is
    // tiny. The size in the header has to be judged before memory is set aside for the pixels.
    QTest::newRow("header claims 30000 x 30000") << pngClaiming(30000);
}

void PublicationCardTest::pictureCheckedBeforeDecoding() {
    QFETCH(QByteArray, body);
    _service->on("GET", "/p.png", FakeAnswer::text(body, "image/png"));
    NetworkImage image;
    image.resize(160, 90);
    image.show();
    image.setUrl(QUrl(_service->origin().toString() + QStringLiteral("/p.png")));
    QTRY_COMPARE(image.state(), NetworkImage::State::Failed);
    // Failure must leave no half-read image behind for callers of image().
    QVERIFY(image.image().isNull());
}

void PublicationCardTest::containFitKeepsTheWholePicture() {
    _service->on("GET", "/wide.png", FakeAnswer::text(pngBytes(64, 32, Qt::red), "image/png"));
    QWidget host;
    // The host paints itself white, so that the strips the picture leaves free have a known
    // colour.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    auto* image = new NetworkImage(&host);
    image->setFit(NetworkImage::Fit::Contain);
    image->setGeometry(0, 0, 100, 100);
    host.resize(100, 100);
    host.show();
    image->setUrl(QUrl(_service->origin().toString() + QStringLiteral("/wide.png")));
    QTRY_COMPARE(image->state(), NetworkImage::State::Loaded);
    const QImage shot = host.grab().toImage();
    // 64 x 32 scaled to a width of 100 is 50 high and, centred, covers y from 25 to 75. So y = 50
    // falls on the picture, while 10 and 90 fall on the host above and below it.
    QCOMPARE(shot.pixelColor(50, 50).rgb(), QColor(Qt::red).rgb());
    QCOMPARE(shot.pixelColor(50, 10).rgb(), QColor(Qt::white).rgb());  // above the letterboxed picture
    QCOMPARE(shot.pixelColor(50, 90).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(shot.pixelColor(2, 50).rgb(), QColor(Qt::red).rgb());     // full width
}

void PublicationCardTest::onlyWebAddressesAreFetched() {
    NetworkImage image;
    image.resize(160, 90);
    image.show();
    QSignalSpy states(&image, &NetworkImage::stateChanged);
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "data:image/png;base64,AAAA"}) {
        image.setUrl(QUrl(QString::fromLatin1(address)));
        // Checked straight after setUrl() with no event loop in between, so the refusal has to
        // happen at once and not as the outcome of a transfer.
        QCOMPARE(image.state(), NetworkImage::State::Failed);
    }
    QCOMPARE(torvan::test::exchangesInFlight(), 0);
    QVERIFY(_service->requests().isEmpty());
    // No address is a state of its own: the widget goes back to Empty and does not stay Failed
    // from the address before.
    image.setUrl(QUrl());
    QCOMPARE(image.state(), NetworkImage::State::Empty);
}

void PublicationCardTest::imageDestroyedWhileLoading() {
    FakeAnswer slow = FakeAnswer::text(pngBytes(8, 8, Qt::green), "image/png");
    // The delay keeps the transfer open between the arrival of the request and the answer. The
    // widget has to be destroyed within that time, or there would be nothing left to cancel.
    slow.delayMs = 300;
    _service->on("GET", "/slow.png", slow);
    auto image = std::make_unique<NetworkImage>();
    image->show();
    image->setUrl(QUrl(_service->origin().toString() + QStringLiteral("/slow.png")));
    QVERIFY(_service->waitForRequests(1));
    QCOMPARE(image->state(), NetworkImage::State::Loading);
    // A QPointer turns null when the reply is deleted, so it can be tested after the widget is
    // gone.
    QPointer<QNetworkReply> reply;
    // The widget does not hand out its reply, so it is looked up among the manager's children by
    // path. Finished replies are skipped because they may still be waiting for deletion.
    for (QNetworkReply* candidate : NetworkImage::networkManager().findChildren<QNetworkReply*>()) {
        if (candidate->url().path() == u"/slow.png" && !candidate->isFinished()) reply = candidate;
    }
    QVERIFY(reply);

    image.reset();
    // The transfer is abandoned with the widget, not left to run into it.
    QVERIFY(!reply || reply->isFinished());
    // Deletion may be immediate or deferred. If the reply still exists, it must have ended by
    // cancellation and not by a completed download.
    if (reply) QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    // Runs the event loop until a deferred deletion has happened, so an abandoned reply does not
    // pile up in the shared manager.
    QTRY_VERIFY(!reply);
    QCOMPARE(torvan::test::exchangesInFlight(), 0);
}

void PublicationCardTest::tapOpensThePublication() {
    const Json record = vacancy();
    auto card = makeCard(record);
    QSignalSpy opened(card.get(), &PublicationCard::opened);
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(kCardWidth / 2, 20));
    QCOMPARE(opened.size(), 1);
    // The signal carries the full record, so a receiver can open the publication without asking
    // the card for it.
    QVERIFY(opened.first().first().value<Json>() == record);
    // The telephone is no link: a tap on it is a tap on the card.
    QWidget* phone = part(card.get(), "publication-card-phone");
    // The click is sent to the telephone widget itself, so the count rises only if the child lets
    // the mouse events through to the card.
    QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(5, phone->height() / 2));
    QCOMPARE(opened.size(), 2);
}

void PublicationCardTest::unchangedRecordIsNotRebuilt() {
    _service->on("GET", "/img.png", FakeAnswer::text(pngBytes(16, 9, Qt::darkCyan), "image/png"));
    Json record = vacancy();
    record["media"] = Json::array(
        {Json{{"mime_type", "image/png"}, {"url", _service->origin().toString().toStdString() + "/img.png"}}});
    auto card = makeCard(record);
    auto* picture = part<NetworkImage>(card.get(), "publication-card-picture");
    QTRY_COMPARE(picture->state(), NetworkImage::State::Loaded);
    const int revision = card->revision();
    // Comparing this list of pointers later shows that no child was added, removed or replaced,
    // which equal texts alone could not prove.
    const QList<QWidget*> children = card->findChildren<QWidget*>();

    // The return value tells whether anything changed; for an equal record the revision has to
    // stay where it is as well.
    QVERIFY(!card->setPublication(record));
    QCOMPARE(card->revision(), revision);
    QCOMPARE(card->findChildren<QWidget*>(), children);

    // A changed record updates the rows in place and keeps the loaded picture.
    record["title"] = "Новый заголовок";
    // Has no visible effect while the record is a vacancy. It matters further down, when the type
    // changes and the count appears.
    record["answer_count"] = 3;
    QVERIFY(card->setPublication(record));
    QCOMPARE(card->revision(), revision + 1);
    QCOMPARE(card->findChildren<QWidget*>(), children);
    QCOMPARE(part<ClampedText>(card.get(), "publication-card-title")->text(), QStringLiteral("Новый заголовок"));
    // Checked without waiting: had the unchanged address been set anew, the picture would be back
    // in Loading or a second request would be counted.
    QCOMPARE(picture->state(), NetworkImage::State::Loaded);
    QCOMPARE(torvan::test::exchangesInFlight(), 0);
    QCOMPARE(_service->requests().size(), 1);

    // Becoming a question hides the vacancy rows and shows the answer count.
    record["type"] = "question";
    QVERIFY(card->setPublication(record));
    QCoreApplication::processEvents();
    QVERIFY(!shown(card.get(), "publication-card-employer-row"));
    QVERIFY(!shown(card.get(), "publication-card-chips"));
    QVERIFY(!shown(card.get(), "publication-card-phone-row"));
    QCOMPARE(textOf(card.get(), "publication-card-answers"), QStringLiteral("3"));
    // The record still holds a price of 185000, so this shows that the type decides whether it
    // appears.
    QCOMPARE(textOf(card.get(), "publication-card-price"), QString());
}

void PublicationCardTest::questionAndListingScreenshots() {
    _service->on("GET", "/torch.png", FakeAnswer::text(pngBytes(320, 180, QColor(0xF36B21)), "image/png"));
    const std::string origin = _service->origin().toString().toStdString();
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    // The selector limits the background to the page itself; a rule without one would also reach
    // the cards inside it.
    page.setStyleSheet(QStringLiteral("#page { background: #F3F5F7; }"));
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    // Taken from the clock because the wording under test depends on the current day.
    const QString today = QDateTime::currentDateTime().toString(Qt::ISODate);
    const Json question{{"type", "question"},
                        {"title", "Чем варить нержавейку 3 мм без прожогов?"},
                        {"body", "Аппарат инверторный, 160 А. Пробовал электроды ОК 61.30 — прожигает на углах."},
                        {"city", "Екатеринбург"},
                        {"answer_count", 5},
                        {"published_at", today.toStdString()}};
    const Json listing{{"type", "listing"},
                       {"title", "Продам горелку TIG с водяным охлаждением"},
                       {"body", "Почти новая, использовалась месяц. Самовывоз или доставка."},
                       {"price", 18500},
                       {"city", "Пермь"},
                       {"author", {{"is_official", true}}},
                       {"created_at", "2021-11-02T08:00:00Z"},
                       {"media", Json::array({Json{{"mime_type", "image/png"}, {"url", origin + "/torch.png"}}})}};
    // The page is the parent of both cards and deletes them when it goes out of scope, so the bare
    // pointers need no clean-up.
    auto* first = new PublicationCard(question, false, &page);
    auto* second = new PublicationCard(listing, true, &page);
    column->addWidget(first);
    column->addWidget(second);
    // The stretch takes up the spare height, so the cards keep their own height at the top of the
    // page.
    column->addStretch(1);
    // The page's margins are 12 on either side, so 420 + 24 leaves the cards exactly kCardWidth.
    page.resize(kCardWidth + 24, 720);
    page.show();
    auto* picture = part<NetworkImage>(second, "publication-card-picture");
    QTRY_COMPARE(picture->state(), NetworkImage::State::Loaded);
    // "сегодня, " is nine characters long with its comma and space. What follows depends on the
    // time of day and is left out of the comparison.
    QCOMPARE(textOf(first, "publication-card-date").left(9), QStringLiteral("сегодня, "));
    QCOMPARE(textOf(first, "publication-card-answers"), QStringLiteral("5"));
    QCOMPARE(textOf(second, "publication-card-price"), "18" + kNbsp + "500 ₽");
    QVERIFY(shown(second, "publication-card-official"));
    torvan::test::saveScreenshot(&page, QStringLiteral("publication_cards_question_listing"));
}

void PublicationCardTest::typeBadge_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    // The colours are written as alpha, red, green, blue with full alpha, the form rgba() returns.
    // The u suffix keeps the literals of type uint, which has to match the column's type.
    QTest::addColumn<uint>("color");
    QTest::newRow("question") << "question" << "Вопрос" << 0xFF168B88u;
    QTest::newRow("vacancy") << "vacancy" << "Вакансия" << 0xFF2F6FBBu;
    QTest::newRow("order") << "order" << "Инженерный центр" << 0xFFB5362Du;
    // A type the badge does not know gets a general label and a grey instead of an empty badge.
    QTest::newRow("unknown") << "poll" << "Публикация" << 0xFF66707Du;
}

void PublicationCardTest::typeBadge() {
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(uint, color);
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: white;"));
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    auto* badge = new TypeBadge(type, &host);
    badge->move(0, 0);
    badge->resize(badge->sizeHint());
    host.resize(badge->sizeHint() + QSize(4, 4));
    host.show();
    QCOMPARE(badge->text(), label);
    QCOMPARE(badge->color().rgba(), color);
    QCOMPARE(badge->font().pixelSize(), 12);
    QCOMPARE(badge->font().weight(), QFont::ExtraBold);
    // The fill is the type's colour at 12 % over the white below.
    const QImage shot = host.grab().toImage();
    // Taken one pixel below the top edge, to stay clear of the letters. For "question", whose red
    // is 22, the fill's red should be about 255 * 0.88 + 22 * 0.12 = 227.
    const QColor fill = shot.pixelColor(badge->width() / 2, 1);
    const QColor expected = torvan::kit::blend(Qt::white, QColor::fromRgba(color), 0.12);
    // Two steps of tolerance per channel allow for rounding when the painter blends the
    // translucent fill.
    QVERIFY2(qAbs(fill.red() - expected.red()) <= 2 && qAbs(fill.green() - expected.green()) <= 2 &&
                 qAbs(fill.blue() - expected.blue()) <= 2,
             qPrintable(fill.name() + " vs " + expected.name()));
    torvan::test::saveScreenshot(&host, QStringLiteral("type_badge_") + type);
}

void PublicationCardTest::emptyStateWithoutMessage() {
    EmptyState state(QStringLiteral("inbox"), QStringLiteral("Публикаций пока нет"));
    state.resize(360, 280);
    state.show();
    QCOMPARE(state.title(), QStringLiteral("Публикаций пока нет"));
    QVERIFY(!state.message().has_value());
    // Without a message the label must not exist at all, so it cannot take up space in the layout
    // either.
    QVERIFY(!state.findChild<QLabel*>(QStringLiteral("empty-state-message")));
    auto* icon = state.findChild<torvan::kit::IconView*>(QStringLiteral("empty-state-icon"));
    QCOMPARE(icon->size(), QSize(44, 44));
    // The colour is looked up through the widget's own theme, so the test holds whichever theme is
    // applied.
    QCOMPARE(icon->color(), torvan::kit::colors(&state).outline);
    // Centred: the title is as far from the left as from the right.
    auto* title = state.findChild<QLabel*>(QStringLiteral("empty-state-title"));
    QCOMPARE(title->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    const int iconCenter = icon->mapTo(&state, icon->rect().center()).x();
    // The centre of a 44-wide rect is 21 in whole pixels. Centred in 360 the icon starts at 158,
    // which gives 179 against 180, so a difference of one is not an error.
    QVERIFY(qAbs(iconCenter - state.width() / 2) <= 1);
    // Only as tall as its content, in the middle of the space.
    const int top = icon->mapTo(&state, QPoint(0, 0)).y();
    const int bottom = title->mapTo(&state, QPoint(0, title->height())).y();
    // The icon is the topmost part and the title the lowest here, so the space above one is
    // compared with the space below the other. The tolerance covers a remainder that does not
    // split evenly.
    QVERIFY(qAbs(top - (state.height() - bottom)) <= 2);
    torvan::test::saveScreenshot(&state, QStringLiteral("empty_state_title_only"));
}

void PublicationCardTest::emptyStateWithMessage() {
    EmptyState state(QStringLiteral("wifi_off"), QStringLiteral("Нет соединения"),
                     QStringLiteral("Нет соединения с сервером."));
    state.resize(360, 280);
    state.show();
    auto* message = state.findChild<QLabel*>(QStringLiteral("empty-state-message"));
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Нет соединения с сервером."));
    QCOMPARE(message->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    auto* title = state.findChild<QLabel*>(QStringLiteral("empty-state-title"));
    // y() is relative to a widget's parent, so this means "below the title" only as long as both
    // labels share one.
    QVERIFY(message->y() > title->y());
    torvan::test::saveScreenshot(&state, QStringLiteral("empty_state_with_message"));
}

// Creates the QApplication that initTestCase() applies the theme to, then runs the private slots.
// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(PublicationCardTest)
#include "publication_card_test.moc"

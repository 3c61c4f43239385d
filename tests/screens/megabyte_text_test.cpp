// A service text of a megabyte in the rows of every family's screen: each
// label that shows it holds the cut text, so laying the rows out stays quick.

#include "core/app_controller_fixture.h"
#include "core/formatting.h"
#include "family_pages.h"
#include "support/widget_helpers.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

QStringList labelsPastTheCut(QWidget* root) {
    QStringList long_;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().size() > common::kMaxShownTextLength + 1) {  // the cut ends in "…"
            long_ << label->objectName() + u'/' + QString::fromLatin1(label->metaObject()->className()) + u' ' +
                         QString::number(label->text().size());
        }
    }
    return long_;
}

}  // namespace

Q_DECLARE_METATYPE(const fuzz::FamilyPage*)

class MegabyteTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<Json>(); }
    void rowsHoldTheCutText_data();
    void rowsHoldTheCutText();
};

void MegabyteTextTest::rowsHoldTheCutText_data() {
    QTest::addColumn<const fuzz::FamilyPage*>("family");
    for (const fuzz::FamilyPage& family : fuzz::familyPages()) {
        if (family.answers) QTest::newRow(qPrintable(family.name)) << &family;
    }
}

void MegabyteTextTest::rowsHoldTheCutText() {
    QFETCH(const fuzz::FamilyPage*, family);
    static const std::string text = fuzz::megabyteText();
    ControllerRig rig;
    // The answers hold from the sign-in on, whose loads fill some pages.
    scriptUserLoads(rig.script);
    rig.userLoadsScripted = true;
    const QList<fuzz::ServedAnswer> answers = family->answers(text);
    for (const fuzz::ServedAnswer& answer : answers) {
        rig.script.answer(answer.method, answer.target, jsonAnswer(answer.body));
    }
    // The sign-in takes the megabyte answers too: as generous a wait as below.
    rig.signIn(userRecord(1, "admin"), QStringLiteral("token-1"), 60000);

    Navigator navigator;
    navigator.resize(560, 960);
    navigator.setRoot(new QWidget);
    QWidget* page = family->make(*rig.controller);
    navigator.push(page);
    navigator.show();
    // Every answer taken and handled; a page that loads its record when a row
    // is opened is opened once its own loads are done. Generous waits: uncut
    // text takes seconds to lay out, and the check below is what fails then.
    const auto served = [&rig, &answers] {
        for (const fuzz::ServedAnswer& answer : answers) {
            if (rig.service.requestsTo(answer.target).isEmpty()) return false;
        }
        return rig.onTheWire() == 0;
    };
    int shownBeforeOpen = 0;
    if (family->open) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.onTheWire() == 0, 60000);
        QApplication::processEvents();
        shownBeforeOpen = fuzz::labelsShowingMegabyteText(page);
        family->open(page);
    }
    QTRY_VERIFY_WITH_TIMEOUT(served(), 60000);
    if (family->open) QTRY_VERIFY_WITH_TIMEOUT(fuzz::labelsShowingMegabyteText(page) > shownBeforeOpen, 60000);
    QApplication::processEvents();
    QVERIFY(!navigator.grab().isNull());

    const QStringList past = labelsPastTheCut(&navigator);
    QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
}

QTEST_MAIN(MegabyteTextTest)
#include "megabyte_text_test.moc"

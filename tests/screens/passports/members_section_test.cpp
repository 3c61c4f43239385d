// The members of a project as their section shows them.

#include "passport_rig.h"
#include "screens/passports/members_section.h"
#include "support/rich_text_labels.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

class MembersSectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void nameTipShowsMarkupAsWritten();
};

void MembersSectionTest::nameTipShowsMarkupAsWritten() {
    // As rich text this string would show a bold x and load an image, so a rendered tip and a
    // literal one cannot be mistaken for each other.
    const QString markup = QStringLiteral("<b>x</b><img src=\"file:///tmp/member.png\">");
    PassportRig<passports::MembersSection> t;
    // Replaces the sample's two members, so the section must show exactly one row and first()
    // below is that row.
    t.project["members"] = Json::array({Json{{"user_id", 17}, {"display_name", markup.toStdString()}, {"role", "inspector"}}});
    t.show();
    const auto rows = t.section->rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->name(), markup);
    // The search starts at the host, and anything it finds is joined into the failure message.
    const QStringList rich = richToolTips(&t.host, markup);
    QVERIFY2(rich.isEmpty(), qPrintable(rich.join(u'\n')));
    auto* name = rows.first()->findChild<QLabel*>(QStringLiteral("passport-member-name"));
    QVERIFY(name);
    QCOMPARE(shownToolTip(name), markup);
}

QTEST_MAIN(MembersSectionTest)
#include "members_section_test.moc"

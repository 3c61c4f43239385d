// Screen readers and UI automation see the kit's controls by role and name: the
// sign-in panel, the feed and the composer are walked through QAccessible.

#include "screens/compose/compose_screen.h"
#include "screens/feed/feed_screen.h"
#include "screens/profile/auth_panel.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/segmented_button.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include "screens/compose/compose_test_support.h"

#include <QAccessible>
#include <QLineEdit>

using torvan::Json;
using namespace torvan::test;

namespace {

// The feed's first page of `count` questions and empty extras.
void answerFeed(ControllerRig& rig, int count) {
    rig.service.setFallback(FakeAnswer::json("{}"));
    rig.script.answer("GET",
                      QStringLiteral("/api/ads?platform=windows&placements=feed_top,feed_inline,section_top"),
                      jsonAnswer(listOf({})));
    rig.script.answer("GET", "/api/market-data", jsonAnswer(Json::object()));
    // One page that says it is the last, with ids from 1 to `count`. The titles carry the id, so a
    // count of 3 gives "Публикация 1" to "Публикация 3", the names the feed test looks for.
    Json page{{"items", Json::array()}, {"pagination", {{"page", 1}, {"pages", 1}, {"total", count}}}};
    for (int id = 1; id <= count; ++id) {
        page["items"].push_back(Json{{"id", id},
                                     {"type", "question"},
                                     {"title", "Публикация " + std::to_string(id)},
                                     {"body", "Подскажите режимы сварки."},
                                     {"city", "Екатеринбург"},
                                     {"published_at", "2026-12-16T08:00:00Z"}});
    }
    // The page size is part of the address, so `count` should stay at 20 or below for the answer
    // to agree with the request.
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(page));
}

// A copy of what an interface said at the time of the walk. Role, name and state do not follow
// later changes, so a test walks the tree again after a click; `object` is a plain pointer that
// the widget's owner can leave dangling.
struct Node {
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QObject* object;
};

// Every interface under `object`, depth first, as a reader walks it.
QList<Node> accessibleTree(QObject* object) {
    QList<Node> nodes;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(object)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* iface = pending.takeFirst();
        // A null child, or an interface whose object is gone, is dropped together with all below
        // it.
        if (!iface || !iface->isValid()) continue;
        nodes.append({iface->role(), iface->text(QAccessible::Name), iface->state(), iface->object()});
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < iface->childCount(); ++i) children.append(iface->child(i));
        // Children go in front of what is still pending, which makes the walk depth first. With a
        // root holding A and B, and A holding A1, the list goes from [A, B] to [A1, B] to [B], so
        // the order is root, A, A1, B.
        pending = children + pending;
    }
    return nodes;
}

// Text for failure messages: the role as its number and the name in quotes, so a button named
// "Войти" reads 43 "Войти". Invisible nodes are left out, as they are in reach, so the message
// lists just what could have matched.
QString describe(const QList<Node>& nodes) {
    QStringList lines;
    for (const Node& node : nodes) {
        if (node.state.invisible) continue;
        lines << QStringLiteral("%1 \"%2\"").arg(int(node.role)).arg(node.name);
    }
    return lines.join(QStringLiteral("; "));
}

// The one visible control of `role` named `name`; fails the test when there is none.
const Node* reach(const QList<Node>& nodes, QAccessible::Role role, const QString& name) {
    // The name has to be equal, not merely contained, and the first match in walk order wins. The
    // pointer leads into `nodes` and is null without a match, which lets a test assert with
    // !reach(...) that a control is absent or hidden.
    for (const Node& node : nodes) {
        if (node.role == role && node.name == name && !node.state.invisible) return &node;
    }
    return nullptr;
}

// Wraps reach in a lambda so that it can stand inside an expression. qFail records the failure at
// the line of use but does not leave the test, so a static empty node is returned in place of a
// null reference; its object is null. Pass a named list, because the reference points into it and
// a temporary one would be gone by the next statement.
#define REACH(nodes, role, name)                                                                                  \
    [&]() -> const Node& {                                                                                        \
        const Node* found = reach(nodes, role, name);                                                             \
        if (!found) QTest::qFail(qPrintable(QStringLiteral("no %1 \"%2\" in: %3").arg(int(role)).arg(name).arg(describe(nodes))), \
                                 __FILE__, __LINE__);                                                            \
        static const Node missing{QAccessible::NoRole, {}, {}, nullptr};                                          \
        return found ? *found : missing;                                                                          \
    }()

}  // namespace

// Each test builds its own widgets and shares nothing but the theme. The screen tests compare
// snapshots from accessibleTree, while the last two tests keep one live interface and watch its
// answers change.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Applied once to the whole application, before the first widget is made.
    void initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }
    void signInPanel();
    void registrationFieldsAreNamedOnlyWhenShown();
    void feed();
    void composer();
    void namesFollowLabelsAndToolTips();
    void cardRoleFollowsClickable();
};

// Checks the panel in its initial mode from a single snapshot. The panel has to be shown before
// the walk, since reach passes over invisible nodes.
void AccessibilityTest::signInPanel() {
    ControllerRig rig;
    torvan::profile::AuthPanel panel{*rig.controller};
    panel.resize(460, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QList<Node> nodes = accessibleTree(&panel);

    const Node& email = REACH(nodes, QAccessible::EditableText, QStringLiteral("Email"));
    // The name must sit on the inner editor, which takes the typing, and not on the field around
    // it.
    QCOMPARE(email.object, findNamed<torvan::kit::TextField>(&panel, QStringLiteral("auth-email"))->editor());
    const Node& password = REACH(nodes, QAccessible::EditableText, QStringLiteral("Пароль"));
    // The password state tells a reader not to speak the typed text. The email field is checked
    // too, so a state set on both fields would not pass.
    QVERIFY(password.state.passwordEdit);
    QVERIFY(!email.state.passwordEdit);
    // The button and the heading both begin with "Войти"; the role and the equality of names keep
    // them apart.
    REACH(nodes, QAccessible::Button, QStringLiteral("Войти"));
    REACH(nodes, QAccessible::StaticText, QStringLiteral("Войти в Torvan"));
    // The mode switch: one segment per mode, the chosen one checked.
    const Node& signIn = REACH(nodes, QAccessible::RadioButton, QStringLiteral("Вход"));
    QVERIFY(signIn.state.checked);
    const Node& registration = REACH(nodes, QAccessible::RadioButton, QStringLiteral("Регистрация"));
    QVERIFY(!registration.state.checked);
    // No control is left nameless.
    for (const Node& node : nodes) {
        if (node.state.invisible) continue;
        // Only controls a user types into or presses must have a name; layout groups and texts may
        // go without. The message lists all visible nodes, because a nameless one can be found
        // only by its neighbours.
        if (node.role == QAccessible::EditableText || node.role == QAccessible::Button ||
            node.role == QAccessible::CheckBox || node.role == QAccessible::RadioButton) {
            QVERIFY2(!node.name.isEmpty(), qPrintable(describe(nodes)));
        }
    }
}

// Compares the tree before and after the switch to registration, so a field that is hidden must
// not be offered to a reader by name.
void AccessibilityTest::registrationFieldsAreNamedOnlyWhenShown() {
    ControllerRig rig;
    torvan::profile::AuthPanel panel{*rig.controller};
    panel.resize(460, 1100);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Passes whether the field does not exist yet or exists but is invisible.
    QVERIFY(!reach(accessibleTree(&panel), QAccessible::EditableText, QStringLiteral("Повторите пароль")));

    auto* mode = findNamed<torvan::kit::SegmentedButton>(&panel, QStringLiteral("auth-mode"));
    // Segments count from 0, so this is the second one; that it is the registration mode is
    // confirmed below by the name of the checked button.
    QTest::mouseClick(mode->segment(1), Qt::LeftButton);
    const QList<Node> nodes = accessibleTree(&panel);
    for (const char* label : {"Имя или никнейм", "Город", "Email", "Пароль", "Повторите пароль"}) {
        REACH(nodes, QAccessible::EditableText, QString::fromUtf8(label));
    }
    QVERIFY(REACH(nodes, QAccessible::RadioButton, QStringLiteral("Регистрация")).state.checked);
    REACH(nodes, QAccessible::Button, QStringLiteral("Создать аккаунт"));
    // The expected name is read from the widget, so the wording of the consent is not repeated
    // here. An empty name would match a nameless check box, which is why the next check rules it
    // out.
    const Node& consent = REACH(nodes, QAccessible::CheckBox,
                                findNamed<QWidget>(&panel, QStringLiteral("auth-consent"))->accessibleName());
    QVERIFY(!consent.name.isEmpty());
    // Consent must start unchecked, so that it is given by the user's own action.
    QVERIFY(!consent.state.checked);
}

// The order matters: the answers are scripted first, the feed is loaded to its end, and only then
// is the screen made from a controller that already has its data.
void AccessibilityTest::feed() {
    ControllerRig rig;
    answerFeed(rig, 3);
    runTask(rig.controller->loadFeed(true));
    torvan::feed::FeedScreen screen{*rig.controller};
    screen.resize(480, 900);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The screen goes on building after it is shown, and a walk during that time could miss cards.
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isBuilding(), 5000);
    const QList<Node> nodes = accessibleTree(&screen);

    // The type filters read as check boxes. Checkable is tested apart from checked, since without
    // it a reader would not announce the state at all.
    const Node& all = REACH(nodes, QAccessible::CheckBox, QStringLiteral("Все"));
    QVERIFY(all.state.checkable);
    QVERIFY(all.state.checked);
    const Node& questions = REACH(nodes, QAccessible::CheckBox, QStringLiteral("Вопросы"));
    QVERIFY(!questions.state.checked);
    // On Linux a combo box reads as its current choice; its own name is the label.
    const Node& period = REACH(nodes, QAccessible::ComboBox, QStringLiteral("За всё время"));
    QCOMPARE(qobject_cast<QWidget*>(period.object)->accessibleName(), QStringLiteral("Период"));
    for (int id = 1; id <= 3; ++id) {
        // The card as a whole is the button, named by its title. The cast proves that the match is
        // the card and not some control inside it.
        const Node& card = REACH(nodes, QAccessible::Button, QStringLiteral("Публикация %1").arg(id));
        QVERIFY(qobject_cast<torvan::kit::Card*>(card.object));
    }

    // Choosing a type moves the checked state with it.
    QTest::mouseClick(qobject_cast<QWidget*>(questions.object), Qt::LeftButton);
    // `nodes` still holds the states from before the click, so the tree is walked again.
    const QList<Node> after = accessibleTree(&screen);
    QVERIFY(REACH(after, QAccessible::CheckBox, QStringLiteral("Вопросы")).state.checked);
    // The old choice must be cleared as well, which shows that one type replaces the other.
    QVERIFY(!REACH(after, QAccessible::CheckBox, QStringLiteral("Все")).state.checked);
}

// Walks the composer as it opens, with the question type chosen, and once more after a change of
// type.
void AccessibilityTest::composer() {
    ComposeRig rig;
    torvan::compose::ComposeScreen* screen = rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(rig.navigator.get()));
    const QList<Node> nodes = accessibleTree(screen);

    // The expected name comes from the bar's own title. Two empty strings would also be equal, so
    // the name is then checked not to be empty.
    const Node& bar = REACH(nodes, QAccessible::ToolBar, screen->findChild<torvan::kit::AppBar*>()->title());
    QVERIFY(!bar.name.isEmpty());
    REACH(nodes, QAccessible::Button, QStringLiteral("Очистить"));
    // These are the labels for a question; the first two change with the type below.
    for (const char* label : {"Кратко сформулируйте вопрос", "Описание проблемы", "Город или регион", "Категория"}) {
        REACH(nodes, QAccessible::EditableText, QString::fromUtf8(label));
    }
    const Node& question = REACH(nodes, QAccessible::CheckBox, QStringLiteral("Вопрос"));
    QVERIFY(question.state.checked);
    QVERIFY(!REACH(nodes, QAccessible::CheckBox, QStringLiteral("Объявление")).state.checked);
    REACH(nodes, QAccessible::Button, QStringLiteral("Камера"));
    REACH(nodes, QAccessible::Button, QStringLiteral("Галерея"));
    REACH(nodes, QAccessible::Button, QStringLiteral("Опубликовать"));

    // Another type renames the fields it relabels.
    QTest::mouseClick(qobject_cast<QWidget*>(REACH(nodes, QAccessible::CheckBox, QStringLiteral("Объявление")).object),
                      Qt::LeftButton);
    // A new walk is needed because the names in `nodes` were copied before the click.
    const QList<Node> listing = accessibleTree(screen);
    REACH(listing, QAccessible::EditableText, QStringLiteral("Заголовок"));
    REACH(listing, QAccessible::EditableText, QStringLiteral("Описание"));
    // "Описание" was matched by equality, so it cannot be the old label. The old name must also be
    // gone, which shows a renamed field rather than a second one beside it.
    QVERIFY(!reach(listing, QAccessible::EditableText, QStringLiteral("Описание проблемы")));
}

// Keeps the interfaces while the labels and tips change, so a name stored when the interface was
// made would fail here.
void AccessibilityTest::namesFollowLabelsAndToolTips() {
    QWidget root;
    auto* field = new torvan::kit::TextField(QStringLiteral("Город"), &root);
    auto* button = new torvan::kit::IconButton(QStringLiteral("close"), QStringLiteral("Закрыть"), {}, &root);
    root.show();

    auto* editor = QAccessible::queryAccessibleInterface(field->editor());
    QCOMPARE(editor->role(), QAccessible::EditableText);
    QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Город"));
    // Nothing is queried again after this call; the same interface has to give the new label.
    field->setLabel(QStringLiteral("Регион"));
    QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Регион"));
    // The error line is the editor's description while it shows.
    field->setErrorText(QStringLiteral("Укажите регион"));
    QCOMPARE(editor->text(QAccessible::Description), QStringLiteral("Укажите регион"));
    // A multi-line field gets a new editor under the same name.
    field->setMultiLine(3, 5);
    // The interface in `editor` belongs to the line editor that setMultiLine replaced, so the new
    // one is looked up.
    QCOMPARE(QAccessible::queryAccessibleInterface(field->editor())->text(QAccessible::Name), QStringLiteral("Регион"));

    auto* iconButton = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iconButton->role(), QAccessible::Button);
    // The button has no label beside it, so its tool tip serves as the name.
    QCOMPARE(iconButton->text(QAccessible::Name), QStringLiteral("Закрыть"));
    // A tip that looks like markup is escaped for the tool tip, read as written.
    button->setToolTip(torvan::kit::plainToolTip(QStringLiteral("<b>Иван</b>")));
    // The escaping is for Qt's tool tip only. The name has to be unescaped again, or a reader
    // would speak the entities in place of the brackets.
    QCOMPARE(iconButton->text(QAccessible::Name), QStringLiteral("<b>Иван</b>"));
}

// One interface is kept through all the changes, so role and actions have to be worked out at each
// call and not when the interface is created.
void AccessibilityTest::cardRoleFollowsClickable() {
    torvan::kit::Card card;
    card.setAccessibleName(QStringLiteral("Объявление"));
    card.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&card);
    QCOMPARE(iface->role(), QAccessible::Grouping);
    // A card that does nothing on a click must not offer a press to automation.
    QVERIFY(!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    card.setClickable(true);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Объявление"));
    QSignalSpy clicked(&card, &torvan::kit::Card::clicked);
    // The press has to emit clicked just as the mouse does, so code connected to the card needs no
    // second path.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
    card.setEnabled(false);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The count stays at 1: a disabled card ignores the press, even when automation calls it
    // directly.
    QCOMPARE(clicked.size(), 1);
}

// Creates the QApplication that qApp refers to in initTestCase, then runs the slots.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

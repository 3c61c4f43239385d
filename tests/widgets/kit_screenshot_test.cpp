/*
 * Renders one page of kit widgets in fixed states to image files, in the light and the dark theme,
 * and checks a few pixels against the theme's colours. The theme is application-wide state: the
 * test applies one before the page is built, because the page reads its text styles while it is
 * constructed. The same page then stays alive across the switch to dark, so widgets have to
 * recolour themselves rather than be built again. The light theme is put back at the end.
 */
#include "support/widget_helpers.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/chip_row.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/segmented_button.h"
#include "widgets/kit/switch.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace torvan;

namespace {

// The font is fixed from the given style when the label is made. With no parent passed, the label
// belongs to nobody until a layout that sits on a widget takes it in.
QLabel* text(const QString& value, const theme::TextStyle& style, QWidget* parent = nullptr) {
    auto* label = new QLabel(value, parent);
    label->setFont(theme::font(style));
    label->setWordWrap(true);
    return label;
}

// Every widget of the kit on one page.
class Gallery : public QWidget {
public:
    // Most widgets here are created without a parent. They become children of the gallery, and are
    // deleted with it, once their layout is attached to the page.
    Gallery() {
        const auto& t = theme::current().text;
        auto* page = new QVBoxLayout(this);
        // No side or top margin, so the app bars run from edge to edge and the first one starts at
        // y 0. The pixel check near the top of the window relies on that.
        page->setContentsMargins(0, 0, 0, 16);
        page->setSpacing(14);

        auto* bar = new kit::AppBar(QStringLiteral("Профессиональное сообщество"));
        bar->setLeadingAction(QStringLiteral("menu"), QStringLiteral("Меню"), QStringLiteral("gallery-menu"));
        bar->addAction(QStringLiteral("search"), QStringLiteral("Поиск"), QStringLiteral("gallery-search"));
        // The returned button is kept because the badge below needs it as its anchor.
        auto* bell = bar->addAction(QStringLiteral("notifications"), QStringLiteral("Уведомления"),
                                    QStringLiteral("gallery-notifications"));
        page->addWidget(bar);
        // The badge is in no layout: it is a child of the bar and takes its place from the button
        // it is attached to. A count of 120 is above 99, so the capped text is what gets drawn.
        auto* bellBadge = new kit::Badge(bar);
        bellBadge->setCount(120);
        bellBadge->attachTo(bell);

        auto* raised = new kit::AppBar(QStringLiteral("Под ней прокручено"));
        raised->setLeadingAction(QStringLiteral("arrow_back"), QStringLiteral("Назад"), QStringLiteral("gallery-back"));
        // Set by hand, as no scroll area is watched here. This puts the flat and the raised bar in
        // the same picture.
        raised->setScrolledUnder(true);
        page->addWidget(raised);

        // Everything below the bars is inset by 16 px. That leaves a strip at the left edge where
        // only the page background is painted, which the test samples.
        auto* body = new QVBoxLayout;
        body->setContentsMargins(16, 0, 16, 0);
        body->setSpacing(14);
        page->addLayout(body);

        // Made without a parent, since the page already has its own layout. It is adopted when
        // added to the body further down.
        auto* buttons = new kit::FlowLayout(nullptr, 8, 8);
        buttons->addWidget(new kit::Button(QStringLiteral("send"), QStringLiteral("Отправить")));
        buttons->addWidget(new kit::Button(QStringLiteral("Тональная"), kit::Button::Variant::Tonal));
        buttons->addWidget(new kit::Button(QStringLiteral("Контурная"), kit::Button::Variant::Outlined));
        buttons->addWidget(new kit::Button(QStringLiteral("Текстовая"), kit::Button::Variant::Text));
        auto* busy = new kit::Button(QStringLiteral("Сохранение"));
        busy->setBusy(true);
        buttons->addWidget(busy);
        auto* disabled = new kit::Button(QStringLiteral("Недоступна"), kit::Button::Variant::Outlined);
        disabled->setEnabled(false);
        buttons->addWidget(disabled);
        auto* danger = new kit::Button(QStringLiteral("delete"), QStringLiteral("Удалить"), kit::Button::Variant::Text);
        danger->setDestructive(true);
        buttons->addWidget(danger);
        body->addLayout(buttons);

        auto* icons = new QHBoxLayout;
        icons->setSpacing(8);
        icons->addWidget(new kit::IconButton(QStringLiteral("favorite"), QStringLiteral("В избранное")));
        icons->addWidget(new kit::IconButton(QStringLiteral("add"), QStringLiteral("Добавить"),
                                             kit::IconButton::Variant::Filled));
        auto* refresh = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                            kit::IconButton::Variant::Tonal);
        icons->addWidget(refresh);
        icons->addWidget(new kit::IconButton(QStringLiteral("share"), QStringLiteral("Поделиться"),
                                             kit::IconButton::Variant::Outlined));
        auto* busyIcon = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                             kit::IconButton::Variant::Tonal);
        busyIcon->setBusy(true);
        icons->addWidget(busyIcon);
        icons->addSpacing(16);
        auto* mail = new kit::IconView(QStringLiteral("mail"), 24);
        icons->addWidget(mail);
        icons->addSpacing(16);
        icons->addWidget(new kit::Switch);
        auto* on = new kit::Switch;
        on->setChecked(true);
        icons->addWidget(on);
        auto* offDisabled = new kit::Switch;
        offDisabled->setEnabled(false);
        icons->addWidget(offDisabled);
        auto* onDisabled = new kit::Switch;
        onDisabled->setChecked(true);
        onDisabled->setEnabled(false);
        icons->addWidget(onDisabled);
        icons->addStretch(1);
        body->addLayout(icons);
        // Created after the icon row was added, so the refresh button is already a child of the
        // gallery and the badge is its sibling.
        auto* countBadge = new kit::Badge(this);
        countBadge->setCount(7);
        countBadge->attachTo(refresh);

        auto* chips = new kit::ChipRow;
        // Set before the chips are added, so the one added as selected below joins a row that
        // already allows a single choice.
        chips->setExclusive(true);
        chips->addFilterChip(QStringLiteral("Все"));
        chips->addFilterChip(QStringLiteral("Вакансии"), true);
        chips->addFilterChip(QStringLiteral("Резюме"));
        auto* assist = new kit::Chip(QStringLiteral("Карта"), kit::Chip::Kind::Assist);
        assist->setIconName(QStringLiteral("map"));
        chips->addChip(assist);
        chips->addChip(new kit::Chip(QStringLiteral("Санкт-Петербург"), kit::Chip::Kind::Input));
        auto* off = new kit::Chip(QStringLiteral("Отключён"));
        off->setEnabled(false);
        chips->addChip(off);
        for (const QString& more : {QStringLiteral("TIG"), QStringLiteral("MMA"), QStringLiteral("НАКС")}) {
            chips->addFilterChip(more);
        }
        body->addWidget(chips);

        auto* segmented = new kit::SegmentedButton(
            {QStringLiteral("День"), QStringLiteral("Неделя"), QStringLiteral("Месяц")});
        segmented->setSelectedIndex(1);
        // Without the cap the control could stretch over the full body width, 900 - 2 * 16 = 868
        // px.
        segmented->setMaximumWidth(420);
        body->addWidget(segmented);

        auto* cards = new QHBoxLayout;
        cards->setSpacing(12);
        const QList<std::pair<kit::Card::Variant, QString>> variants{
            {kit::Card::Variant::Outlined, QStringLiteral("Контурная карточка")},
            {kit::Card::Variant::Filled, QStringLiteral("Заполненная карточка")},
            {kit::Card::Variant::Elevated, QStringLiteral("Приподнятая карточка")}};
        for (const auto& [variant, title] : variants) {
            auto* card = new kit::Card(variant);
            card->setClickable(true);
            card->contentLayout()->addWidget(text(title, t.titleMedium));
            card->contentLayout()->addWidget(
                text(QStringLiteral("Сварщик НАКС, опыт 5 лет, MIG/MAG и TIG, готов к командировкам."), t.bodyMedium));
            auto* progress = new kit::LinearProgress;
            // Two different fill levels: 0.3 on the outlined card, 0.7 on the filled and elevated
            // ones.
            progress->setValue(variant == kit::Card::Variant::Outlined ? 0.3 : 0.7);
            card->contentLayout()->addWidget(progress);
            // Equal stretch gives equal cards: at 900 px the body has 868, less two gaps of 12 is
            // 844, so about 281 px each.
            cards->addWidget(card, 1);
        }
        body->addLayout(cards);

        auto* section = new kit::ExpandableSection(QStringLiteral("Дополнительные условия"));
        section->setSubtitle(QStringLiteral("График, проживание, оплата проезда"));
        section->contentLayout()->addWidget(new QLineEdit(QStringLiteral("Вахта 30/30")));
        section->setExpanded(true);
        body->addWidget(section);
        // Left in its initial closed state, so its label should not show in the picture.
        auto* collapsed = new kit::ExpandableSection(QStringLiteral("Свёрнутый раздел"));
        collapsed->contentLayout()->addWidget(new QLabel(QStringLiteral("Скрыто")));
        body->addWidget(collapsed);
        // Takes up the spare height at the bottom, so the rows above are not pulled apart.
        body->addStretch(1);
    }
};

}  // namespace

class KitScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void lightAndDark();
};

void KitScreenshotTest::lightAndDark() {
    theme::apply(*qApp, theme::Brightness::Light);
    Gallery gallery;
    // A fixed size keeps the sampled points below on the same parts of the page.
    gallery.resize(900, 820);
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QTest::qWait(200);  // switches and rings settle
    const QString light = test::saveScreenshot(&gallery, QStringLiteral("kit-light"));
    // x 5 lies inside the 16 px left margin of the body, so no laid-out widget covers it.
    QCOMPARE(gallery.grab().toImage().pixelColor(5, 300), theme::current().colors.pageBackground);

    theme::apply(*qApp, theme::Brightness::Dark);
    // Gives the event loop time to deliver the style changes and repaint before the grab.
    QTest::qWait(50);
    const QString dark = test::saveScreenshot(&gallery, QStringLiteral("kit-dark"));
    QCOMPARE(gallery.grab().toImage().pixelColor(5, 300), theme::current().colors.pageBackground);
    // y 10 falls in the first app bar, which starts at the very top of the page.
    QCOMPARE(gallery.grab().toImage().pixelColor(300, 10), theme::current().appBar.background);
    // QFileInfo reports size 0 for a file that does not exist, so this catches a failed save as
    // well as an empty image.
    QVERIFY(QFileInfo(light).size() > 0 && QFileInfo(dark).size() > 0);
    theme::apply(*qApp, theme::Brightness::Light);
}

// Supplies main() and the application object behind qApp. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(KitScreenshotTest)
#include "kit_screenshot_test.moc"

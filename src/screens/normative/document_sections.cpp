/*
 * Builds the larger sections of a document's card as widgets from Json records. The functions keep
 * no state: each reads its record once, builds a widget under the given parent and returns it, so
 * a changed record needs a new widget. Links are not opened here; they go back to the page through
 * the OpenLink callback or the PublicationRow signal. Optional parts are dropped, disabled or
 * given a fallback text, depending on the section.
 */
#include "screens/normative/document_sections.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/normative/document_values.h"
#include "screens/normative/normative_parts.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// The tint of the editorial card: teal at 6 % when confirmed, else pale grey-blue.
class EditorialCard : public kit::Card {
public:
    // The tint is applied here as well as in changeEvent, since a new card must have its colour
    // before any palette change happens. _confirmed is already set when the body runs.
    EditorialCard(bool confirmed, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent), _confirmed(confirmed) {
        applyTint();
    }

protected:
    // The unconfirmed fill is computed for this widget, so it has to be computed again under a new
    // palette. The confirmed teal is a fixed colour and simply comes out the same.
    void changeEvent(QEvent* event) override {
        kit::Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) applyTint();
    }

private:
    void applyTint() {
        if (_confirmed) {
            QColor teal = QColor::fromRgba(brand::kTeal);
            // The alpha is replaced after the colour is read, whatever the constant carries: 0.06
            // is about 15 of 255, so what lies behind the card shows through.
            teal.setAlphaF(0.06);
            setBackgroundColor(teal);
        } else {
            setBackgroundColor(kit::toneColor(this, brand::kEditorialFill));
        }
    }
    bool _confirmed;
};

// Clips, wraps and adds the text, then returns the label so that the caller can name, restyle or
// hide it.
kit::Label* addText(QVBoxLayout* layout, const QString& text, kit::TextRole role, QWidget* parent) {
    auto* label = new kit::Label(common::clipForDisplay(text), role, parent);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// One analysis tile: its heading, the member of "engineering_analysis" that holds its text, and
// the icon's name.
struct Tile {
    const char* title;
    const char* key;
    const char* icon;
};
// The order here is the order on the page. The number of entries is also written out in two fixed
// texts of makeEditorialBlock, the "7 разделов" row and the notice that begins "Семисекционный",
// so adding or removing a tile means changing those as well.
constexpr Tile kTiles[] = {
    {"Когда применяется", "applicability", "check_circle"},
    {"Ограничения и исключения", "exclusions_and_limits", "block"},
    {"Юридическая сила", "legal_force", "balance"},
    {"Ключевые требования", "key_requirements", "rule"},
    {"Влияние на производство", "production_impact", "precision_manufacturing"},
    {"Что должно быть подтверждено", "required_evidence", "fact_check"},
    {"Экспертная оговорка", "expert_caveat", "warning"},
};

// A 21-px orange icon beside the bold heading, the text below.
QWidget* makeAnalysisTile(const Tile& tile, const QString& text, QWidget* parent) {
    auto* box = new kit::Card(kit::Card::Variant::Outlined, parent);
    box->setObjectName(QStringLiteral("normative-analysis-tile"));
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* icon = new kit::IconView(QString::fromLatin1(tile.icon), 21, box);
    icon->setColor(orangeMark());
    head->addWidget(icon, 0, Qt::AlignTop);
    // The headings are Cyrillic in plain char strings and must be read as UTF-8; the icon names
    // are ASCII, for which Latin-1 is enough.
    auto* title = new kit::Label(QString::fromUtf8(tile.title), kit::TextRole::TitleSmall, box);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    box->contentLayout()->addLayout(head);
    // A tile without text keeps its icon and heading and only hides the empty label, so the set of
    // tiles is the same for every analysis. The label already has a parent, so making it visible
    // does not open a window of its own.
    addText(box->contentLayout(), text, kit::TextRole::BodyMedium, box)->setVisible(!text.isEmpty());
    return box;
}

}  // namespace

// The status badge, the source's name and the button depend on their fields being filled; the
// heading and the notice are there for any catalog record.
QWidget* makeCatalogSection(const Json& catalog, OpenLink openSource, QWidget* parent) {
    auto* card = new kit::Card(kit::Card::Variant::Outlined, parent);
    card->setObjectName(QStringLiteral("normative-catalog"));
    QVBoxLayout* layout = card->contentLayout();
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* title = new kit::Label(QStringLiteral("Карточка официального фонда"), kit::TextRole::TitleLarge, card);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    const QString status = normativeText(catalog, "source_status");
    // Aligned to the top so that the badge stays level with the first line when the long heading
    // wraps.
    if (!status.isEmpty()) head->addWidget(new common::TintBadge(common::clipForDisplay(status), tealMark(), card), 0, Qt::AlignTop);
    layout->addLayout(head);
    const QString source = normativeText(catalog, "source_name");
    if (!source.isEmpty()) {
        auto* name = addText(layout, source, kit::TextRole::BodyMedium, card);
        kit::setTextRole(name, kit::TextRole::BodyMedium, QFont::Bold);
    }
    // One row for each fact that catalogFacts returns; an empty result adds no rows.
    for (const QString& fact : catalogFacts(catalog)) layout->addWidget(makeTraceRow(QStringLiteral("verified"), fact, card));
    layout->addWidget(makeNormativeNotice(
        QStringLiteral("Статус в каталоге источника является библиографической справкой. Обязательность применения "
                       "устанавливается только после инженерной и правовой проверки."),
        card));
    // Without a link the button is not made at all, while a version's button stays in place,
    // disabled.
    if (!normativeText(catalog, "source_url").isEmpty()) {
        auto* open = new kit::Button(QStringLiteral("open_in_new"), QStringLiteral("Открыть карточку в официальном фонде"),
                                     kit::Button::Variant::Outlined, card);
        open->setObjectName(QStringLiteral("normative-catalog-open"));
        // The link is copied and captured by value along with the callback. The click comes long
        // after this function has returned, when the caller's catalog may be gone.
        const Json link = json::at(catalog, "source_url");
        // The card is the context object, so the connection ends with it.
        QObject::connect(open, &QAbstractButton::clicked, card, [openSource, link] { openSource(link); });
        layout->addWidget(open);
    }
    return card;
}

// Stacks the editorial card, the heading row, the notice, the origin card and the analysis tiles
// in one column. It does not check for an empty analysis; the caller does.
QWidget* makeEditorialBlock(const Json& document, QWidget* parent) {
    const Json analysis = normativeMap(json::at(document, "engineering_analysis"));
    // This one flag drives everything that differs between the two states: the card's tint, the
    // icons, the ink of the status, the expertise row and the notice. The status wording comes
    // from editorialStatusText, which reads the whole document.
    const bool confirmed = isExpertConfirmed(analysis);
    const QString status = editorialStatusText(document);
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("normative-editorial"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* card = new EditorialCard(confirmed, block);
    card->setObjectName(QStringLiteral("normative-editorial-card"));
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new kit::IconView(confirmed ? QStringLiteral("verified") : QStringLiteral("fact_check"), 22,
                                      kit::ColorRole::Primary, card));
    auto* heading = new kit::Label(QStringLiteral("Редакционный разбор · независимая экспертиза"),
                                   kit::TextRole::TitleMedium, card);
    heading->setWordWrap(true);
    head->addWidget(heading, 1);
    card->contentLayout()->addLayout(head);
    auto* statusLabel = addText(card->contentLayout(), status, kit::TextRole::BodyMedium, card);
    statusLabel->setObjectName(QStringLiteral("normative-editorial-status"));
    // addText sets the plain role, so the bold weight is put on afterwards, as with the source's
    // name in the catalog section.
    kit::setTextRole(statusLabel, kit::TextRole::BodyMedium, QFont::Bold);
    // The ink is chosen by the same flag as the tint behind it; the colours are a pair and should
    // be changed as one.
    kit::setTextColor(statusLabel, confirmed ? brand::kTealNoticeInk : brand::kEditorialInk);
    // This row and the next are fixed texts that do not look at the record. Only the expertise row
    // after them follows the confirmed flag.
    card->contentLayout()->addWidget(makeTraceRow(QStringLiteral("edit_note"), QStringLiteral("Редакционная версия: подготовлена"), card));
    card->contentLayout()->addWidget(
        makeTraceRow(QStringLiteral("engineering"), QStringLiteral("Инженерный разбор: доступен, 7 разделов"), card));
    card->contentLayout()->addWidget(
        confirmed ? makeTraceRow(QStringLiteral("shield"), QStringLiteral("Независимая экспертиза: подтверждена"), card)
                  : makeTraceRow(QStringLiteral("hourglass_empty"), QStringLiteral("Независимая экспертиза: ожидается"), card));
    addText(card->contentLayout(),
            QStringLiteral("Юридически значимые решения принимаются по действующей официальной редакции и условиям проекта."),
            kit::TextRole::BodySmall, card);
    column->addWidget(card);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(makeSectionHeading(QStringLiteral("Инженерный разбор"), block));
    titleRow->addWidget(new common::TintBadge(
        common::clipForDisplay(verificationLabel(normativeText(analysis, "verification_level"))), blueMark(), block));
    // The stretch takes the spare width, so the level's badge stays beside the heading instead of
    // drifting to the right edge.
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (!confirmed) {
        auto* notice = makeNormativeNotice(
            QStringLiteral("Семисекционный разбор подготовлен по официальной карточке. Независимый эксперт ещё не "
                           "подтвердил выводы: сверяйте пункты, обязательность и редакцию с официальным текстом."),
            block);
        notice->setObjectName(QStringLiteral("normative-editorial-unconfirmed"));
        column->addWidget(notice);
    }

    auto* origin = new kit::Card(kit::Card::Variant::Outlined, block);
    origin->setObjectName(QStringLiteral("normative-editorial-origin"));
    addText(origin->contentLayout(), QStringLiteral("Происхождение и актуализация"), kit::TextRole::TitleSmall, origin);
    QString author;
    // The origin is tested before the name: for a "metadata_assisted" analysis the row speaks of
    // official metadata even if author_name is filled. For any other origin an empty name falls
    // back to the editorial office.
    if (normativeText(analysis, "analysis_origin") == QLatin1String("metadata_assisted")) {
        author = QStringLiteral("Источник: официальные метаданные");
    } else {
        const QString name = normativeText(analysis, "author_name");
        author = QStringLiteral("Автор: ") + (name.isEmpty() ? QStringLiteral("редакция Torvan") : name);
    }
    origin->contentLayout()->addWidget(makeTraceRow(QStringLiteral("person"), author, origin));
    // Repeats the status text of the card above from the same variable, so the two places cannot
    // differ.
    origin->contentLayout()->addWidget(makeTraceRow(confirmed ? QStringLiteral("verified") : QStringLiteral("hourglass_empty"),
                                                    QStringLiteral("Статус: ") + status, origin));
    origin->contentLayout()->addWidget(makeTraceRow(
        QStringLiteral("event"), QStringLiteral("Следующая проверка: ") + normativeDate(json::at(analysis, "next_review_at")),
        origin));
    column->addWidget(origin);

    // The keys are looked up in the analysis, not in the document around it. Each tile is made
    // whether or not its text is there.
    for (const Tile& tile : kTiles) column->addWidget(makeAnalysisTile(tile, normativeText(analysis, tile.key), block));
    return block;
}

// The label becomes the section's heading and the dates its subtitle; the excerpt and the source's
// button go into the part that unfolds.
kit::ExpandableSection* makeVersionTile(const Json& version, OpenLink openSource, QWidget* parent) {
    auto* tile = new kit::ExpandableSection(common::clipForDisplay(normativeText(version, "label")), parent);
    tile->setObjectName(QStringLiteral("normative-version"));
    tile->setSubtitle(versionSubtitle(version));
    const QString excerpt = normativeText(version, "content_excerpt");
    // A version without an excerpt gets a fixed sentence, so unfolding it does not reveal an empty
    // space.
    auto* text = new kit::Label(common::clipForDisplay(excerpt.isEmpty() ? QStringLiteral("Описание редакции готовится.") : excerpt),
                                kit::TextRole::BodyMedium, tile->content());
    text->setWordWrap(true);
    tile->contentLayout()->addWidget(text);
    const Json source = normativeMap(json::at(version, "source"));
    // No source record means no button. A source without a name still gets one, under a general
    // caption.
    if (!source.empty()) {
        const QString name = normativeText(source, "name");
        auto* open = new kit::Button(QStringLiteral("open_in_new"),
                                     common::clipForDisplay(name.isEmpty() ? QStringLiteral("Официальный источник редакции") : name),
                                     kit::Button::Variant::Outlined, tile->content());
        open->setObjectName(QStringLiteral("normative-version-source"));
        const Json link = json::at(source, "access_url");
        // The button also tells the source's name, so with no link it stays readable but cannot be
        // pressed.
        open->setEnabled(!normativeText(link).isEmpty());
        // Callback and link are captured by value, for the click arrives after the caller's list
        // of versions is gone.
        QObject::connect(open, &QAbstractButton::clicked, tile, [openSource, link] { openSource(link); });
        tile->contentLayout()->addWidget(open, 0, Qt::AlignLeft);
    }
    return tile;
}

// Keeps its own copy of the publication. The row outlives the list it was built from, and the
// signal sends this copy when the row is clicked.
PublicationRow::PublicationRow(const Json& publication, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _publication(publication) {
    setObjectName(QStringLiteral("normative-publication"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("verified"), 22, kit::ColorRole::Primary, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(common::clipForDisplay(publicationTitle(publication)), kit::TextRole::TitleSmall, this);
    _title->setWordWrap(true);
    texts->addWidget(_title);
    _subtitle = new kit::Label(common::clipForDisplay(publicationSubtitle(publication)), kit::TextRole::BodySmall,
                               kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setWordWrap(true);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    // The icon and the click depend on different fields: "url" decides the icon, "access_url" the
    // reaction. A record with only "access_url" can be clicked but shows no icon; one with only
    // "url" is the reverse.
    _openIcon = !normativeText(publication, "url").isEmpty();
    if (_openIcon) {
        row->addWidget(new kit::IconView(QStringLiteral("open_in_new"), 20, kit::ColorRole::OnSurfaceVariant, this), 0,
                       Qt::AlignTop);
    }
    contentLayout()->addLayout(row);
    // The row is named for assistive tools by its title as displayed, that is, after clipping.
    setAccessibleName(_title->text());
    const bool reacts = !normativeText(publication, "access_url").isEmpty();
    setClickable(reacts);
    // Connected only for a row with an access link, so openRequested is not emitted for the
    // others. Emitting the signal is all the row does; choosing between a download and opening a
    // page is left to the receiver.
    if (reacts) connect(this, &kit::Card::clicked, this, [this] { emit openRequested(_publication); });
}

// Both getters return the text on the label, clipped for display, not the raw fields of the
// record.
QString PublicationRow::title() const { return _title->text(); }
QString PublicationRow::subtitle() const { return _subtitle->text(); }

}  // namespace torvan::normative

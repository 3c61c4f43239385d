/*
 * Builds the blocks of a passport page from one loaded JSON answer. Each block takes its part of
 * the answer through userOf, trustOf or passportOf and turns it into labels, cards and rows, with
 * a fallback text, a zero or no row where a value is missing. The titled blocks share section()
 * for the heading and column, and the two lists share entry() for their rows. What is built stays
 * as it is, except the availability line: it starts blank and needs a call to setAvailability. The
 * link block acts on nothing itself and passes its button clicks on as signals.
 */
#include "screens/specialist_passport/passport_sections.h"

#include "core/brand_colors.h"
#include "core/external_links.h"
#include "core/formatting.h"
#include "screens/specialist_passport/passport_values.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/section_header.h"
#include "widgets/common/tag_chips.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace torvan::specialist_passport {
namespace {

// Used twice: as the name shown when the answer has none, and as the source of the avatar's spare
// letter.
const QString kFallbackName = QStringLiteral("Специалист Torvan");

kit::Label* wrapped(const QString& text, kit::TextRole role, kit::ColorRole color, QWidget* parent) {
    auto* label = new kit::Label(text, role, color, parent);
    label->setWordWrap(true);
    return label;
}

// A section: its heading, then the rows the caller adds.
QVBoxLayout* section(QWidget* widget, const QString& name, const QString& heading) {
    // The widget must not have a layout yet, since this installs one. Rows appear under the
    // heading in the order the caller adds them to the returned column.
    widget->setObjectName(name);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new common::SectionHeader(heading, nullptr, widget));
    return column;
}

// One entry of a list: an icon, lines of text and an optional action at the end.
QHBoxLayout* entry(QVBoxLayout* column, QWidget* parent, const QString& icon, const QStringList& lines,
                   const QString& name) {
    // The returned layout belongs to this row, so a widget the caller adds to it lands after the
    // texts, at the end of the line.
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(new kit::IconView(icon, 22, kit::ColorRole::Primary, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The first line is styled as the title and the rest as muted body text: a document's title,
    // issuer and verification method give one title and two muted lines. An empty string still
    // gets its own label.
    for (int i = 0; i < lines.size(); ++i) {
        texts->addWidget(wrapped(lines[i], i == 0 ? kit::TextRole::TitleSmall : kit::TextRole::BodyMedium,
                                 i == 0 ? kit::ColorRole::OnSurface : kit::ColorRole::OnSurfaceVariant, row));
    }
    // The texts take all spare width, which pushes a later action to the far edge.
    layout->addLayout(texts, 1);
    column->addWidget(row);
    return layout;
}

}  // namespace

// One flag, eligible, decides both the colour of the top rule and the presence of the verified
// mark, so the two cannot contradict each other.
IdentityPanel::IdentityPanel(const Json& answer, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-identity"));
    // Held in a local because nameValue and city below are references obtained from it and must
    // not outlive it.
    const Json user = userOf(answer);
    const bool eligible = json::isTrue(json::at(trustOf(answer), "engineering_status"), "eligible");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(card);
    QVBoxLayout* column = card->contentLayout();
    auto* rule = new common::Divider(card);
    rule->setObjectName(QStringLiteral("passport-identity-rule"));
    rule->setFixedHeight(3);
    // Amber covers every case where the eligible flag does not read as true, so an answer without
    // that flag looks pending and not verified.
    rule->setColor(QColor::fromRgba(eligible ? brand::kTeal : brand::kPendingAmber));
    column->addWidget(rule);

    const Json& nameValue = json::at(user, "display_name");
    // Only null is replaced by the fallback name. An empty name stays empty in the label, and just
    // the avatar borrows a letter.
    const QString name = nameValue.is_null() ? kFallbackName : json::displayText(nameValue);
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    auto* avatar = new common::LetterAvatar(56, 24, 800, card);
    avatar->setObjectName(QStringLiteral("passport-avatar"));
    avatar->setFillColor(QColor::fromRgba(brand::kTeal));
    // An empty name has no first character: the fallback name's letter stands in.
    avatar->setLetter(common::avatarLetter(name, common::avatarLetter(kFallbackName)));
    head->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* nameLabel = wrapped(name, kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, card);
    nameLabel->setObjectName(QStringLiteral("passport-name"));
    nameRow->addWidget(nameLabel);
    if (eligible) {
        auto* mark = new kit::IconView(QStringLiteral("verified"), 22, card);
        mark->setObjectName(QStringLiteral("passport-verified"));
        mark->setColor(QColor::fromRgba(brand::kTeal));
        nameRow->addWidget(mark, 0, Qt::AlignVCenter);
    }
    // The stretch absorbs the leftover width so that the mark stays right beside the name.
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    texts->addWidget(wrapped(json::displayText(user, "headline"), kit::TextRole::BodyLarge,
                             kit::ColorRole::OnSurface, card));
    const Json& city = json::at(user, "city");
    // A null city shows the country instead, so this line is present for each specialist.
    texts->addWidget(wrapped(city.is_null() ? QStringLiteral("Россия") : json::displayText(city),
                             kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, card));
    head->addLayout(texts, 1);
    column->addLayout(head);

    const QString bio = json::displayText(user, "bio");
    // Trimming serves the test alone: a bio of nothing but spaces adds no label, while a real one
    // is shown with its own spacing intact.
    if (!bio.trimmed().isEmpty()) {
        auto* bioLabel = wrapped(bio, kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, card);
        bioLabel->setObjectName(QStringLiteral("passport-bio"));
        column->addWidget(bioLabel);
    }
    auto* availability = new QHBoxLayout;
    availability->setSpacing(8);
    // Icon and text are created empty because the code to show arrives separately. The members are
    // kept so that setAvailability can update them without rebuilding the panel.
    _availabilityIcon = new kit::IconView(QString(), 18, card);
    availability->addWidget(_availabilityIcon, 0, Qt::AlignVCenter);
    _availability = new kit::Label(QString(), kit::TextRole::LabelLarge, card);
    _availability->setObjectName(QStringLiteral("passport-availability-line"));
    availability->addWidget(_availability, 1);
    column->addLayout(availability);
}

// Icon, colour and text all come from one look, so they change together. The code itself is not
// stored, and a further call simply replaces what is shown.
void IdentityPanel::setAvailability(const QString& code) {
    const AvailabilityLook look = availabilityLook(code);
    _availabilityIcon->setName(look.icon);
    _availabilityIcon->setColor(QColor::fromRgba(look.color));
    _availability->setText(look.label);
    kit::setTextColor(_availability, QColor::fromRgba(look.color));
}

// Gives the label as displayed, not the availability code that was passed in.
QString IdentityPanel::availabilityText() const { return _availability->text(); }

QWidget* makeMetrics(const Json& answer, QWidget* parent) {
    auto* metrics = new QWidget(parent);
    metrics->setObjectName(QStringLiteral("passport-metrics"));
    auto* grid = new QGridLayout(metrics);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // A local copy, which the lambda below captures by reference. That is sound because the lambda
    // is used only inside this function.
    const Json figures = json::object(trustOf(answer), "passport_metrics");
    // An empty text becomes "0" before the caller adds anything, so a missing completeness reads
    // "0%" and not a lone percent sign.
    const auto value = [&figures](const char* key) {
        const QString shown = json::displayText(figures, key);
        return shown.isEmpty() ? QStringLiteral("0") : shown;
    };
    // The order here is the order on the page, and the array size has to match the number of rows.
    const std::array<std::pair<QString, QString>, 4> tiles{{
        {value("completeness") + u'%', QStringLiteral("заполнено")},
        {value("verified_documents"), QStringLiteral("документов")},
        {value("verified_competencies"), QStringLiteral("компетенций")},
        {value("completed_projects"), QStringLiteral("проектов ИЦ")},
    }};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto* tile = new kit::Card(kit::Card::Variant::Framed, metrics);
        tile->setObjectName(QStringLiteral("passport-metric"));
        auto* number = new kit::Label(tiles[i].first, kit::TextRole::HeadlineSmall, tile);
        number->setObjectName(QStringLiteral("passport-metric-value"));
        tile->contentLayout()->addWidget(number);
        tile->contentLayout()->addWidget(
            new kit::Label(tiles[i].second, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, tile));
        // Fills two columns row by row: index 1 goes to row 0, column 1, and index 2 to row 1,
        // column 0.
        grid->addWidget(tile, int(i / 2), int(i % 2));
    }
    return metrics;
}

// The heading is shown even when the passport yields no chips and no lines.
QWidget* makeScope(const Json& answer, QWidget* parent) {
    auto* scope = new QWidget(parent);
    QVBoxLayout* column = section(scope, QStringLiteral("passport-scope"), QStringLiteral("Профессиональный контур"));
    const Json passport = passportOf(answer);
    QStringList chips;
    // Work formats arrive as codes and are turned into labels. The three lists that follow are
    // shown as sent, and all four run together in a single strip of chips, formats first.
    for (const QString& code : json::displayTexts(json::at(passport, "work_formats"))) chips << workFormatLabel(code);
    for (const char* key : {"industries", "preferred_regions", "languages"}) {
        chips << json::displayTexts(json::at(passport, key));
    }
    // An empty strip would still take up a place in the column and add its spacing.
    if (!chips.isEmpty()) {
        auto* tags = new common::TagChips(scope);
        tags->setObjectName(QStringLiteral("passport-scope-chips"));
        tags->setTexts(chips);
        column->addWidget(tags);
    }
    // Captures the two pointers by value. Each call appends one row, so the order of the calls is
    // the order of the lines.
    const auto line = [scope, column](const QString& icon, const QString& text) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new kit::IconView(icon, 18, kit::ColorRole::OnSurfaceVariant, scope));
        auto* label = new kit::Label(text, kit::TextRole::BodyMedium, scope);
        label->setObjectName(QStringLiteral("passport-scope-line"));
        row->addWidget(label, 1);
        column->addLayout(row);
    };
    // The two flags are independent: a passport may show both lines, either one or neither.
    if (json::isTrue(passport, "travel_ready")) line(QStringLiteral("flight"), QStringLiteral("Готов к командировкам"));
    if (json::isTrue(passport, "remote_ready"))
        line(QStringLiteral("desktop_windows"), QStringLiteral("Проводит удалённые консультации"));
    return scope;
}

QWidget* makeDocuments(const Json& answer, QWidget* parent) {
    auto* documents = new QWidget(parent);
    QVBoxLayout* column =
        section(documents, QStringLiteral("passport-documents"), QStringLiteral("Подтверждённые документы"));
    const JsonList items = json::mapList(json::at(trustOf(answer), "documents"));
    // No early return is needed: with an empty list the loop below does not run, and this sentence
    // is all that follows the heading.
    if (items.empty()) {
        column->addWidget(wrapped(QStringLiteral("Действующих подтверждённых документов нет."),
                                  kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, documents));
    }
    for (const Json& document : items) {
        const Json& issuerValue = json::at(document, "issuer");
        // A null issuer gets a text of its own, and the number is appended to whichever text was
        // chosen: number 12 without an issuer reads "Организация не указана · № 12".
        QString issuer = issuerValue.is_null() ? QStringLiteral("Организация не указана") : json::displayText(issuerValue);
        const QString number = json::displayText(document, "document_number");
        if (!number.isEmpty()) issuer += QStringLiteral(" · № ") + number;
        QHBoxLayout* row = entry(column, documents, QStringLiteral("verified_user"),
                                 {json::displayText(document, "title"), issuer,
                                  verificationMethodLabel(json::at(document, "verification_method"))},
                                 QStringLiteral("passport-document"));
        // Only a web address is offered: anything else could not open.
        const QUrl source(json::displayText(document, "verification_url").trimmed(), QUrl::TolerantMode);
        // A missing or blank address trims down to an empty URL and stops at the first test, so
        // such a document has a row without a button.
        if (!source.isEmpty() && source.isValid() && isOpenableScheme(source)) {
            auto* open = new kit::IconButton(QStringLiteral("open_in_new"), QStringLiteral("Официальный источник"),
                                             kit::IconButton::Variant::Standard, documents);
            open->setObjectName(QStringLiteral("passport-document-source"));
            // The address is copied into the lambda because the loop's variable is gone by the
            // time of a click. With the button as context, the connection ends when the button is
            // destroyed.
            QObject::connect(open, &QAbstractButton::clicked, open, [source] { openExternalUrl(source); });
            row->addWidget(open, 0, Qt::AlignVCenter);
        }
    }
    return documents;
}

QWidget* makeCompetencies(const Json& answer, QWidget* parent) {
    auto* competencies = new QWidget(parent);
    QVBoxLayout* column =
        section(competencies, QStringLiteral("passport-competencies"), QStringLiteral("Матрица компетенций"));
    // The competencies sit three levels down: the trust part, its engineering status, then the
    // specialist. They come from the same status object that holds the eligible flag of the
    // identity panel.
    const Json specialist = json::object(json::at(trustOf(answer), "engineering_status"), "specialist");
    const JsonList items = json::mapList(json::at(specialist, "competencies"));
    if (items.empty()) {
        column->addWidget(wrapped(QStringLiteral("Подтверждённые компетенции ещё не добавлены."),
                                  kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, competencies));
    }
    for (const Json& competency : items) {
        // The first line joins the process term and the material group. The second joins the
        // positions with commas, so "PA" and "PB" read "PA, PB".
        entry(column, competencies, QStringLiteral("table_chart"),
              {common::professionalTerm(json::at(competency, "process_code")) + QStringLiteral(" · ")
                   + json::displayText(competency, "material_group"),
               json::displayTexts(json::at(competency, "welding_positions")).join(QStringLiteral(", "))},
              QStringLiteral("passport-competency"));
    }
    return competencies;
}

PublicLinkBlock::PublicLinkBlock(const Json& answer, bool owner, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-link"));
    const QString publicId = json::displayText(passportOf(answer), "public_id");
    // Must be set before the widgets below are made: the link label and the enabled state of both
    // buttons read it. It has no setter, so a changed id needs a new block.
    _link = publicUrl(publicId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new common::Divider(this));
    auto* id = new kit::Label(publicId, this);
    id->setObjectName(QStringLiteral("passport-public-id"));
    QFont mono = kit::font(18, 800);
    mono.setFamilies({QStringLiteral("monospace")});
    // setFamilies replaces the families of the kit font. The hint guides Qt to another fixed-width
    // font where none goes by the name "monospace".
    mono.setStyleHint(QFont::Monospace);
    id->setFont(mono);
    // Labels are not selectable by default. This lets the id be copied by itself, apart from the
    // full link.
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(id);
    auto* link = wrapped(_link, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    link->setObjectName(QStringLiteral("passport-public-link"));
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(link);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* copy = new kit::Button(QStringLiteral("content_copy"), QStringLiteral("Скопировать"),
                                 kit::Button::Variant::Outlined, this);
    copy->setObjectName(QStringLiteral("passport-copy-link"));
    auto* open = new kit::Button(QStringLiteral("open_in_new"), QStringLiteral("Открыть на сайте"),
                                 kit::Button::Variant::Outlined, this);
    open->setObjectName(QStringLiteral("passport-open-link"));
    // Without an address there is nothing to copy or open.
    copy->setEnabled(!_link.isEmpty());
    // Set once here, which is enough because the link does not change during the life of the
    // block.
    open->setEnabled(!_link.isEmpty());
    // Clicks are only forwarded. Whoever connects to the signals does the work and can fetch the
    // address with link().
    connect(copy, &QAbstractButton::clicked, this, &PublicLinkBlock::copyRequested);
    connect(open, &QAbstractButton::clicked, this, &PublicLinkBlock::openRequested);
    buttons->addWidget(copy);
    buttons->addWidget(open);
    // For other viewers the button is not created at all, so a search for it by object name finds
    // nothing. It stays enabled even when the link is empty.
    if (owner) {
        auto* replace = new kit::Button(QStringLiteral("refresh"), QStringLiteral("Заменить ссылку"),
                                        kit::Button::Variant::Text, this);
        replace->setObjectName(QStringLiteral("passport-replace-link"));
        connect(replace, &QAbstractButton::clicked, this, &PublicLinkBlock::replaceRequested);
        buttons->addWidget(replace);
    }
    // Keeps the buttons together on the left at their natural width.
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(new common::Divider(this));
}

}  // namespace torvan::specialist_passport

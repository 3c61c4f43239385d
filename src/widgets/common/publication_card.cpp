/*
 * Turns a JSON publication record into a column of rows inside a clickable card. The constructor
 * builds the rows that are always in the layout (header, title, body, divider, footer) and ends in
 * _apply, which fills them. Picture, employer, chips and phone rows are built by _apply when a
 * record first needs them, then kept and hidden whenever a later record has nothing for them. The
 * setters return early when nothing changed and otherwise run _apply again over the whole record.
 * The static readers hold the rules for picking values out of the record and touch no widget.
 */
#include "widgets/common/publication_card.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/tag_chips.h"
#include "widgets/common/type_badge.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/network_image.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan {
namespace {

constexpr int kIconSize = 18;
constexpr int kCompactTitleLines = 2;
constexpr int kTitleLines = 3;
constexpr int kCompactBodyLines = 2;
constexpr int kBodyLines = 4;

// Order of the rows in the card's column.
enum Slot { kHeader, kPicture, kTitle, kEmployer, kChips, kBody, kPhone, kDivider, kFooter, kSlotCount };

// A line one pixel high that reads its colour from the theme at each paint, so it keeps no copy
// that could go stale.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kit::themeOf(this).divider);
    }
};

common::ClampedText* makeText(QWidget* parent, const QString& name, int lines, const QFont& font,
                              common::ClampedText::Tone tone = common::ClampedText::Tone::Primary) {
    auto* text = new common::ClampedText(lines, parent);
    text->setObjectName(name);
    text->setTextFont(font);
    text->setTone(tone);
    return text;
}

QString trimmedText(const Json& value) { return json::displayText(value).trimmed(); }

// Layout position for the row of `slot`: the number of rows already built for earlier slots. With
// header, title and body built but no picture or employer, kChips (slot 4) gets index 2, between
// title and body. Hidden rows count too, as they keep their place in the layout. This holds only
// while the layout has these rows and nothing else, in Slot order.
int insertIndex(const QVBoxLayout* layout, const std::array<QWidget*, kSlotCount>& rows, int slot) {
    int index = 0;
    for (int i = 0; i < slot; ++i) {
        if (rows[i]) ++index;
    }
    return std::min(index, layout->count());
}

}  // namespace

// The rows added here must follow the order of Slot, since insertIndex works out positions from
// it. Text, badge type and visibility are left to _apply, which runs last because it uses these
// widgets without null checks. That first fill counts, so revision() is 1 for a new card.
PublicationCard::PublicationCard(Json publication, bool compact, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent),
      _publication(std::move(publication)),
      _compact(compact) {
    setObjectName(QStringLiteral("publication-card"));
    setClickable(true);
    const auto& theme = kit::themeOf(this);
    contentLayout()->setContentsMargins(14, 14, 14, 12);
    contentLayout()->setSpacing(8);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    _badge = new TypeBadge(QString(), header);
    _badge->setObjectName(QStringLiteral("publication-card-badge"));
    _official = new kit::IconView(QStringLiteral("verified"), kIconSize, header);
    _official->setObjectName(QStringLiteral("publication-card-official"));
    _official->setColor(QColor::fromRgba(brand::kTeal));
    _date = makeText(header, QStringLiteral("publication-card-date"), 1, kit::font(kit::TextRole::BodySmall),
                     common::ClampedText::Tone::Secondary);
    headerRow->addWidget(_badge, 0, Qt::AlignVCenter);
    headerRow->addWidget(_official, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    headerRow->addWidget(_date, 0, Qt::AlignVCenter);
    contentLayout()->addWidget(header);

    _title = makeText(this, QStringLiteral("publication-card-title"), kTitleLines, kit::font(kit::TextRole::TitleMedium));
    contentLayout()->addWidget(_title);
    _body = makeText(this, QStringLiteral("publication-card-body"), kBodyLines, kit::font(kit::TextRole::BodyMedium));
    _body->setLineHeight(theme.text.bodyMedium.lineHeight);
    contentLayout()->addWidget(_body);
    _divider = new Divider(this);
    contentLayout()->addWidget(_divider);

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(4);
    _cityIcon = new kit::IconView(QStringLiteral("location_on"), kIconSize, kit::IconView::Role::OnSurfaceVariant, footer);
    _city = makeText(footer, QStringLiteral("publication-card-city"), 1, kit::font(kit::TextRole::BodySmall),
                     common::ClampedText::Tone::Secondary);
    _answersIcon = new kit::IconView(QStringLiteral("chat_bubble_outline"), kIconSize, kit::IconView::Role::OnSurfaceVariant, footer);
    _answersIcon->setObjectName(QStringLiteral("publication-card-answers-icon"));
    _answers = makeText(footer, QStringLiteral("publication-card-answers"), 1, kit::font(kit::TextRole::BodySmall),
                        common::ClampedText::Tone::Secondary);
    _price = makeText(footer, QStringLiteral("publication-card-price"), 1,
                      kit::font(kit::TextRole::BodyMedium, 900));
    // The city's own text width is ignored and its stretch of 1 gives it what is left, so a long
    // name cannot push the answer count or price out of the footer.
    _city->setSizePolicy(QSizePolicy::Ignored, _city->sizePolicy().verticalPolicy());
    footerRow->addWidget(_cityIcon, 0, Qt::AlignVCenter);
    footerRow->addWidget(_city, 1, Qt::AlignVCenter);
    footerRow->addSpacing(6);
    footerRow->addWidget(_answersIcon, 0, Qt::AlignVCenter);
    footerRow->addWidget(_answers, 0, Qt::AlignVCenter);
    footerRow->addWidget(_price, 0, Qt::AlignVCenter);
    contentLayout()->addWidget(footer);

    // Reads the member at click time, so the record sent is the one now shown. Receivers get a
    // reference into the card and must copy what they want to keep beyond its next change.
    connect(this, &kit::Card::clicked, this, [this] { emit opened(_publication); });
    _apply();
}

// The deep comparison comes before the assignment, so an equal record costs no copy and leaves
// revision() as it was.
bool PublicationCard::setPublication(const Json& publication) {
    if (publication == _publication) return false;
    _publication = publication;
    _apply();
    return true;
}

// Moves the record in instead of copying it; when it is equal to the one shown, the caller's
// object is left unmoved.
bool PublicationCard::setPublication(Json&& publication) {
    if (publication == _publication) return false;
    _publication = std::move(publication);
    _apply();
    return true;
}

// Only the line limits of title and body depend on this, but the whole card is filled again and
// revision() goes up.
void PublicationCard::setCompact(bool compact) {
    if (compact == _compact) return;
    _compact = compact;
    _apply();
}

// The company name wins whenever it is not null, even if it is blank after trimming: the result is
// then empty and the employer attribute is not consulted.
QString PublicationCard::employerOf(const Json& publication) {
    const Json& name = json::at(json::at(publication, "company"), "name");
    if (!name.is_null()) return trimmedText(name);
    return trimmedText(json::at(json::at(publication, "attributes"), "employer"));
}

// The specialist type comes first, then the welding methods in record order. Blank texts are
// dropped and repeated ones kept; methods that are not an array add nothing.
QStringList PublicationCard::chipsOf(const Json& publication) {
    const Json& attributes = json::at(publication, "attributes");
    QStringList chips;
    const QString specialist = trimmedText(json::at(attributes, "specialist_type"));
    if (!specialist.isEmpty()) chips.append(specialist);
    const Json& methods = json::at(attributes, "welding_methods");
    if (methods.is_array()) {
        for (const Json& method : methods) {
            const QString text = trimmedText(method);
            if (!text.isEmpty()) chips.append(text);
        }
    }
    return chips;
}

// The first object in the media array with an image MIME type decides, and the search ends there
// even if its address turns out empty. Entries that are not objects are passed over.
QString PublicationCard::pictureOf(const Json& publication) {
    const Json& media = json::at(publication, "media");
    if (!media.is_array()) return {};
    for (const Json& item : media) {
        if (!item.is_object()) continue;
        if (json::displayText(item, "mime_type").startsWith(QLatin1String("image/"))) {
            return common::absoluteMediaUrl(json::at(item, "url"));
        }
    }
    return {};
}

// The publication time, or the creation time while the former is null.
Json PublicationCard::dateOf(const Json& publication) {
    const Json& published = json::at(publication, "published_at");
    return published.is_null() ? json::at(publication, "created_at") : published;
}

QWidget* PublicationCard::_iconRow(const QString& icon, common::ClampedText* text, const QString& name) {
    auto* row = new QWidget(this);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* view = new kit::IconView(icon, kIconSize, kit::IconView::Role::OnSurfaceVariant, row);
    view->setColor(kit::colors(this).onSurfaceVariant);
    // The text was made as a child of the card; from here it belongs to the row, so hiding the row
    // hides icon and text together.
    text->setParent(row);
    layout->addWidget(view, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

// Each optional row follows the same steps: read the value, build the row if there is a value and
// no row yet, then set its content and visibility. The vacancy rows read as empty for other types,
// so a card that stops being a vacancy hides them.
void PublicationCard::_apply() {
    ++_revision;
    const Json& p = _publication;
    const auto& theme = kit::themeOf(this);
    const QString type = json::displayText(p, "type");
    const bool vacancy = type == u"vacancy";
    const bool question = type == u"question";

    std::array<QWidget*, kSlotCount> rows{};
    // The header widget has no member of its own and is reached through the badge; the footer is
    // reached through the city label in the same way.
    rows[kHeader] = _badge->parentWidget();
    rows[kPicture] = _picture;
    rows[kTitle] = _title;
    rows[kEmployer] = _employerRow;
    rows[kChips] = _chips;
    rows[kBody] = _body;
    rows[kPhone] = _phoneRow;
    rows[kDivider] = _divider;
    rows[kFooter] = _city->parentWidget();
    // Recording the new row matters for the next call. If one fill builds all four, they go in at
    // 1, 3, 4 and 6; were the picture not recorded, the employer would get index 2 and land above
    // the title.
    const auto place = [&](int slot, QWidget* widget) {
        contentLayout()->insertWidget(insertIndex(contentLayout(), rows, slot), widget);
        rows[slot] = widget;
    };

    _badge->setType(type);
    _official->setVisible(json::isTrue(json::at(p, "author"), "is_official"));
    _date->setText(common::formatDate(dateOf(p)));

    const QString picture = pictureOf(p);
    if (!picture.isEmpty() && !_picture) {
        _picture = new NetworkImage(this);
        _picture->setObjectName(QStringLiteral("publication-card-picture"));
        _picture->setAspectRatio(16.0 / 9.0);
        _picture->setFit(NetworkImage::Fit::Cover);
        _picture->setCornerRadius(theme.cornerRadius);
        place(kPicture, _picture);
    }
    if (_picture) {
        // A record without a picture only hides the widget, which keeps its last address until
        // another picture arrives.
        _picture->setVisible(!picture.isEmpty());
        if (!picture.isEmpty()) _picture->setUrl(QUrl(picture));
    }

    // An empty title or body leaves no blank line behind.
    _title->setText(json::displayText(p, "title"));
    setAccessibleName(_title->text());
    _title->setVisible(!_title->text().isEmpty());
    _title->setMaxLines(_compact ? kCompactTitleLines : kTitleLines);

    const QString employer = vacancy ? employerOf(p) : QString();
    if (!employer.isEmpty() && !_employerRow) {
        _employer = makeText(this, QStringLiteral("publication-card-employer"), 1,
                             kit::font(kit::TextRole::BodyMedium, 800));
        _employerRow = _iconRow(QStringLiteral("business"), _employer, QStringLiteral("publication-card-employer-row"));
        place(kEmployer, _employerRow);
    }
    // Runs for an empty employer too, so that the old name is cleared as well as hidden.
    if (_employerRow) {
        _employer->setText(employer);
        _employerRow->setVisible(!employer.isEmpty());
    }

    const QStringList chips = vacancy ? chipsOf(p) : QStringList();
    if (!chips.isEmpty() && !_chips) {
        _chips = new common::TagChips(this);
        _chips->setObjectName(QStringLiteral("publication-card-chips"));
        place(kChips, _chips);
    }
    if (_chips) {
        _chips->setTexts(chips);
        _chips->setVisible(!chips.isEmpty());
    }

    _body->setText(json::displayText(p, "body"));
    _body->setVisible(!_body->text().isEmpty());
    _body->setMaxLines(_compact ? kCompactBodyLines : kBodyLines);

    const QString phone = vacancy ? trimmedText(json::at(p, "contact_phone")) : QString();
    if (!phone.isEmpty() && !_phoneRow) {
        _phone = makeText(this, QStringLiteral("publication-card-phone"), 1, kit::font(kit::TextRole::BodyMedium, 800));
        _phoneRow = _iconRow(QStringLiteral("phone"), _phone, QStringLiteral("publication-card-phone-row"));
        place(kPhone, _phoneRow);
    }
    if (_phoneRow) {
        _phone->setText(phone);
        _phoneRow->setVisible(!phone.isEmpty());
    }

    const Json& city = json::at(p, "city");
    // Only a null city gets the country name in its place; any other value is shown as displayText
    // gives it, even if that is empty.
    _city->setText(city.is_null() ? QStringLiteral("Россия") : json::displayText(city));

    _answersIcon->setVisible(question);
    _answers->setVisible(question);
    const QString price = question ? QString() : common::formatPrice(p);
    _price->setVisible(!price.isEmpty());
    // Questions show an answer count, with null shown as 0, and other types a price, if
    // formatPrice gives one. The label not in use keeps its old text but is hidden above.
    if (question) {
        const Json& count = json::at(p, "answer_count");
        _answers->setText(count.is_null() ? QStringLiteral("0") : json::displayText(count));
    } else {
        _price->setText(price);
    }
}

}  // namespace torvan

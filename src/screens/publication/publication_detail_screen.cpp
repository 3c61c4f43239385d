/*
 * Builds the whole page of one publication from its JSON in the constructor, as a single column
 * inside a scroll area. Blocks such as the employer, media, price, call button, order block and
 * discussion are added only when the type or the data calls for them. The _build methods return a
 * finished widget for the column and keep a pointer to it where later code needs one. After that
 * the page reacts to clicks and to palette changes, but the publication itself is not replaced.
 */
#include "screens/publication/publication_detail_screen.h"

#include "widgets/nav/elided_label.h"
#include "widgets/nav/route.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/external_links.h"
#include "core/formatting.h"
#include "screens/publication/job_response_panel.h"
#include "screens/publication/media_pager.h"
#include "screens/publication/publication_discussion.h"
#include "screens/publication/publication_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/type_badge.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::publication {
namespace {

constexpr int kMaxContentWidth = 760;

// The area is returned without a parent and goes straight to the base class as the page's body.
// Being resizable, it makes the content follow the viewport's width, so long texts wrap and the
// horizontal bar can stay off.
QScrollArea* makeScrollBody() {
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("publication-scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

QLabel* wrappedText(const QString& text, const QFont& font, const QString& name, QWidget* parent) {
    auto* label = new kit::Label(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// The base class is initialised before the members, so the title is still read from the parameter;
// only then is it moved into _publication. From there on, the code must read the member.
PublicationDetailScreen::PublicationDetailScreen(AppController& controller, Json publication,
                                                 OrderBlockMaker makeOrderBlock, QWidget* parent)
    : nav::TitledPage(common::publicationTypeLabel(json::displayText(json::at(publication, "type"))),
                      makeScrollBody(), parent),
      _controller(controller),
      _publication(std::move(publication)) {
    setObjectName(QStringLiteral("publication-detail"));
    const QString type = json::displayText(json::at(_publication, "type"));

    auto* share = appBar()->addAction(QStringLiteral("share"), QStringLiteral("Поделиться"),
                                      QStringLiteral("publication-share"));
    connect(share, &QAbstractButton::clicked, this, &PublicationDetailScreen::_share);

    // The unchecked cast relies on body() being the scroll area that makeScrollBody() created for
    // the base class.
    auto* area = static_cast<QScrollArea*>(body());
    appBar()->watchScrollArea(area);
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("publication-page"));
    // The layout's only widget has a maximum width, so spare space is split on both sides: in a
    // viewport of 1000 px the content is 760 wide with 120 left and right.
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    // Must exist before the _build methods run, as they use it as the parent of their widgets.
    _content = new QWidget(outer);
    _content->setObjectName(QStringLiteral("publication-content"));
    _content->setMaximumWidth(kMaxContentWidth);
    centring->addWidget(_content);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(16, 12, 16, 28);
    column->setSpacing(14);

    column->addWidget(_buildHeader());
    column->addWidget(wrappedText(json::displayText(json::at(_publication, "title")),
                                  kit::font(kit::TextRole::HeadlineSmall), QStringLiteral("publication-title"), _content));
    // Both conditions are needed: another type gets no employer row even if its data names one,
    // and a vacancy without a name would show an empty card.
    if (type == QStringLiteral("vacancy") && !publication::employerName(_publication).isEmpty()) {
        column->addWidget(_buildEmployerRow());
    }
    column->addWidget(_buildAuthorRow());

    const JsonList media = json::mapList(json::at(_publication, "media"));
    if (!media.empty()) {
        _mediaPager = new MediaPager(media, _content);
        column->addWidget(_mediaPager);
    }

    const QString bodyText = json::displayText(json::at(_publication, "body"));
    auto* bodyLabel = wrappedText(bodyText, kit::font(kit::TextRole::BodyLarge), QStringLiteral("publication-body"),
                                  _content);
    // An empty body is hidden, because an empty visible label would still cost the column an extra
    // spacing of 14.
    bodyLabel->setVisible(!bodyText.isEmpty());
    column->addWidget(bodyLabel);

    // A null result means there are no attributes, and the column then gets neither a card nor a
    // gap.
    if (QWidget* attributes = _buildAttributes()) column->addWidget(attributes);

    const QString price = common::formatPrice(_publication);
    if (!price.isEmpty()) {
        auto* priceLabel = wrappedText(price, kit::font(kit::TextRole::HeadlineSmall), QStringLiteral("publication-price"),
                                       _content);
        kit::setTextColor(priceLabel, QColor::fromRgba(brand::kRust));
        column->addWidget(priceLabel);
    }

    // Trimmed first, so a number made only of spaces counts as missing. _dial() trims the same
    // field in the same way, so the number dialled is the one on the button.
    const QString phone = json::displayText(json::at(_publication, "contact_phone")).trimmed();
    if (type == QStringLiteral("vacancy") && !phone.isEmpty()) {
        _callButton = new kit::Button(QStringLiteral("call"), phone, kit::Button::Variant::Outlined, _content);
        _callButton->setObjectName(QStringLiteral("publication-call"));
        // Stretches the button across the column while keeping the vertical policy it came with.
        _callButton->setSizePolicy(QSizePolicy::Expanding, _callButton->sizePolicy().verticalPolicy());
        connect(_callButton, &QAbstractButton::clicked, this, &PublicationDetailScreen::_dial);
        column->addWidget(_callButton);
    }

    // Added for every type, since the panel decides for itself whether to show and takes no space
    // otherwise. It receives its own copy of the publication.
    _responsePanel = new JobResponsePanel(_controller, _publication, _content);
    column->addWidget(_responsePanel);

    // The order block comes from a function supplied by the caller; when none was given, an order
    // simply has no such block.
    if (type == QStringLiteral("order") && makeOrderBlock) {
        _workflowCard = makeOrderBlock(_controller, publicationId(), _content);
        column->addWidget(_workflowCard);
    }

    // Questions alone get a discussion. For other types _discussion stays unset, which the check
    // at the end of the constructor depends on.
    if (question()) {
        _discussion = new PublicationDiscussion(_controller, publicationId(), _content);
        column->addSpacing(6);
        column->addWidget(_discussion);
    }
    // Takes up the spare height on a tall window, so the blocks stay together at the top.
    column->addStretch(1);
    // Handed over once the layout is filled; the scroll area becomes the owner of the page and
    // everything in it.
    area->setWidget(outer);
    // Has to follow the building of the employer row, the one block it colours; earlier it would
    // find nothing to do.
    _applyColors();

    // Started last, so that whatever it triggers finds the page complete and already inside the
    // scroll area.
    if (_discussion) _discussion->start();
}

qint64 PublicationDetailScreen::publicationId() const { return json::integer(json::at(_publication, "id")); }

bool PublicationDetailScreen::question() const {
    return json::displayText(json::at(_publication, "type")) == QStringLiteral("question");
}

// The stretch separates the badge on the left from the place on the right.
QWidget* PublicationDetailScreen::_buildHeader() {
    auto* header = new QWidget(_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* badge = new TypeBadge(json::displayText(json::at(_publication, "type")), header);
    badge->setObjectName(QStringLiteral("publication-badge"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(new kit::IconView(QStringLiteral("location_on"), 18, kit::IconView::Role::OnSurfaceVariant, header),
                   0, Qt::AlignVCenter);
    // The country stands in only for a null city; a value that is present is displayed as it is.
    const Json& cityValue = json::at(_publication, "city");
    auto* city = new kit::Label(cityValue.is_null() ? QStringLiteral("Россия") : json::displayText(cityValue), header);
    city->setObjectName(QStringLiteral("publication-city"));
    kit::setTextRole(city, kit::TextRole::BodyMedium);
    kit::setTextColor(city, kit::ColorRole::OnSurfaceVariant);
    row->addWidget(city, 0, Qt::AlignVCenter);
    return header;
}

// Call it only when there is an employer name, as the constructor does. It stores the card in
// _employerRow, which _applyColors() later uses to tell whether there is anything to tint.
QWidget* PublicationDetailScreen::_buildEmployerRow() {
    const qint64 companyId = publication::companyId(_publication);
    _employerRow = new kit::Card(kit::Card::Variant::Outlined, _content);
    _employerRow->setObjectName(QStringLiteral("publication-employer"));
    _employerRow->contentLayout()->setContentsMargins(14, 12, 12, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("business"), 26, kit::IconView::Role::Primary, _employerRow), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new kit::Label(publication::employerName(_publication), _employerRow);
    name->setObjectName(QStringLiteral("publication-employer-name"));
    kit::setTextRole(name, kit::TextRole::TitleMedium, 700);
    name->setWordWrap(true);
    // At most two lines; a longer name ends with an ellipsis.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    auto* subtitle = new kit::Label(QStringLiteral("Работодатель"), _employerRow);
    kit::setTextRole(subtitle, kit::TextRole::BodySmall);
    kit::setTextColor(subtitle, kit::ColorRole::OnSurfaceVariant);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // Ids start at 1 here: without a usable id there is no company page to open, so the chevron
    // and the click are left out together and the card is plain information.
    if (companyId >= 1) {
        auto* chevron = new kit::IconView(QStringLiteral("chevron_right"), 24, kit::IconView::Role::OnSurfaceVariant,
                                          _employerRow);
        chevron->setObjectName(QStringLiteral("publication-employer-chevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        _employerRow->setClickable(true);
        // The id is captured by value, because the local variable is gone by the time of the
        // click.
        connect(_employerRow, &kit::Card::clicked, this, [this, companyId] {
            nav::open(this, nav::Route::company(companyId));
        });
    }
    _employerRow->contentLayout()->addLayout(row);
    return _employerRow;
}

// The stretch after the name and the mark pushes the date to the right edge, while the mark stays
// next to the name.
QWidget* PublicationDetailScreen::_buildAuthorRow() {
    const Json& author = json::at(_publication, "author");
    auto* widget = new QWidget(_content);
    widget->setObjectName(QStringLiteral("publication-author"));
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* avatar = new common::LetterAvatar(36, 16, 800, widget);
    avatar->setObjectName(QStringLiteral("publication-author-avatar"));
    avatar->setLetter(publication::avatarLetter(author));
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* name = new nav::ElidedLabel(json::text(author, "display_name"), widget);
    name->setObjectName(QStringLiteral("publication-author-name"));
    kit::setTextRole(name, kit::TextRole::TitleSmall, 700);
    // Its full width when there is room; cut with an ellipsis when there is not.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(name, 0, Qt::AlignVCenter);
    // The mark is created only for an official author, so its absence from the row is the normal
    // case, not a hidden widget.
    if (json::isTrue(author, "is_official")) {
        auto* verified = new kit::IconView(QStringLiteral("verified"), 18, widget);
        verified->setObjectName(QStringLiteral("publication-author-verified"));
        verified->setColor(QColor::fromRgba(brand::kTeal));
        row->addWidget(verified, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    auto* date = new kit::Label(common::formatDate(publication::publicationDate(_publication)), widget);
    date->setObjectName(QStringLiteral("publication-date"));
    kit::setTextRole(date, kit::TextRole::BodySmall);
    kit::setTextColor(date, kit::ColorRole::OnSurfaceVariant);
    row->addWidget(date, 0, Qt::AlignVCenter);
    return widget;
}

// Returns null when there is nothing to list and leaves _attributesCard unset, which
// shownAttributes() checks for.
QWidget* PublicationDetailScreen::_buildAttributes() {
    const auto rows = publication::attributeRows(_publication);
    if (rows.isEmpty()) return nullptr;
    _attributesCard = new kit::Card(kit::Card::Variant::Outlined, _content);
    _attributesCard->setObjectName(QStringLiteral("publication-attributes"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // Labels and values share the width 2 to 3: of 500 px beyond the spacing, about 200 go to the
    // labels and 300 to the values.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    int line = 0;
    for (const auto& attribute : rows) {
        auto* label = new kit::Label(attribute.label, _attributesCard);
        // Every label carries this same object name, and every value the one below.
        // shownAttributes() searches by both names, so a rename has to be made there too.
        label->setObjectName(QStringLiteral("publication-attribute-label"));
        kit::setTextRole(label, kit::TextRole::BodyMedium);
        label->setWordWrap(true);
    kit::setTextColor(label, kit::ColorRole::OnSurfaceVariant);
        auto* value = new kit::Label(attribute.value, _attributesCard);
        value->setObjectName(QStringLiteral("publication-attribute-value"));
        kit::setTextRole(value, kit::TextRole::BodyMedium, 700);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Aligned to the top, so a short label stays level with the first line of a value that
        // wraps.
        grid->addWidget(label, line, 0, Qt::AlignTop);
        grid->addWidget(value, line, 1);
        ++line;
    }
    _attributesCard->contentLayout()->addLayout(grid);
    return _attributesCard;
}

// Reads the pairs back from the widgets. Each row creates one label and one value under the same
// card, and findChildren() returns them in creation order, so equal indexes belong to the same
// row. The loop stops at the shorter list.
QList<std::pair<QString, QString>> PublicationDetailScreen::shownAttributes() const {
    QList<std::pair<QString, QString>> shown;
    if (!_attributesCard) return shown;
    const auto labels = _attributesCard->findChildren<QLabel*>(QStringLiteral("publication-attribute-label"));
    const auto values = _attributesCard->findChildren<QLabel*>(QStringLiteral("publication-attribute-value"));
    for (int i = 0; i < labels.size() && i < values.size(); ++i) shown.append({labels[i]->text(), values[i]->text()});
    return shown;
}

// Sharing means opening the publication's share address externally. When no address can be formed,
// the user gets a message, so the click isn't silently lost.
void PublicationDetailScreen::_share() {
    if (const auto url = publication::shareUrl(_publication)) {
        openExternalUrl(*url);
        return;
    }
    common::showAppMessage(this, QStringLiteral("У публикации нет ссылки для отправки."), true);
}

void PublicationDetailScreen::_dial() {
    const QString phone = json::displayText(json::at(_publication, "contact_phone")).trimmed();
    // If the text can't be turned into a telephone address, the click has no effect and no message
    // appears.
    if (const auto url = publication::telephoneUrl(phone)) openExternalUrl(*url);
}

// The base class handles the event first, so the page's own colours are applied on top of whatever
// it does.
void PublicationDetailScreen::changeEvent(QEvent* event) {
    nav::TitledPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) _applyColors();
}

// In a light theme the employer card uses two fixed brand colours; in a dark one it takes palette
// roles. The theme is looked up on each call, so switching between light and dark swaps the whole
// pair.
void PublicationDetailScreen::_applyColors() {
    // The row exists only for a vacancy with an employer name; on other pages a palette change
    // needs no work here.
    if (_employerRow) {
        const bool dark = kit::roles::isDark(this);
        const auto& c = kit::colors(this);
        _employerRow->setBackgroundColor(dark ? c.surfaceContainerHigh : QColor::fromRgba(brand::kPaleFill));
        _employerRow->setBorderColor(dark ? c.outlineVariant : QColor::fromRgba(brand::kPaleBorder));
    }
}

}  // namespace torvan::publication

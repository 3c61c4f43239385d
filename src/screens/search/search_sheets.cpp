/*
 * Turns one search hit into the widget tree that fills a bottom sheet. The company and the person
 * builder share the helpers for margins, wrapped text and the verified mark, so a change to a
 * helper shows in both sheets. Each builder makes a content widget without a parent, hangs all its
 * children on it and returns it. Nothing keeps the hit: its values are read once while building,
 * so changed data needs a new sheet.
 */
#include "screens/search/search_sheets.h"

#include "core/brand_colors.h"
#include "screens/search/search_hits.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::search {
namespace {

// A round avatar with an icon in the theme's primary container colours.
class IconAvatar : public QWidget {
public:
    // The side is twice the radius and fixed, so a layout cannot stretch the disc into an oval: a
    // radius of 24 gives 48 by 48.
    IconAvatar(const QString& icon, int radius, QWidget* parent = nullptr) : QWidget(parent), _icon(icon) {
        setFixedSize(radius * 2, radius * 2);
    }

protected:
    // Colours are looked up at each paint and not stored, so a repaint uses whatever kit::colors
    // returns at that moment. The icon takes half the width, centred: at 48 wide its side is 24
    // and its offset 12.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the default pen the ellipse would also get a thin outline.
        painter.setPen(Qt::NoPen);
        const auto& c = kit::colors(this);
        painter.setBrush(c.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        const qreal side = width() * 0.5;
        kit::paintIcon(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), _icon,
                  c.onPrimaryContainer);
    }

private:
    QString _icon;
};

kit::IconView* verifiedMark(QWidget* parent) {
    auto* mark = new kit::IconView(QStringLiteral("verified"), 24, parent);
    mark->setObjectName(QStringLiteral("search-sheet-verified"));
    mark->setColor(QColor::fromRgba(brand::kTeal));
    return mark;
}

// Wrapping lets long text grow downwards and keeps it from forcing the sheet wider.
kit::Label* wrapped(const QString& text, kit::TextRole role, const QString& name, QWidget* parent) {
    auto* label = new kit::Label(text, role, kit::ColorRole::OnSurface, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Stands in only for null, so a rating and a count that are both null read "0 (0)". Other values
// show as displayText gives them.
QString orZero(const Json& hit, std::string_view key) {
    const Json& value = json::at(hit, key);
    return value.is_null() ? QStringLiteral("0") : json::displayText(value);
}

// Passing the widget to the constructor installs the layout on it, so call this once per content
// widget. Spacing is zero because the callers set each gap with addSpacing.
QVBoxLayout* sheetColumn(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(0);
    return column;
}

}  // namespace

// The result has no parent: the caller owns it until it is placed in a sheet.
QWidget* companySheetContent(const Json& company) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("search-company-sheet"));
    auto* column = sheetColumn(content);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new IconAvatar(QStringLiteral("apartment"), 24, content), 0, Qt::AlignVCenter);
    auto* name = new kit::Label(json::displayText(company, "name"), kit::TextRole::TitleLarge,
                                kit::ColorRole::OnSurface, content);
    name->setObjectName(QStringLiteral("search-sheet-name"));
    name->setWordWrap(true);
    // The stretch gives the name all the width left over, which keeps the mark at the right edge
    // and lets a long name wrap.
    head->addWidget(name, 1, Qt::AlignVCenter);
    if (json::isTrue(company, "verified")) head->addWidget(verifiedMark(content), 0, Qt::AlignVCenter);
    column->addLayout(head);

    column->addSpacing(14);
    // This label is added whatever its text; the person sheet, by contrast, drops an empty bio
    // together with its gap.
    column->addWidget(wrapped(json::displayText(company, "description"), kit::TextRole::BodyMedium,
                              QStringLiteral("search-sheet-description"), content));

    column->addSpacing(14);
    auto* metrics = new QWidget(content);
    metrics->setObjectName(QStringLiteral("search-sheet-metrics"));
    auto* flow = new kit::FlowLayout(metrics, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Only a null city falls back to the country name.
    const Json& city = json::at(company, "city");
    flow->addWidget(new Metric(QStringLiteral("location_on"),
                               city.is_null() ? QStringLiteral("Россия") : json::displayText(city), metrics));
    flow->addWidget(new Metric(QStringLiteral("star"),
                               orZero(company, "review_rating") + QStringLiteral(" (") + orZero(company, "review_count")
                                   + QStringLiteral(")"),
                               metrics));
    flow->addWidget(new Metric(QStringLiteral("article"), orZero(company, "publication_count"), metrics));
    column->addWidget(metrics);
    return content;
}

// Handed over without a parent, like the company content.
QWidget* personSheetContent(const Json& person) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("search-person-sheet"));
    auto* column = sheetColumn(content);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* avatar = new common::LetterAvatar(52, 22, 900, content);
    avatar->setObjectName(QStringLiteral("search-sheet-avatar"));
    avatar->setLetter(personInitial(person));
    head->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new kit::Label(json::displayText(person, "display_name"), kit::TextRole::TitleLarge,
                                kit::ColorRole::OnSurface, content);
    name->setObjectName(QStringLiteral("search-sheet-name"));
    name->setWordWrap(true);
    names->addWidget(name);
    auto* line = new kit::Label(personLine(person), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant,
                                content);
    line->setObjectName(QStringLiteral("search-sheet-headline"));
    line->setWordWrap(true);
    names->addWidget(line);
    head->addLayout(names, 1);
    if (json::isTrue(person, "is_verified")) head->addWidget(verifiedMark(content), 0, Qt::AlignVCenter);
    column->addLayout(head);

    // A bio that is null, not a string or empty adds neither the label nor the gap above it.
    const Json& bio = json::at(person, "bio");
    if (bio.is_string() && !json::text(bio).isEmpty()) {
        column->addSpacing(16);
        column->addWidget(wrapped(json::text(bio), kit::TextRole::BodyMedium, QStringLiteral("search-sheet-bio"),
                                  content));
    }
    // No country stands in here, unlike in the company sheet: without a city the whole row is left
    // out.
    const Json& city = json::at(person, "city");
    if (city.is_string() && !json::text(city).isEmpty()) {
        column->addSpacing(14);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new kit::IconView(QStringLiteral("location_on"), 19, kit::ColorRole::OnSurfaceVariant, content),
                       0, Qt::AlignVCenter);
        auto* place = new kit::Label(json::text(city), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, content);
        place->setObjectName(QStringLiteral("search-sheet-city"));
        row->addWidget(place, 1, Qt::AlignVCenter);
        column->addLayout(row);
    }
    return content;
}

}  // namespace torvan::search

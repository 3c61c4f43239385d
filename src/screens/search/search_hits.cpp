/*
 * Turns the hits of a search answer into display texts and into painted tiles. The text helpers
 * each read one JSON hit and join its fields into a single line, with fallbacks for null values. A
 * HitTile takes such texts, fits them to a width in _shapeFor(), and both heightForWidth() and
 * paintEvent() draw on that same result, so the height a layout reserves matches what is painted.
 * SectionTitle and Metric are small rows built from child widgets instead.
 */
#include "screens/search/search_hits.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace torvan::search {
namespace {

constexpr int kIconSize = 24;
constexpr int kAvatarDiameter = 40;
// A tile's insets, the gap after the leading icon and before the arrow, and
// the gap between the title and the lines under it.
constexpr int kPadLeft = 16;
// The tile has no layout: these insets and gaps are added up by hand in _textWidth(),
// heightForWidth(), minimumSizeHint() and paintEvent(), so a new element has to be counted in each
// of them.
constexpr int kPadRight = 12;
constexpr int kPadVertical = 12;
constexpr int kGap = 16;
constexpr int kTextGap = 2;
constexpr int kMarkSize = 18;
constexpr int kMarkGap = 5;

// A number's text as sent, "" for null or a missing key.
QString shown(const Json& hit, std::string_view key) { return json::displayText(hit, key); }

// Only null becomes "0"; a present value, even an empty text, is shown as it is.
QString orZero(const Json& hit, std::string_view key) {
    const Json& value = json::at(hit, key);
    return value.is_null() ? QStringLiteral("0") : json::displayText(value);
}

}  // namespace

JsonList items(const Json& answer, std::string_view key) { return json::mapList(json::at(answer, key)); }

QString nestedValue(const Json& hit) {
    const Json& category = json::at(hit, "category");
    if (!category.is_object()) return {};
    return shown(category, "name");
}

QString productPrice(const Json& hit) {
    const Json& price = json::at(hit, "retail_price");
    if (!price.is_number()) return QStringLiteral("Цена по запросу");
    const double value = price.get<double>();
    QString digits;
    if (price.is_number_integer()) {
        // An integer keeps its own digits; going through the double could round a very large one.
        digits = json::displayText(price);
    } else if (std::trunc(value) == value && std::abs(value) < 1e15) {
        // The 1e15 bound keeps the cast well inside qint64, where an out-of-range double would be
        // undefined behaviour. Larger whole values take the two-decimal branch.
        digits = QString::number(qint64(value));
    } else {
        digits = QString::number(value, 'f', 2);
    }
    return digits + QStringLiteral(" ₽");
}

QString personInitial(const Json& person) {
    return common::avatarLetter(json::displayText(person, "display_name"));
}

QString personLine(const Json& person) {
    // The test is for null, so a headline that is present but empty still wins over the city.
    if (!json::at(person, "headline").is_null()) return shown(person, "headline");
    return shown(person, "city");
}

// The separator stays when the city is missing: no city and no rating give " · ★ 0".
QString companyLine(const Json& company) {
    return shown(company, "city") + QStringLiteral(" · ★ ") + orZero(company, "review_rating");
}

// The category name stands in for a null brand: category "Насосы" with a price of 1500 gives
// "Насосы · 1500 ₽".
QString productLine(const Json& product) {
    const QString maker = json::at(product, "brand").is_null() ? nestedValue(product) : shown(product, "brand");
    return maker + QStringLiteral(" · ") + productPrice(product);
}

QString manufacturerLine(const Json& manufacturer) {
    return shown(manufacturer, "country_name") + QStringLiteral(" · ") + shown(manufacturer, "short_description");
}

QString serviceCenterLine(const Json& centre) {
    return shown(centre, "city") + QStringLiteral(" · ") + shown(centre, "address");
}

QString testLine(const Json& test) {
    return nestedValue(test) + QStringLiteral(" · ") + orZero(test, "question_count") + QStringLiteral(" вопросов");
}

// Has to name the same views as SearchScreen::openSection(). The result becomes the tile's arrow
// and its clickability, so a view known only there could not be clicked, and one known only here
// would show an arrow that leads nowhere.
bool opensSomething(const QString& view) {
    return view == QStringLiteral("market") || view == QStringLiteral("manufacturers")
           || view == QStringLiteral("service-centers") || view == QStringLiteral("tests");
}

// Nothing is measured here, which lets person() set the avatar and the mark afterwards. At least
// one subtitle line is allowed whatever `lines` says, and the arrow flag also decides whether the
// card is clickable.
HitTile::HitTile(const QString& icon, const QString& title, const QString& subtitle, int lines, bool arrow,
                 QWidget* parent)
    : kit::Card(Variant::Outlined, Painted{}, parent),
      _icon(icon),
      _title(common::clipForDisplay(title)),
      _subtitle(common::clipForDisplay(subtitle)),
      _lines(std::max(1, lines)),
      _arrow(arrow) {
    setObjectName(QStringLiteral("search-hit"));
    setClickable(arrow);
    // The texts are painted, not held by child labels, so accessibility tools get them only from
    // here.
    setAccessibleName(_title);
    setAccessibleDescription(_subtitle);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The icon name is left empty because the avatar takes its place. The avatar and the verified flag
// change the room for text, so they must be set before the first call of _shapeFor(), whose stored
// shapes are not recomputed later.
HitTile* HitTile::person(const Json& person, QWidget* parent) {
    auto* tile = new HitTile(QString(), json::displayText(person, "display_name"), personLine(person), 2, true, parent);
    tile->_avatar = new common::LetterAvatar(kAvatarDiameter, 18, 800, tile);
    tile->_avatar->setLetter(personInitial(person));
    tile->_verified = json::isTrue(person, "is_verified");
    return tile;
}

int HitTile::_leadingSize() const { return _avatar ? kAvatarDiameter : kIconSize; }

// An icon tile with an arrow uses 16+24+16+12 and 16+24, 108 in all, so a width of 360 leaves 252.
// A verified person with an arrow uses 147 and leaves 213. The result is at least 1, also when the
// tile is narrower than its fixed parts.
int HitTile::_textWidth(int width) const {
    int used = kPadLeft + _leadingSize() + kGap + kPadRight;
    if (_arrow) used += kGap + kIconSize;
    if (_verified) used += kMarkGap + kMarkSize;
    return std::max(1, width - used);
}

// Keeps the last two widths computed, so a layout probing one width while the tile is painted at
// another does not wrap the texts again each time. The returned reference stays good until the
// second following miss overwrites its slot.
const HitTile::Shape& HitTile::_shapeFor(int width) const {
    for (const Shape& shape : _shapes) {
        if (shape.width == width) return shape;
    }
    Shape shape;
    shape.width = width;
    const int textWidth = _textWidth(width);
    // Texts are shaped once: a width that still holds the whole title, or the
    // whole subtitle on one line, takes them as they are.
    const QFontMetrics titleMetrics(kit::font(kit::TextRole::TitleSmall));
    if (_titleWidth < 0) _titleWidth = titleMetrics.horizontalAdvance(_title);
    shape.title = _titleWidth <= textWidth ? _title : titleMetrics.elidedText(_title, Qt::ElideRight, textWidth);
    // The mark sits right after the name, so the subtitle may use its room.
    const int subtitleWidth = _verified ? textWidth + kMarkGap + kMarkSize : textWidth;
    // Once the one-line width is known, any width from it upwards skips clampLines().
    if (_oneLineWidth >= 0 && subtitleWidth >= _oneLineWidth) {
        shape.subtitle = QStringList{_subtitle};
    } else {
        const common::ClampedLines lines =
            common::clampLines(_subtitle, kit::font(kit::TextRole::BodyMedium), subtitleWidth, _lines);
        // The width is remembered only if the single line is the whole subtitle, unchanged and not
        // cut; rounding it up keeps a fractional width from being taken as fitting too early.
        if (lines.lines.size() == 1 && !lines.elided && lines.lines.first() == _subtitle) {
            _oneLineWidth = int(std::ceil(lines.firstLineWidth));
        }
        shape.subtitle = lines.lines;
    }
    // Flipping the index overwrites the older slot and leaves the shape handed out last intact.
    _nextShape = 1 - _nextShape;
    _shapes[_nextShape] = std::move(shape);
    return _shapes[_nextShape];
}

int HitTile::heightForWidth(int width) const {
    const Shape& shape = _shapeFor(width);
    const int titleHeight = QFontMetrics(kit::font(kit::TextRole::TitleSmall)).height();
    const int lineHeight = QFontMetrics(kit::font(kit::TextRole::BodyMedium)).lineSpacing();
    // An empty subtitle still counts as one line, as in paintEvent(), so such a tile is no lower
    // than its neighbours.
    const int text = titleHeight + kTextGap + int(std::max<qsizetype>(1, shape.subtitle.size())) * lineHeight;
    return kPadVertical * 2 + std::max(text, _leadingSize());
}

QSize HitTile::sizeHint() const {
    // Layouts take the height from heightForWidth(); the hint's is one line's,
    // so asking for it wraps nothing.
    constexpr int kHintWidth = 360;
    const int titleHeight = QFontMetrics(kit::font(kit::TextRole::TitleSmall)).height();
    const int lineHeight = QFontMetrics(kit::font(kit::TextRole::BodyMedium)).lineSpacing();
    return {kHintWidth, kPadVertical * 2 + std::max(titleHeight + kTextGap + lineHeight, _leadingSize())};
}

QSize HitTile::minimumSizeHint() const {
    // No room for text is counted: an icon tile with an arrow may shrink to 108, where
    // _textWidth() falls to 1.
    const int least = kPadLeft + _leadingSize() + kGap + kPadRight + (_arrow ? kGap + kIconSize : 0);
    return {least, kPadVertical * 2 + _leadingSize()};
}

QString HitTile::shownTitle() const { return _shapeFor(width()).title; }
QStringList HitTile::shownSubtitle() const { return _shapeFor(width()).subtitle; }

void HitTile::resizeEvent(QResizeEvent* event) {
    kit::Card::resizeEvent(event);
    // The avatar is a child widget outside any layout, so it is centred by hand on each resize: at
    // a height of 64 its top is 12.
    if (_avatar) _avatar->move(kPadLeft, (height() - kAvatarDiameter) / 2);
}

void HitTile::paintEvent(QPaintEvent* event) {
    kit::Card::paintEvent(event);
    const Shape& shape = _shapeFor(width());
    const auto& c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int middle = height() / 2;
    if (!_avatar) {
        kit::paintIcon(painter, QRectF(kPadLeft, middle - kIconSize / 2, kIconSize, kIconSize), _icon, c.primary);
    }
    if (_arrow) {
        kit::paintIcon(painter, QRectF(width() - kPadRight - kIconSize, middle - kIconSize / 2, kIconSize, kIconSize),
                       QStringLiteral("chevron_right"), c.onSurfaceVariant);
    }

    const QFont titleFont = kit::font(kit::TextRole::TitleSmall);
    const QFont lineFont = kit::font(kit::TextRole::BodyMedium);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    const int lineCount = int(std::max<qsizetype>(1, shape.subtitle.size()));
    const int textHeight = titleMetrics.height() + kTextGap + lineCount * lineMetrics.lineSpacing();
    const int left = kPadLeft + _leadingSize() + kGap;
    // The text block is centred, but never starts above the top inset when the tile is too low for
    // it.
    int y = std::max(kPadVertical, (height() - textHeight) / 2);

    painter.setFont(titleFont);
    painter.setPen(c.onSurface);
    // drawText() with a point takes the baseline, hence the added ascent.
    painter.drawText(QPoint(left, y + titleMetrics.ascent()), shape.title);
    if (_verified) {
        // Measured from the title as drawn, so the mark follows a cut title too; _textWidth() has
        // already kept its 23 px free.
        const int markLeft = left + titleMetrics.horizontalAdvance(shape.title) + kMarkGap;
        const int markTop = y + (titleMetrics.height() - kMarkSize) / 2;
        kit::paintIcon(painter, QRectF(markLeft, markTop, kMarkSize, kMarkSize), QStringLiteral("verified"),
                       QColor::fromRgba(brand::kTeal));
    }
    y += titleMetrics.height() + kTextGap;
    painter.setFont(lineFont);
    painter.setPen(c.onSurfaceVariant);
    for (const QString& line : shape.subtitle) {
        painter.drawText(QPoint(left, y + lineMetrics.ascent()), line);
        y += lineMetrics.lineSpacing();
    }
}

SectionTitle::SectionTitle(const QString& title, int count, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("search-section-title"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _title = new kit::Label(title, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _title->setObjectName(QStringLiteral("search-section-name"));
    // The stretch gives the title all the spare width and pushes the count to the right edge.
    row->addWidget(_title, 1);
    _count = new kit::Label(QString::number(count), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _count->setObjectName(QStringLiteral("search-section-count"));
    row->addWidget(_count, 0, Qt::AlignVCenter);
}

QString SectionTitle::title() const { return _title->text(); }
QString SectionTitle::count() const { return _count->text(); }

Metric::Metric(const QString& icon, const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("search-metric"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    _icon = new kit::IconView(icon, 18, kit::ColorRole::OnSurfaceVariant, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    _text = new kit::Label(text, kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, this);
    _text->setObjectName(QStringLiteral("search-metric-text"));
    row->addWidget(_text, 0, Qt::AlignVCenter);
}

// Both values are read back from the child widgets, so there is no second copy to keep in step.
QString Metric::iconName() const { return _icon->name(); }
QString Metric::text() const { return _text->text(); }

}  // namespace torvan::search

#include "screens/search/search_hits.h"

#include "core/brand_colors.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"
#include "widgets/nav/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace torvan::search {
namespace {

constexpr int kIconSize = 24;
constexpr int kAvatarDiameter = 40;

// A number's text as sent, "" for null or a missing key.
QString shown(const Json& hit, std::string_view key) { return json::displayText(hit, key); }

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
        digits = json::displayText(price);
    } else if (std::trunc(value) == value && std::abs(value) < 1e15) {
        digits = QString::number(qint64(value));
    } else {
        digits = QString::number(value, 'f', 2);
    }
    return digits + QStringLiteral(" ₽");
}

QString personInitial(const Json& person) {
    const QString name = json::displayText(person, "display_name");
    if (name.isEmpty()) return brand::kProductName.left(1);
    // The first character, a surrogate pair included.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QString personLine(const Json& person) {
    if (!json::at(person, "headline").is_null()) return shown(person, "headline");
    return shown(person, "city");
}

QString companyLine(const Json& company) {
    return shown(company, "city") + QStringLiteral(" · ★ ") + orZero(company, "review_rating");
}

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

bool opensSomething(const QString& view) {
    return view == QStringLiteral("market") || view == QStringLiteral("manufacturers")
           || view == QStringLiteral("service-centers") || view == QStringLiteral("tests");
}

HitTile::HitTile(const QString& icon, const QString& title, const QString& subtitle, int lines, bool arrow,
                 QWidget* parent)
    : HitTile(new kit::IconView(icon, kIconSize, kit::ColorRole::Primary), title, subtitle, lines, arrow, parent) {}

HitTile::HitTile(QWidget* leading, const QString& title, const QString& subtitle, int lines, bool arrow,
                 QWidget* parent)
    : kit::Card(Variant::Outlined, parent) {
    setObjectName(QStringLiteral("search-hit"));
    setClickable(arrow);
    setAccessibleName(title);
    contentLayout()->setContentsMargins(16, 12, 12, 12);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    leading->setParent(this);
    row->addWidget(leading, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _head = new QHBoxLayout;
    _head->setSpacing(5);
    _title = new nav::ElidedLabel(title, this);
    _title->setObjectName(QStringLiteral("search-hit-title"));
    kit::setTextStyle(_title, kit::TextRole::TitleSmall, kit::ColorRole::OnSurface);
    _head->addWidget(_title, 1);
    text->addLayout(_head);
    _subtitle = new common::ClampedText(lines, this);
    _subtitle->setObjectName(QStringLiteral("search-hit-subtitle"));
    _subtitle->setTone(common::ClampedText::Tone::Secondary);
    _subtitle->setTextFont(kit::font(kit::TextRole::BodyMedium));
    _subtitle->setText(subtitle);
    text->addWidget(_subtitle);
    row->addLayout(text, 1);

    if (arrow) {
        _arrow = new kit::IconView(QStringLiteral("chevron_right"), kIconSize, kit::ColorRole::OnSurfaceVariant, this);
        _arrow->setObjectName(QStringLiteral("search-hit-arrow"));
        row->addWidget(_arrow, 0, Qt::AlignVCenter);
    }
    contentLayout()->addLayout(row);
}

HitTile* HitTile::person(const Json& person, QWidget* parent) {
    auto* avatar = new LetterAvatar(kAvatarDiameter, 18, 800);
    avatar->setLetter(personInitial(person));
    auto* tile = new HitTile(avatar, json::displayText(person, "display_name"), personLine(person), 2, true, parent);
    tile->_avatar = avatar;
    if (json::isTrue(person, "is_verified")) {
        tile->_verified = new kit::IconView(QStringLiteral("verified"), 18, tile);
        tile->_verified->setObjectName(QStringLiteral("search-hit-verified"));
        tile->_verified->setColor(QColor::fromRgba(brand::kTeal));
        // Right after the name: the name takes only the width it needs.
        tile->_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        tile->_head->setStretch(0, 0);
        tile->_head->addWidget(tile->_verified, 0, Qt::AlignVCenter);
        tile->_head->addStretch(1);
    }
    return tile;
}

QString HitTile::title() const { return _title->text(); }
QString HitTile::subtitle() const { return _subtitle->text(); }
bool HitTile::showsVerifiedMark() const { return _verified && !_verified->isHidden(); }

SectionTitle::SectionTitle(const QString& title, int count, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("search-section-title"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _title = new kit::Label(title, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _title->setObjectName(QStringLiteral("search-section-name"));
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

QString Metric::iconName() const { return _icon->name(); }
QString Metric::text() const { return _text->text(); }

}  // namespace torvan::search

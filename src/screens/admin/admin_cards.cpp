/*
 * Builds the administration cards from JSON records. Each constructor lays out its widgets; the
 * dispute and competency cards then keep the record they were built from, while StatCard and
 * UserCard can be refilled through setValue and setUser. StatGrid creates its StatCards from a
 * fixed table, feeds them by index and positions them by hand on every resize. The cards take no
 * decisions themselves: their clicks and buttons are there for the owner to connect.
 */
#include "screens/admin/admin_cards.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/nav/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

namespace torvan::admin {
namespace {

// label holds Cyrillic text and has to be read with fromUtf8; key and icon are plain ASCII, for
// which fromLatin1 is enough.
struct StatInfo {
    const char* label;
    const char* key;
    const char* icon;
};

// Table order is grid order: entry i goes to column i % 2 and row i / 2, so "answers" at index 2
// opens the second row. heightForWidth has three rows written into it, so a different number of
// entries means changing it too.
constexpr std::array<StatInfo, 6> kStats{{
    {"Пользователи", "users", "people"},
    {"Публикации", "published", "article"},
    {"Ответы", "answers", "chat_bubble_outline"},
    {"Компании", "companies", "apartment"},
    {"Отклики", "job_applications", "work_outline"},
    {"Инж. проекты", "engineering_projects", "engineering"},
}};

nav::ElidedLabel* elided(const QString& text, kit::TextRole role, kit::ColorRole color, QWidget* parent) {
    auto* label = new nav::ElidedLabel(text, parent);
    kit::setTextStyle(label, role, color);
    return label;
}

// The separator is put in even when one of the two texts is empty.
QString joined(const Json& record, const char* first, const char* second) {
    return json::displayText(record, first) + QStringLiteral(" · ") + json::displayText(record, second);
}

}  // namespace

// The match is exact and case-sensitive. Whatever is not listed, "user" and an empty string
// included, falls through to the last label.
QString roleLabel(const QString& role) {
    if (role == QStringLiteral("admin")) return QStringLiteral("Админ");
    if (role == QStringLiteral("moderator")) return QStringLiteral("Модератор");
    if (role == QStringLiteral("company")) return QStringLiteral("Компания");
    return QStringLiteral("Участник");
}

// fromRgba keeps the alpha of the constant, which the QColor constructor taking a QRgb would
// ignore.
QColor roleColor(const QString& role) {
    return QColor::fromRgba(role == QStringLiteral("admin") ? brand::kOrange : brand::kTeal);
}

// --- role badge ---------------------------------------------------------------

common::TintBadge* makeRoleBadge(const QString& role, QWidget* parent) {
    auto* badge = new common::TintBadge(roleLabel(role), roleColor(role), parent);
    badge->setObjectName(QStringLiteral("admin-role-badge"));
    badge->setFont(kit::font(11, 800));
    badge->setPadding(8, 5);
    badge->setAccessibleName(badge->text());
    return badge;
}

// --- StatCard ----------------------------------------------------------------

StatCard::StatCard(const QString& label, const QString& icon, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _label(label) {
    setObjectName(QStringLiteral("admin-stat"));
    auto* layout = contentLayout();
    layout->setContentsMargins(12, 12, 12, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* iconView = new kit::IconView(icon, 28, this);
    iconView->setColor(QColor::fromRgba(brand::kOrange));
    row->addWidget(iconView, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // This stretch and the equal one at the end keep value and label vertically centred, whatever
    // height the grid gives the tile.
    column->addStretch(1);
    _value = new kit::Label(QStringLiteral("0"), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, this);
    _value->setObjectName(QStringLiteral("admin-stat-value"));
    column->addWidget(_value);
    // Elided because the grid sets the tile's width without asking how long the label is.
    column->addWidget(elided(label, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this));
    column->addStretch(1);
    row->addLayout(column, 1);
    layout->addLayout(row, 1);
    setAccessibleName(label);
}

// Null is caught before the conversion and an empty text after it, so both end as "0" and the tile
// does not go blank.
void StatCard::setValue(const Json& value) {
    const QString text = value.is_null() ? QString() : json::displayText(value);
    _value->setText(text.isEmpty() ? QStringLiteral("0") : text);
}

QString StatCard::label() const { return _label; }
QString StatCard::value() const { return _value->text(); }

// --- StatGrid ----------------------------------------------------------------

StatGrid::StatGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("admin-stats"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes a layout ask heightForWidth for the height; the Fixed vertical policy then keeps it
    // from stretching the grid beyond that.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Cards and keys are appended in the same pass, so index i means the same counter in both
    // lists. setStats depends on that.
    for (const StatInfo& info : kStats) {
        auto* card = new StatCard(QString::fromUtf8(info.label), QString::fromLatin1(info.icon), this);
        _cards << card;
        _keys << QString::fromLatin1(info.key);
    }
}

void StatGrid::setStats(const Json& stats) {
    for (int i = 0; i < _cards.size(); ++i) _cards[i]->setValue(json::at(stats, _keys[i].toStdString()));
}

// Half of what one gap leaves: at width 400, (400 - 10) / 2 = 195. A width smaller than the gap
// gives 0 instead of a negative size.
static int tileWidth(int width) { return std::max(0, (width - StatGrid::kGap) / 2); }
// Rounded down: 195 / 1.75 is about 111.4 and becomes 111.
static int tileHeight(int width) { return int(tileWidth(width) / StatGrid::kAspect); }

// Three rows and the two gaps between them: at width 400, 3 * 111 + 2 * 10 = 353. resizeEvent uses
// the same helpers, so the last row ends exactly at this height.
int StatGrid::heightForWidth(int width) const { return 3 * tileHeight(width) + 2 * kGap; }

// With no width yet, the hint is worked out for 400, which gives 400 by 353.
QSize StatGrid::sizeHint() const { return {400, heightForWidth(width() > 0 ? width() : 400)}; }

void StatGrid::resizeEvent(QResizeEvent*) {
    // Held at the height of the tiles at this width, also where a layout goes by size hints.
    setMinimumHeight(heightForWidth(width()));
    const int w = tileWidth(width());
    const int h = tileHeight(width());
    for (int i = 0; i < _cards.size(); ++i) {
        // At width 400, card 3 is in column 1 and row 1: x = 205, y = 121, size 195 by 111.
        _cards[i]->setGeometry((i % 2) * (w + kGap), (i / 2) * (h + kGap), w, h);
    }
}

// --- DisputeCard -------------------------------------------------------------

DisputeCard::DisputeCard(const Json& dispute, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent),
      _title(json::displayText(dispute, "project_title")),
      _line(joined(dispute, "opened_by_name", "details")) {
    setObjectName(QStringLiteral("admin-dispute"));
    // The whole card is the control, reported through its clicked signal; the chevron at the end
    // of the row has no handler of its own.
    setClickable(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* scales = new kit::IconView(QStringLiteral("balance"), 24, this);
    scales->setColor(QColor::fromRgba(brand::kOrange));
    // Top alignment keeps the icon beside the first line when the title wraps.
    row->addWidget(scales, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new kit::Label(_title, this);
    kit::setTextRole(title, kit::TextRole::BodyLarge, 700);
    kit::setTextColor(title, kit::ColorRole::OnSurface);
    title->setWordWrap(true);
    column->addWidget(title);
    // Details can run long, so they go into a clamped widget; line() still returns the complete
    // text.
    auto* line = new common::ClampedText(3, this);
    line->setTextFont(kit::font(kit::TextRole::BodyMedium));
    line->setTone(common::ClampedText::Tone::Secondary);
    line->setText(_line);
    column->addWidget(line);
    row->addLayout(column, 1);
    row->addWidget(new kit::IconView(QStringLiteral("chevron_right"), 24, kit::ColorRole::OnSurfaceVariant, this), 0,
                   Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    setAccessibleName(_title);
}

// --- CompetencyCard ----------------------------------------------------------

CompetencyCard::CompetencyCard(const Json& competency, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _title(joined(competency, "process_code", "material_group")) {
    setObjectName(QStringLiteral("admin-competency"));
    auto* layout = contentLayout();
    auto* title = new kit::Label(_title, this);
    kit::setTextRole(title, kit::TextRole::BodyLarge, 800);
    kit::setTextColor(title, kit::ColorRole::OnSurface);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* line = new kit::Label(joined(competency, "user_name", "supporting_document_title"), kit::TextRole::BodySmall,
                                kit::ColorRole::OnSurfaceVariant, this);
    line->setWordWrap(true);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _reject = new kit::Button(QStringLiteral("Отклонить"), kit::Button::Variant::Outlined, this);
    _reject->setObjectName(QStringLiteral("admin-competency-reject"));
    _accept = new kit::Button(QStringLiteral("Подтвердить"), kit::Button::Variant::Filled, this);
    _accept->setObjectName(QStringLiteral("admin-competency-accept"));
    // Expanding policies together with equal stretch factors split the row evenly, though the two
    // captions differ in length.
    _reject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _accept->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(_reject, 1);
    buttons->addWidget(_accept, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    setAccessibleName(_title);
}

// --- UserCard ----------------------------------------------------------------

UserCard::UserCard(const Json& user, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("admin-user"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _avatar = new common::LetterAvatar(40, 18, 700, this);
    _avatar->setFillColor(QColor::fromRgba(brand::kDarkGrey));
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The labels start empty and setUser fills them, so a new card and a refreshed one take the
    // same path.
    _name = elided(QString(), kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, this);
    // elided has already set the role; this second call is what makes the name bold.
    kit::setTextRole(_name, kit::TextRole::BodyLarge, 700);
    _email = elided(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _city = elided(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    column->addWidget(_name);
    column->addWidget(_email);
    column->addWidget(_city);
    row->addLayout(column, 1);
    // Kept because setUser appends each new badge to this row. It must be set before the setUser
    // call below, which also needs the avatar and labels made above.
    _rowLayout = row;
    contentLayout()->addLayout(row);
    setUser(user);
}

void UserCard::setUser(const Json& user) {
    const Json& name = json::at(user, "display_name");
    const QString shownName = json::displayText(name);
    _avatar->setLetter(common::avatarLetter(shownName));
    _name->setText(shownName);
    _email->setText(json::displayText(user, "email"));
    _city->setText(json::displayText(user, "city"));
    const Json& role = json::at(user, "role");
    // The badge is rebuilt because both its text and its colour depend on the role. Deleting the
    // widget also takes it out of the row, and on the first call the pointer is null, so nothing
    // happens. A pointer obtained from badge() is therefore valid only until the next setUser.
    delete _badge;
    // A null role is treated as "user", which roleLabel shows as an ordinary member.
    _badge = makeRoleBadge(role.is_null() ? QStringLiteral("user") : json::displayText(role), this);
    _rowLayout->addWidget(_badge, 0, Qt::AlignVCenter);
    setAccessibleName(shownName);
}

QString UserCard::name() const { return _name->text(); }
QString UserCard::letter() const { return _avatar->letter(); }

}  // namespace torvan::admin

/*
 * Builds the drawer as one scrolling column: a brand header with two user lines, captioned groups
 * of rows, a staff-only group, the profile row and a footer. The constructor creates every widget
 * once, and sync() later changes only texts, visibility, highlights and the message count, reading
 * them from the controller whenever its session, navigation or messages change. Clicks go the
 * other way: a row calls openMain() to switch the main tab or openPage() to put a page on the
 * navigator. Both act at once in the permanent panel, while the modal drawer asks its host to
 * close it.
 */
#include "app/torvan_drawer.h"

#include "app/brand_tile.h"
#include "widgets/nav/elided_label.h"
#include "widgets/nav/navigator.h"
#include "core/app_controller.h"
#include "core/brand_colors.h"
#include "core/formatting.h"
#include "core/json.h"
#include "widgets/common/area_subscription.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace torvan::app {
namespace {

constexpr int kRowHeight = 48;
// Shared left inset of captions, row pills and the footer. Each adds 16 more, so caption text, row
// icons and footer text all start at x = 12 + 16 = 28; changing one of these sums breaks that
// common edge.
constexpr int kRowMargin = 12;

// A section caption: the theme's medium label in the primary colour, weight 800.
class DrawerLabel : public QWidget {
public:
    // The caption is painted by hand and has no text property that assistive tools could read, so
    // the same text is also set as the accessible name.
    DrawerLabel(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
        setFixedHeight(36);
        setObjectName(QStringLiteral("drawer-caption"));
        setAccessibleName(text);
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont f = kit::font(kit::TextRole::LabelMedium);
        f.setWeight(QFont::ExtraBold);
        painter.setFont(f);
        painter.setPen(kit::colors(this).primary);
        // The box starts 8 px down in a widget 36 px high, so the centred text sits at about y =
        // 22, nearer to the rows it heads than to what lies above.
        painter.drawText(rect().adjusted(kRowMargin + 16, 8, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, _text);
    }

private:
    QString _text;
};

// A 1-px line in the theme's divider colour with room around it.
class DrawerDivider : public QWidget {
public:
    // Of the 17 px, the line painted at height() / 2 = 8 takes one, which leaves 8 px free above
    // and 8 px below. An even height would put the line off centre.
    explicit DrawerDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), kit::colors(this).divider);
    }
};

// Makes one line of text for the dark header; long text is elided instead of widening the drawer.
// The height is fixed here from the font given, plus 2 px, so the smaller font that sync() may set
// on the first line later does not change it.
QLabel* headerLine(const QString& text, int pixelSize, int weight, qreal opacity, QWidget* parent) {
    auto* label = new nav::ElidedLabel(text, parent);
    label->setFont(kit::font(pixelSize, weight));
    kit::setTextColor(label, kit::withOpacity(Qt::white, opacity));
    label->setFixedHeight(QFontMetrics(label->font()).height() + 2);
    return label;
}

}  // namespace

// The label is stored as the button's own text, which paintEvent() reads back through text(). Tab
// focus means that the row can be reached by keyboard but a mouse click does not move the focus to
// it.
DrawerRow::DrawerRow(const QString& iconName, const QString& label, QWidget* parent)
    : QAbstractButton(parent), _iconName(iconName) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// sync() calls this on every notification, mostly with an unchanged value, so an equal value
// returns early and costs no repaint.
void DrawerRow::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    update();
}

// Zero or a negative count makes trailingText() empty, and the label then gets the whole width.
void DrawerRow::setCount(int count) {
    if (_count == count) return;
    _count = count;
    update();
}

// With the fixed vertical size policy this height is binding, while the width of 200 is a mere
// wish: the layout stretches the row to the drawer's width.
QSize DrawerRow::sizeHint() const { return {200, kRowHeight}; }

// The hover state is kept by hand because the whole row is custom painted; update() is needed for
// the change to show.
void DrawerRow::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DrawerRow::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Paints from back to front: the pill, its state layers, the icon, the count and last the label,
// which takes whatever width the count has left over.
void DrawerRow::paintEvent(QPaintEvent*) {
    const auto& colors = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a row 48 px high the pill is 44 px high, and half of that, 22, as corner radius gives
    // fully round ends.
    const QRectF pill = QRectF(rect()).adjusted(kRowMargin, 2, -kRowMargin, -2);
    QPainterPath path;
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (_highlighted) painter.fillPath(path, colors.secondaryContainer);
    // Pressed wins over hovered, so the two tints never add up. The focus tint below is separate
    // and is laid over either of them.
    const qreal state = isDown() ? kit::kPressedOpacity : (_hovered ? kit::kHoverOpacity : 0.0);
    if (state > 0) painter.fillPath(path, kit::withOpacity(colors.onSurface, state));
    if (kit::showsFocus(this)) painter.fillPath(path, kit::withOpacity(colors.onSurface, kit::kFocusOpacity));

    const QColor content = _highlighted ? colors.onSecondaryContainer : colors.onSurfaceVariant;
    const int left = int(pill.left()) + 16;
    kit::paintIcon(painter, QRectF(left, (height() - 24) / 2.0, 24, 24), _iconName, content);

    // The count is measured and drawn before the label because it moves the label's right limit.
    // In a row 292 px wide, right starts at 292 - 12 - 16 = 264; a count 16 px wide moves it to
    // 264 - 16 - 12 = 236.
    int right = int(pill.right()) - 16;
    const QString trailing = trailingText();
    if (!trailing.isEmpty()) {
        painter.setFont(kit::font(14, 500));
        painter.setPen(content);
        const int w = kit::textWidth(painter.font(), trailing);
        painter.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, trailing);
        right -= w + 12;
    }
    QFont labelFont = kit::font(14, _highlighted ? 700 : 500);
    painter.setFont(labelFont);
    painter.setPen(_highlighted ? colors.onSecondaryContainer : colors.onSurface);
    // The 36 is the icon's 24 px plus a gap of 12, so the label starts at 28 + 36 = 64. With right
    // at 264 it gets 200 px. The lower bound of 0 keeps the box from turning negative in a very
    // narrow row.
    const QRect labelBox(left + 24 + 12, 0, std::max(0, right - left - 36), height());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, labelBox.width()));
}

// Builds the column from top to bottom; the order of the calls is the order on screen. The
// controller is kept by reference and must outlive the drawer. Rows that sync() changes later are
// kept in members, the others need only their click connection.
TorvanDrawer::TorvanDrawer(AppController& controller, bool permanent, Navigator* navigatorKey, QWidget* parent)
    : QWidget(parent), _controller(controller), _permanent(permanent), _navigatorKey(navigatorKey) {
    setObjectName(permanent ? QStringLiteral("permanent-drawer") : QStringLiteral("modal-drawer"));
    setAttribute(Qt::WA_StyledBackground, false);
    if (permanent) setFixedWidth(kPermanentWidth);
    else setFixedWidth(kModalWidth);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("drawer-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport. As sideways scrolling is off, a label too
    // long for its row is shortened in DrawerRow::paintEvent() and cannot be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 12);
    list->setSpacing(0);

    // Header on the dark grey.
    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("drawer-header"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, QColor::fromRgba(brand::kDarkGrey));
    header->setPalette(headerPalette);
    header->setStyleSheet(QStringLiteral("#drawer-header { background: #20242B; }"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 24, 20, 20);
    headerLayout->setSpacing(4);
    auto* brandRow = new QHBoxLayout;
    brandRow->setSpacing(11);
    brandRow->addWidget(new app::BrandTile(42, 8, 24, header));
    auto* product = new kit::Label(brand::kProductName, header);
    product->setFont(kit::font(22, 900));
    kit::setTextColor(product, Qt::white);
    brandRow->addWidget(product);
    brandRow->addStretch(1);
    headerLayout->addLayout(brandRow);
    headerLayout->addSpacing(10);
    // Both user lines start empty; the sync() at the end of this constructor gives them their
    // first text.
    _firstLine = headerLine({}, 14, 700, 1.0, header);
    _firstLine->setObjectName(QStringLiteral("drawer-user-name"));
    _secondLine = headerLine({}, 13, 400, 0.7, header);
    _secondLine->setObjectName(QStringLiteral("drawer-user-line"));
    headerLayout->addWidget(_firstLine);
    headerLayout->addWidget(_secondLine);
    list->addWidget(header);
    list->addSpacing(8);

    // Makes a click handler that holds its own copy of the route, since the temporary passed in is
    // gone long before any click.
    const auto page = [this](nav::Route route) { return [this, route] { openPage(route); }; };
    using Kind = nav::Route::Kind;
    // Captures by reference, which is fine because it is called only while the constructor runs.
    // What outlives the constructor is the action, and connect() stores a copy of that.
    const auto row = [&](const QString& name, const QString& icon, const QString& label, auto action) {
        DrawerRow* r = addRow(list, name, icon, label);
        connect(r, &QAbstractButton::clicked, this, action);
        return r;
    };
    const auto tab = [this](MainTab main) { return [this, main] { openMain(main); }; };

    addCaption(list, QStringLiteral("Навигация"));
    row(QStringLiteral("drawer-search"), QStringLiteral("search"), QStringLiteral("Поиск"),
        page(nav::Route::to(Kind::Search)));
    _feed = row(QStringLiteral("drawer-feed"), QStringLiteral("dynamic_feed"), QStringLiteral("Лента"),
                tab(MainTab::Feed));
    row(QStringLiteral("drawer-news"), QStringLiteral("newspaper"), QStringLiteral("Новости"),
        page(nav::Route::news(QStringLiteral("Новости"))));
    row(QStringLiteral("drawer-entertainment"), QStringLiteral("calendar_month"),
        QStringLiteral("Календарь и гороскоп"), page(nav::Route::to(Kind::Entertainment)));
    _questions = row(QStringLiteral("drawer-questions"), QStringLiteral("forum"), QStringLiteral("Вопросы"),
                     tab(MainTab::Questions));
    _market = row(QStringLiteral("drawer-market"), QStringLiteral("storefront"), QStringLiteral("Маркет"),
                  tab(MainTab::Market));
    _jobs = row(QStringLiteral("drawer-jobs"), QStringLiteral("work"), QStringLiteral("Вакансии"),
                tab(MainTab::Jobs));
    row(QStringLiteral("drawer-engineering"), QStringLiteral("engineering"), QStringLiteral("Инженерный центр"),
        page(nav::Route::to(Kind::Engineering)));

    addDivider(list);
    addCaption(list, QStringLiteral("Сообщество"));
    row(QStringLiteral("drawer-people"), QStringLiteral("people"), QStringLiteral("Люди"),
        page(nav::Route::community(0)));
    row(QStringLiteral("drawer-companies"), QStringLiteral("business"), QStringLiteral("Компании"),
        page(nav::Route::community(1)));
    row(QStringLiteral("drawer-manufacturers"), QStringLiteral("precision_manufacturing"),
        QStringLiteral("Производители"), page(nav::Route::to(Kind::Manufacturers)));
    row(QStringLiteral("drawer-service-centers"), QStringLiteral("build_circle"), QStringLiteral("Сервисы"),
        page(nav::Route::serviceCenters()));
    _messages = row(QStringLiteral("drawer-messages"), QStringLiteral("chat_bubble"), QStringLiteral("Сообщения"),
                    page(nav::Route::community(2)));

    addDivider(list);
    addCaption(list, QStringLiteral("Инструменты"));
    row(QStringLiteral("drawer-workspace"), QStringLiteral("assignment"), QStringLiteral("Рабочий стол сварщика"),
        page(nav::Route::to(Kind::WelderWorkspace)));
    row(QStringLiteral("drawer-normatives"), QStringLiteral("rule_folder"), QStringLiteral("Нормативы"),
        page(nav::Route::to(Kind::Normatives)));
    row(QStringLiteral("drawer-knowledge"), QStringLiteral("library_books"), QStringLiteral("База знаний"),
        page(nav::Route::to(Kind::Knowledge)));
    row(QStringLiteral("drawer-tests"), QStringLiteral("fact_check"), QStringLiteral("Тесты"),
        page(nav::Route::to(Kind::ProfessionalTests)));
    row(QStringLiteral("drawer-map"), QStringLiteral("map"), QStringLiteral("Карта"),
        page(nav::Route::to(Kind::MapDirectory)));
    _billing = row(QStringLiteral("drawer-billing"), QStringLiteral("workspace_premium"),
                   QStringLiteral("Тарифы и подписки"), page(nav::Route::to(Kind::Billing)));
    row(QStringLiteral("drawer-support"), QStringLiteral("support_agent"), QStringLiteral("Обратная связь"),
        page(nav::Route::to(Kind::Support)));

    // The divider, the caption and the row are collected together so that sync() hides the group
    // as a whole; leaving one out would show a stray line or heading to other users. The list does
    // not own them, their parent widget does.
    _staffSection << addDivider(list) << addCaption(list, QStringLiteral("Администрирование"));
    _staffSection << row(QStringLiteral("drawer-admin"), QStringLiteral("admin_panel_settings"),
                         QStringLiteral("Управление"), page(nav::Route::to(Kind::Admin)));

    addDivider(list);
    _profile = row(QStringLiteral("drawer-profile"), QStringLiteral("account_circle"), QStringLiteral("Профиль"),
                   tab(MainTab::Profile));

    list->addSpacing(16);
    auto* footer = new kit::Label(kFooter, content);
    footer->setObjectName(QStringLiteral("drawer-footer"));
    kit::setTextRole(footer, kit::TextRole::BodySmall);
    kit::setTextColor(footer, QColor::fromRgba(brand::kSlate));
    footer->setContentsMargins(kRowMargin + 16, 0, 16, 0);
    list->addWidget(footer);
    // Takes up the spare height in a tall window, so the rows and the footer stay packed at the
    // top.
    list->addStretch(1);

    // The subscribed areas have to cover everything sync() reads: the user and the roles, the
    // selected tab, and the conversations. A new source read there needs its area added here, or
    // the drawer goes stale.
    common::AreaSubscription::subscribe(this, _controller, Area::Session | Area::Navigation | Area::Messages,
                                        [this] { sync(); });
    // Fills in the first state without waiting for a change. It has to come after all rows exist,
    // because sync() uses their pointers without a null check.
    sync();
}

DrawerRow* TorvanDrawer::addRow(QVBoxLayout* layout, const QString& name, const QString& icon, const QString& label) {
    auto* row = new DrawerRow(icon, label, layout->parentWidget());
    row->setObjectName(name);
    layout->addWidget(row);
    return row;
}

QWidget* TorvanDrawer::addCaption(QVBoxLayout* layout, const QString& text) {
    auto* caption = new DrawerLabel(text, layout->parentWidget());
    layout->addWidget(caption);
    return caption;
}

QWidget* TorvanDrawer::addDivider(QVBoxLayout* layout) {
    auto* divider = new DrawerDivider(layout->parentWidget());
    layout->addWidget(divider);
    return divider;
}

// Rewrites the whole variable state from the controller and remembers nothing between calls, so it
// may run at any time and any number of times.
void TorvanDrawer::sync() {
    const std::optional<Json>& user = _controller.user();
    if (!user) {
        _firstLine->setText(QStringLiteral("Профессиональное сообщество сварщиков"));
        // Font and colour are set in both branches because a sign-in or sign-out reuses the same
        // label; each branch has to undo what the other has set.
        _firstLine->setFont(kit::font(13, 400));
        kit::setTextColor(_firstLine, kit::withOpacity(Qt::white, 0.7));
        _secondLine->hide();
    } else {
        _firstLine->setText(common::clipForDisplay(json::text(*user, "display_name")));
        kit::setTextRole(_firstLine, kit::TextRole::LabelLarge);
        kit::setTextColor(_firstLine, Qt::white);
        QString second = json::text(*user, "headline");
        // The headline comes first and the city stands in when it is empty. With both empty the
        // line is hidden and leaves no gap.
        if (second.isEmpty()) second = json::text(*user, "city");
        _secondLine->setText(common::clipForDisplay(second));
        _secondLine->setVisible(!second.isEmpty());
    }
    const bool admin = _controller.isAdmin();
    const bool staff = _controller.isStaff();
    // The market row needs an administrator, while billing and the staff group need staff rights.
    // This decides what is displayed and does not check the right to open a page.
    _market->setVisible(admin);
    _billing->setVisible(staff);
    for (QWidget* w : std::as_const(_staffSection)) w->setVisible(staff);
    const MainTab tab = _controller.navigationIndex();
    _feed->setHighlighted(tab == MainTab::Feed);
    _questions->setHighlighted(tab == MainTab::Questions);
    _market->setHighlighted(tab == MainTab::Market);
    _jobs->setHighlighted(tab == MainTab::Jobs);
    _profile->setHighlighted(tab == MainTab::Profile);
    // This is the number of conversations the controller holds; with none the row shows no number.
    _messages->setCount(int(_controller.conversations().size()));
}

// The given navigator comes first. The pointer turns null when that navigator is destroyed, and as
// for a drawer created without one, the search then starts from this widget. The result can be
// null, so callers check it.
Navigator* TorvanDrawer::navigator() const {
    if (_navigatorKey) return _navigatorKey;
    return Navigator::of(this);
}

// The new tab is set before the pages above it are popped. In the permanent panel popToFirst() is
// what brings the tab into view, since opened pages would otherwise still cover it.
void TorvanDrawer::openMain(MainTab tab) {
    _controller.setNavigationIndex(tab);
    if (_permanent) {
        if (Navigator* nav = navigator()) nav->popToFirst();
    } else {
        emit closeRequested();
    }
}

void TorvanDrawer::openPage(const nav::Route& route) {
    // Looked up before closeRequested() is emitted, because the search may start from this widget
    // and the host reacts to that signal.
    QPointer<Navigator> navigator = this->navigator();
    if (!navigator) return;
    if (_permanent) {
        nav::open(navigator, route);
        return;
    }
    // The delayed call below holds copies of the route and the guarded navigator pointer and does
    // not touch the drawer, so the host may destroy the drawer meanwhile. If the navigator is gone
    // by then, nothing opens.
    emit closeRequested();
    // The page opens at the next turn of the event loop, after the drawer began to close.
    QTimer::singleShot(0, navigator, [navigator, route] {
        if (navigator) nav::open(navigator, route);
    });
}

void TorvanDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& colors = kit::colors(this);
    if (_permanent) {
        painter.fillRect(rect(), colors.surface);
        return;
    }
    // The standard drawer sheet: rounded at its open edge.
    QPainterPath path;
    const qreal r = 16;
    // The shape begins 16 px left of the widget, so its left corners are cut off and that edge
    // looks straight. At a width of 304 it spans -16 to 304, and only the two right corners appear
    // round.
    path.addRoundedRect(QRectF(rect()).adjusted(-r, 0, 0, 0), r, r);
    painter.fillPath(path, colors.surfaceContainerLow);
}

}  // namespace torvan::app

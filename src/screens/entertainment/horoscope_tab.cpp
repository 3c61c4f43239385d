/*
 * Builds the horoscope page: a row of sign chips, a card for one sign and a disclaimer. setData
 * stores the answer's horoscopes, makes one chip for each and ends in setSign, which picks the
 * record, checks the chip and builds a new card. A click on a chip only emits the sign's key, and
 * the page changes when its owner calls setSign. The chips and the stored horoscopes run in the
 * same order, and setSign pairs them by index.
 */
#include "screens/entertainment/horoscope_tab.h"

#include "core/brand_colors.h"
#include "screens/entertainment/entertainment_values.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::entertainment {
namespace {

// A small tile: the label above the value.
class Fact : public QWidget {
public:
    // The tile takes its text once and has no setter; new values come with a new card.
    Fact(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("horoscope-fact"));
        // Keeps a tile with a very short value, such as a one-digit number, from shrinking to the
        // width of its text.
        setMinimumWidth(92);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(2);
        column->addWidget(new kit::Label(label, kit::TextRole::LabelSmall, kit::ColorRole::OnSurfaceVariant, this));
        auto* shown = new kit::Label(value, this);
        kit::setTextRole(shown, kit::TextRole::BodyMedium, 800);
        kit::setTextColor(shown, kit::ColorRole::OnSurface);
        column->addWidget(shown);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colours are looked up at each paint instead of being stored, so a repaint uses those
        // current at that moment.
        const auto& c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // An invalid colour here means that the scheme does not supply this role, and the plain
        // surface colour takes its place.
        painter.setBrush(c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// An icon beside a title above a text.
QWidget* forecastRow(const QString& icon, const QString& title, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("horoscope-forecast"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* iconView = new kit::IconView(icon, 20, row);
    iconView->setColor(QColor::fromRgba(brand::kRust));
    layout->addWidget(iconView, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* heading = new kit::Label(title, row);
    kit::setTextRole(heading, kit::TextRole::BodyMedium, 800);
    kit::setTextColor(heading, kit::ColorRole::OnSurface);
    column->addWidget(heading);
    auto* body = new kit::Label(text, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, row);
    body->setWordWrap(true);
    column->addWidget(body);
    // The stretch of 1 gives the text column all the width the icon leaves, which the wrapped body
    // needs to break its lines sensibly.
    layout->addLayout(column, 1);
    return row;
}

class Rule : public QWidget {
public:
    Rule(int height, QWidget* parent) : QWidget(parent) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Draws a one-pixel line at half the widget's height. The card asks for a height of 28, so
        // the line lies at y = 14 and the rest serves as the gap above and below it.
        painter.fillRect(QRect(0, height() / 2, width(), 1), kit::colors(this).divider);
    }
};

}  // namespace

// Everything is read from the record during construction and only the name is kept, so the record
// need not outlive the call. There is no way to update a card: showing another sign means building
// another one.
HoroscopeDetail::HoroscopeDetail(const Json& horoscope, QDate today, QWidget* parent)
    : QWidget(parent), _name(json::displayText(horoscope, "name")) {
    setObjectName(QStringLiteral("horoscope-detail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(card);
    QVBoxLayout* column = card->contentLayout();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    // Captures the record by reference, which holds because the lambda is used only inside this
    // constructor.
    const auto text = [&horoscope](const char* key) { return json::displayText(horoscope, key); };

    // A record without a readable date shows today's date as passed in by the owner.
    auto* line = new kit::Label(text("element") + QStringLiteral(" · ") + fullDate(dayOf(horoscope, today)),
                                kit::TextRole::LabelSmall, kit::ColorRole::OnSurfaceVariant, card);
    line->setObjectName(QStringLiteral("horoscope-date"));
    column->addWidget(line);
    column->addSpacing(4);
    auto* name = new kit::Label(_name, kit::TextRole::HeadlineSmall, kit::ColorRole::OnSurface, card);
    name->setObjectName(QStringLiteral("horoscope-name"));
    column->addWidget(name);
    column->addWidget(new kit::Label(text("period"), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, card));
    column->addSpacing(16);
    auto* summary = new kit::Label(text("summary"), card);
    summary->setObjectName(QStringLiteral("horoscope-summary"));
    kit::setTextRole(summary, kit::TextRole::BodyLarge, 700);
    kit::setTextColor(summary, kit::ColorRole::OnSurface);
    summary->setWordWrap(true);
    column->addWidget(summary);
    column->addSpacing(16);

    auto* facts = new QWidget(card);
    // The flow layout moves tiles that do not fit the width to a further line, with 8 px between
    // tiles both ways.
    auto* flow = new kit::FlowLayout(facts, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new Fact(QStringLiteral("Фокус"), text("focus"), facts));
    flow->addWidget(new Fact(QStringLiteral("Цвет"), text("color"), facts));
    flow->addWidget(new Fact(QStringLiteral("Число"), text("number"), facts));
    flow->addWidget(new Fact(QStringLiteral("Время"), text("best_time"), facts));
    column->addWidget(facts);
    column->addWidget(new Rule(28, card));

    column->addWidget(forecastRow(QStringLiteral("work"), QStringLiteral("Работа"), text("work"), card));
    column->addSpacing(14);
    column->addWidget(forecastRow(QStringLiteral("forum"), QStringLiteral("Общение"), text("communication"), card));
    column->addSpacing(14);
    column->addWidget(forecastRow(QStringLiteral("local_cafe"), QStringLiteral("Отдых"), text("rest"), card));
    column->addSpacing(14);
    column->addWidget(forecastRow(QStringLiteral("warning_amber"), QStringLiteral("На что обратить внимание"),
                                  text("caution"), card));
    setAccessibleName(_name);
}

HoroscopeTab::HoroscopeTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("horoscope-tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(9);
    auto* sparkles = new kit::IconView(QStringLiteral("auto_awesome"), 24, this);
    sparkles->setColor(QColor::fromRgba(brand::kRust));
    headingRow->addWidget(sparkles);
    headingRow->addWidget(
        new kit::Label(QStringLiteral("Только для настроения"), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this),
        1);
    column->addLayout(headingRow);
    column->addSpacing(12);

    _chipBox = new QWidget(this);
    _chipBox->setObjectName(QStringLiteral("horoscope-signs"));
    _chipFlow = new kit::FlowLayout(_chipBox, 7, 7);
    _chipFlow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chipBox);

    // The gap is a widget and not layout spacing because setSign has to hide it when there is no
    // card; a hidden widget takes no room.
    _detailGap = new QWidget(this);
    _detailGap->setFixedHeight(18);
    column->addWidget(_detailGap);
    // A layout of its own holds the card's place between the gap and the disclaimer, so setSign
    // can replace the card without working out an index in the main column.
    _detailSlot = new QVBoxLayout;
    _detailSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_detailSlot);
    column->addSpacing(12);
    _disclaimer = new kit::Label(kHoroscopeDisclaimer, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _disclaimer->setObjectName(QStringLiteral("horoscope-disclaimer"));
    _disclaimer->setWordWrap(true);
    column->addWidget(_disclaimer);
    column->addStretch(1);
}

// Replaces all chips and the card. setSign comes last because it reads the horoscopes, the day and
// the chips that are set here.
void HoroscopeTab::setData(const Json& data, const QString& sign, QDate today) {
    // Elements that are not objects are dropped before the chips are made, so the chips match this
    // list one to one.
    _horoscopes = maps(json::at(data, "horoscopes"));
    _today = today;
    // The chips are deleted at once, so this must not run from within a chip's own click. The list
    // is cleared right after, as it would otherwise hold dangling pointers.
    qDeleteAll(_chips);
    _chips.clear();
    for (const Json& horoscope : _horoscopes) {
        const QString key = json::displayText(horoscope, "key");
        auto* chip = new kit::Chip(json::displayText(horoscope, "name"), kit::Chip::Kind::Filter, _chipBox);
        chip->setObjectName(QStringLiteral("horoscope-sign-") + key);
        chip->setCheckable(true);
        // The key is captured by value and so does not depend on the stored horoscopes, which the
        // next setData replaces.
        connect(chip, &QAbstractButton::clicked, this, [this, key] { emit signSelected(key); });
        _chipFlow->addWidget(chip);
        _chips << chip;
    }
    // A null disclaimer gives the built-in text; any other value replaces it, even if it comes out
    // empty.
    const Json& disclaimer = json::at(data, "horoscope_disclaimer");
    _disclaimer->setText(disclaimer.is_null() ? kHoroscopeDisclaimer : json::displayText(disclaimer));
    setSign(sign);
}

// Works on the stored answer alone, so it can be called for each choice of a sign without a new
// setData. The pointer to the shown record stays valid because the list is not changed here.
void HoroscopeTab::setSign(const QString& sign) {
    const Json* shown = nullptr;
    for (const Json& horoscope : _horoscopes) {
        if (json::displayText(horoscope, "key") == sign) {
            shown = &horoscope;
            break;
        }
    }
    // With "aries" and "taurus" in the answer, asking for "leo" shows "aries", and shownKey() then
    // returns "aries" and not the key asked for. With an empty list nothing is shown and the key
    // is empty.
    if (!shown && !_horoscopes.empty()) shown = &_horoscopes.front();
    _shownKey = shown ? json::displayText(*shown, "key") : QString();
    for (int i = 0; i < _chips.size(); ++i) {
        // The chip of the shown sign is the selected one, also after a click on it.
        _chips[i]->setChecked(shown && json::displayText(_horoscopes[std::size_t(i)], "key") == _shownKey);
    }
    // The old card goes before a new one is added, so the slot holds one card at most. The pointer
    // is reset because without a horoscope no new card follows and detail() must then return null.
    delete _detail;
    _detail = nullptr;
    if (shown) {
        _detail = new HoroscopeDetail(*shown, _today, this);
        _detailSlot->addWidget(_detail);
    }
    _detailGap->setVisible(_detail != nullptr);
}

QString HoroscopeTab::disclaimer() const { return _disclaimer->text(); }

}  // namespace torvan::entertainment

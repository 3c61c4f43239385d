/*
 * Draws a registry document as a card with painted texts and marks and two child buttons.
 * setDocument() takes the record apart once into text blocks, marks and their sizes, and the
 * geometry methods and paintEvent() work from these stored values. heightForWidth() and
 * paintEvent() must add up the same paddings, text height and wrapped marks, or the marks would
 * run into the buttons, which are placed from the bottom edge.
 */
#include "screens/normative/document_card.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/normative/normative_values.h"
#include "screens/normative/official_action.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QPainter>

#include <algorithm>

namespace torvan::normative {
namespace {

constexpr int kPad = 16;
constexpr int kGap = 10;
constexpr int kMarkGap = 6;
constexpr int kChevron = 20;
constexpr int kAnnotationLines = 3;

}  // namespace

// Either the record or its editorial review can set each of the two flags. An empty record still
// gives four marks: legal status, verification, "0 ред." and the official card; a subject and an
// analysis each add one, which makes six at most.
QList<StatusMark> documentMarks(const Json& item) {
    const Json review = normativeMap(json::at(item, "editorial_review"));
    const bool analysis = json::isTrue(item, "has_engineering_analysis") ||
                          json::isTrue(review, "engineering_analysis_available");
    const bool confirmed = json::isTrue(item, "analysis_confirmed") || json::isTrue(review, "independent_confirmed");
    QList<StatusMark> marks;
    const QString subject = normativeText(item, "subject");
    if (!subject.isEmpty()) {
        const QString label = subjectLabel(subject);
        // A subject without a label is shown by its raw value. The `true` makes paintEvent()
        // replace this colour with the theme's tone.
        marks.append({label.isEmpty() ? subject : label, slateMark(), true});
    }
    marks.append({legalStatusLabel(normativeText(item, "legal_status")), tealMark()});
    const QString level = normativeText(item, "verification_level");
    marks.append({verificationLabel(level), level == QLatin1String("confirmed") ? tealMark() : greyMark()});
    marks.append({QString::number(normativeInteger(json::at(item, "version_count")).value_or(0)) +
                      QStringLiteral(" ред."),
                  blueMark()});
    marks.append({analysis ? QStringLiteral("Редакционный разбор · независимая экспертиза")
                           : QStringLiteral("Официальная карточка"),
                  confirmed ? tealMark() : (analysis ? orangeMark() : greyMark())});
    if (analysis) {
        marks.append(confirmed ? StatusMark{QStringLiteral("Подтверждено"), tealMark()}
                               : StatusMark{QStringLiteral("Предварительно"), greyMark()});
    }
    return marks;
}

DocumentCard::DocumentCard(const Json& document, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, Painted{}, parent) {
    setObjectName(QStringLiteral("normative-document"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _texts.setSpacing(4);
    _open = new kit::Button(QStringLiteral("Открыть"), kit::Button::Variant::Outlined, this);
    _open->setObjectName(QStringLiteral("normative-document-open"));
    _open->setIconName(QStringLiteral("menu_book"));
    // Asked once, as the text and icon of this button do not change with the document.
    _openSize = _open->sizeHint();
    _official = new kit::Button(QString(), kit::Button::Variant::Filled, this);
    _official->setObjectName(QStringLiteral("normative-document-official"));
    connect(_open, &QAbstractButton::clicked, this, [this] { emit openRequested(_document); });
    connect(_official, &QAbstractButton::clicked, this, [this] { emit officialRequested(_document); });
    // Has to come last: it sets up the official button and places both, so the buttons and
    // _openSize must exist.
    setDocument(document);
}

void DocumentCard::setDocument(const Json& document) {
    _document = document;
    const QString designation = common::clipForDisplay(normativeText(document, "designation"));
    // The order is fixed, and all three blocks are passed even when empty: designation(), title()
    // and annotation() read them by index.
    _texts.setBlocks({
        {designation, kit::font(kit::TextRole::TitleMedium, 800), kit::ColorRole::Primary},
        {common::clipForDisplay(normativeText(document, "title")), kit::font(kit::TextRole::BodyLarge)},
        {common::clipForDisplay(normativeText(document, "annotation")), kit::font(kit::TextRole::BodyMedium),
         kit::ColorRole::OnSurfaceVariant, QColor(), kAnnotationLines},
    });
    _marks = documentMarks(document);
    _markSizes.clear();
    // paintEvent() resolves the font in the same way, so the measured sizes fit the painted text.
    // _markSizes runs parallel to _marks, one size for each mark.
    const QFont font = common::TintBadge::badgeFont().resolve(this->font());
    for (const StatusMark& mark : _marks) _markSizes.append(common::TintBadge::sizeFor(mark.text, font));
    const bool offered = offersOfficialAction(document);
    _official->setVisible(offered);
    if (offered) {
        _official->setText(officialActionText(document));
        _official->setIconName(officialActionIcon(document));
        // Measured after the text and icon are set, since both count in the size.
        _officialSize = _official->sizeHint();
    }
    setAccessibleName(designation);
    setAccessibleDescription(normativeText(document, "title"));
    updateGeometry();
    update();
    // Called directly because a new document may leave the card's size unchanged, and then no
    // resize event would move the buttons.
    _placeButtons();
}

QString DocumentCard::designation() const { return _texts.blocks()[0].text; }
QString DocumentCard::title() const { return _texts.blocks()[1].text; }
QString DocumentCard::annotation() const { return _texts.blocks()[2].text; }
// isVisibleTo() tells whether the button itself was hidden, even while the card is not on screen
// yet; isVisible() would be false then.
kit::Button* DocumentCard::officialButton() const { return _official->isVisibleTo(this) ? _official : nullptr; }

// Leaves the chevron's column free beside the texts: a card of 400 px gives 400 - 32 - 20 - 10 =
// 338.
int DocumentCard::_textWidth(int width) const { return std::max(1, width - 2 * kPad - kChevron - kGap); }

// Places the marks from left to right and starts a new line when the next one does not fit. At a
// width of 332 there are 300 px: marks of 120, 150 and 100, each 24 high, land at x 0, x 126 and,
// as 282 + 100 is too much, at x 0 on a second line with y 30; the height is 54.
QList<QRect> DocumentCard::_markBoxes(int width, int* height) const {
    QList<QRect> boxes;
    const int available = std::max(1, width - 2 * kPad);
    int x = 0;
    int y = 0;
    int line = 0;
    for (const QSize& size : _markSizes) {
        const int w = std::min(size.width(), available);
        // The test of x keeps a mark that fills the whole line from leaving an empty line above
        // it.
        if (x > 0 && x + w > available) {
            x = 0;
            y += line + kMarkGap;
            line = 0;
        }
        boxes.append(QRect(x, y, w, size.height()));
        x += w + kMarkGap;
        line = std::max(line, size.height());
    }
    if (height) *height = boxes.isEmpty() ? 0 : y + line;
    return boxes;
}

int DocumentCard::heightForWidth(int width) const {
    // Below the minimum the texts would wrap into a very tall column, so the hint's height is
    // given instead.
    if (width < minimumSizeHint().width()) return sizeHint().height();
    int marks = 0;
    _markBoxes(width, &marks);
    return kPad + _texts.heightForWidth(_textWidth(width)) + kGap + marks + kGap + _openSize.height() + kPad;
}

QSize DocumentCard::sizeHint() const {
    constexpr int kHintWidth = 480;
    // Counts one line of marks at the height of the first; the wrapped height comes from
    // heightForWidth().
    const int marks = _markSizes.isEmpty() ? 0 : _markSizes.first().height();
    return {kHintWidth, kPad + _texts.oneLineHeight() + kGap + marks + kGap + _openSize.height() + kPad};
}

QSize DocumentCard::minimumSizeHint() const {
    return {2 * kPad + _openSize.width() + 40, kPad * 2 + _openSize.height()};
}

void DocumentCard::resizeEvent(QResizeEvent* event) {
    kit::Card::resizeEvent(event);
    _placeButtons();
}

void DocumentCard::_placeButtons() {
    const QSize open = _openSize;
    const int top = height() - kPad - open.height();
    _open->setGeometry(kPad, top, open.width(), open.height());
    if (_official->isVisibleTo(this)) {
        const QSize official = _officialSize;
        const int left = kPad + open.width() + 8;
        // The official button takes what is left of the row: with an open button 110 wide it
        // starts at 134, and a card of 300 leaves it 150 at most. On a very narrow card the width
        // stops at 0 and does not turn negative.
        _official->setGeometry(left, top, std::min(official.width(), std::max(0, width() - kPad - left)),
                               official.height());
    }
}

void DocumentCard::paintEvent(QPaintEvent* event) {
    kit::Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& c = kit::colors(this);
    _texts.paint(painter, this, QPoint(kPad, kPad), _textWidth(width()));
    kit::paintIcon(painter, QRectF(width() - kPad - kChevron, kPad, kChevron, kChevron), QStringLiteral("chevron_right"),
                   c.onSurfaceVariant);
    // The same sum as in heightForWidth(), up to the top of the marks.
    const int marksTop = kPad + _texts.heightForWidth(_textWidth(width())) + kGap;
    const QList<QRect> boxes = _markBoxes(width(), nullptr);
    const QFont font = common::TintBadge::badgeFont().resolve(this->font());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // Only a mark wider than the card is cut.
        const bool fits = boxes[i].width() >= _markSizes[i].width();
        const QString text = fits ? _marks[i].text
                                  : QFontMetrics(font).elidedText(_marks[i].text, Qt::ElideRight, boxes[i].width() - 16);
        // The subject's tone is looked up at each paint and so follows the theme, while the other
        // marks keep the colour stored with them.
        const QColor color = _marks[i].subject ? kit::toneColor(this, brand::kSubjectSlate) : _marks[i].color;
        common::TintBadge::paint(painter, QRectF(boxes[i].translated(kPad, marksTop)), text, color, font);
    }
}

}  // namespace torvan::normative

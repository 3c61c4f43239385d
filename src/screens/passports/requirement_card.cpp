/*
 * Shows one requirement as a card that folds: a clickable header over a body with texts, evidence
 * rows and action buttons. setRequirement() and setContext() store what they get and end in
 * _apply(), which rewrites the widgets from both stored values, so either may be called first.
 * Folding is separate from this and survives an update. The buttons fetch the current project
 * through a callback and open a dialog with it and the stored requirement. The card does not alter
 * the requirement itself; a changed one arrives through setRequirement().
 */
#include "screens/passports/requirement_card.h"

#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/passports/evidence_parts.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "screens/passports/requirement_editor.h"
#include "screens/passports/section_labels.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvan::passports {
namespace {

// A full-width box on a quiet surface with a divider-coloured border.
class NoteBox : public QWidget {
public:
    NoteBox(const QString& icon, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        auto* mark = new kit::IconView(icon, 18, this);
        mark->setColor(QColor::fromRgba(brand::kTeal));
        row->addWidget(mark, 0, Qt::AlignTop);
        text = new kit::Label(QString(), kit::TextRole::BodySmall, this);
        text->setWordWrap(true);
        row->addWidget(text, 1, Qt::AlignTop);
    }
    // Public so that RequirementCard can write and name it. The box owns it as a child widget.
    kit::Label* text;

protected:
    void paintEvent(QPaintEvent*) override {
        // The colours are looked up at each paint, so a changed theme shows with the next repaint.
        const auto& c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A pen 1 wide is centred on its path. In a box 200 wide the path runs from 0.5 to 199.5,
        // so the border fills the outermost pixels exactly; without the inset half of it would
        // fall outside the widget and be cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(path, c.surfaceContainerLow);
        painter.setPen(QPen(c.divider, 1));
        painter.drawPath(path);
    }
};

}  // namespace

RequirementHeader::RequirementHeader(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("passport-requirement-header"));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the header when the mouse enters or leaves, which the hover layer in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    _icon = new kit::IconView(QStringLiteral("pending_actions"), 24, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(QString(), kit::TextRole::TitleSmall, this);
    _title->setFont(kit::font(kit::TextRole::TitleSmall, 700));
    _title->setWordWrap(true);
    _title->setObjectName(QStringLiteral("passport-requirement-title"));
    texts->addWidget(_title);
    _subtitle = new common::ClampedText(2, this);
    _subtitle->setTextFont(kit::font(kit::TextRole::BodySmall));
    _subtitle->setTone(common::ClampedText::Tone::Secondary);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _chip = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    // Keeps the chip out of the tab order, so the keyboard stops once per header.
    _chip->setFocusPolicy(Qt::NoFocus);
    _chip->setObjectName(QStringLiteral("passport-requirement-criticality-chip"));
    row->addWidget(_chip, 0, Qt::AlignVCenter);
    _chevron = new kit::IconView(QStringLiteral("expand_more"), 24, kit::ColorRole::OnSurfaceVariant, this);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    // The children cover most of the button and would take the mouse events meant for it. Made
    // transparent, they let a click on the title, the icon or the chip reach the header and fold
    // the card. The casts give the list one common element type.
    for (QWidget* child : {static_cast<QWidget*>(_icon), static_cast<QWidget*>(_title),
                           static_cast<QWidget*>(_subtitle), static_cast<QWidget*>(_chip),
                           static_cast<QWidget*>(_chevron)}) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Called on each update of the card, so texts that did not change are not set again.
void RequirementHeader::set(const QString& icon, const QColor& iconColor, const QString& title,
                            const QString& subtitle, const QString& chip) {
    _icon->setName(icon);
    _icon->setColor(iconColor);
    if (_title->text() != title) _title->setText(title);
    if (_subtitle->text() != subtitle) _subtitle->setText(subtitle);
    if (_chip->text() != chip) _chip->setText(chip);
    // The button's own text is not drawn, as paintEvent() paints the state layer alone; the title
    // on screen is the label's.
    setText(title);
    setAccessibleName(title);
}

// Turns the arrow and nothing else. The body belongs to the card, whose setExpanded() changes both
// together.
void RequirementHeader::setExpanded(bool expanded) {
    _chevron->setName(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
}

QString RequirementHeader::subtitle() const { return _subtitle->text(); }
QString RequirementHeader::chip() const { return _chip->text(); }

// Draws one layer at most, the strongest state first: a pressed header under the mouse gets the
// pressed opacity, not the sum of both. At rest nothing is painted. The labels are child widgets
// and appear on top of the layer.
void RequirementHeader::paintEvent(QPaintEvent*) {
    qreal layer = 0;
    if (isDown()) layer = kit::kPressedOpacity;
    else if (underMouse()) layer = kit::kHoverOpacity;
    else if (kit::showsFocus(this)) layer = kit::kFocusOpacity;
    if (layer <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::withOpacity(kit::colors(this).onSurface, layer));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

// The project comes as a function and not as a record, so the card need not be told when the
// project changes.
RequirementCard::RequirementCard(PassportScope& scope, std::function<Json()> project, QWidget* parent)
    : QWidget(parent), _scope(scope), _project(std::move(project)) {
    setObjectName(QStringLiteral("passport-requirement-card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _frame = new kit::Card(kit::Card::Variant::Outlined, this);
    outer->addWidget(_frame);
    auto* column = _frame->contentLayout();
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    _header = new RequirementHeader(_frame);
    column->addWidget(_header);

    _body = new QWidget(_frame);
    _body->setObjectName(QStringLiteral("passport-requirement-body"));
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(14, 2, 14, 12);
    body->setSpacing(8);
    _description = new kit::Label(QString(), kit::TextRole::BodyMedium, _body);
    _description->setWordWrap(true);
    _description->setObjectName(QStringLiteral("passport-requirement-description"));
    body->addWidget(_description);
    // _note() makes its box a child of _body, so the body has to exist by now.
    _criterion = _note(QStringLiteral("fact_check"), QStringLiteral("passport-requirement-criterion"));
    body->addWidget(_criterion);
    _normative = _note(QStringLiteral("menu_book"), QStringLiteral("passport-requirement-normative"));
    body->addWidget(_normative);
    _evidenceCount = new kit::Label(QString(), kit::TextRole::BodyMedium, _body);
    _evidenceCount->setFont(kit::font(kit::TextRole::BodyMedium, 700));
    _evidenceCount->setObjectName(QStringLiteral("passport-requirement-evidence-count"));
    body->addWidget(_evidenceCount);
    _evidenceColumn = new QVBoxLayout;
    _evidenceColumn->setSpacing(2);
    body->addLayout(_evidenceColumn);
    _noEvidence = new kit::Label(QStringLiteral("Связи ещё не добавлены."), kit::TextRole::BodySmall,
                                 kit::ColorRole::OnSurfaceVariant, _body);
    _noEvidence->setObjectName(QStringLiteral("passport-requirement-no-evidence"));
    body->addWidget(_noEvidence);
    _divider = new QFrame(_body);
    static_cast<QFrame*>(_divider)->setFrameShape(QFrame::HLine);
    _divider->setObjectName(QStringLiteral("passport-requirement-divider"));
    body->addWidget(_divider);
    _actions = new QWidget(_body);
    auto* actions = new QHBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    _link = new kit::Button(QStringLiteral("add_link"), QStringLiteral("Доказательство"), kit::Button::Variant::Outlined,
                            _actions);
    _link->setObjectName(QStringLiteral("passport-requirement-link"));
    _review = new kit::Button(QStringLiteral("edit_note"), QStringLiteral("Проверить"), kit::Button::Variant::Tonal,
                              _actions);
    _review->setObjectName(QStringLiteral("passport-requirement-review"));
    actions->addWidget(_link, 1);
    actions->addWidget(_review, 1);
    body->addWidget(_actions);
    column->addWidget(_body);
    // Starts folded, which matches the "expand_more" arrow the header was created with. The
    // explicit hide also matters to isExpanded(), which reads this very flag.
    _body->hide();
    disableWhileBusy(_scope, _link);
    disableWhileBusy(_scope, _review);

    connect(_header, &QAbstractButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    connect(_link, &QAbstractButton::clicked, this, [this] {
        // The project is fetched at the click, so the dialog gets its state at that moment, not
        // the one from when the card was built.
        async::spawn(this, showLinkEvidence(_scope, _project(), _requirement, this));
    });
    connect(_review, &QAbstractButton::clicked, this, [this] {
        async::spawn(this, showRequirementEditor(_scope, _project(), _requirement, this));
    });
}

// The label inside is named after the box, as in "passport-requirement-criterion-text". The result
// is returned as a plain QWidget but _apply() casts it back to NoteBox, so _criterion and
// _normative must be made here.
QWidget* RequirementCard::_note(const QString& icon, const QString& objectName) {
    auto* note = new NoteBox(icon, _body);
    note->setObjectName(objectName);
    note->text->setObjectName(objectName + QStringLiteral("-text"));
    return note;
}

// Reads the body's own hidden flag. isVisible() would also be false while the page around it is
// not shown, and an open card would then pass for a folded one.
bool RequirementCard::isExpanded() const { return !_body->isHidden(); }

// There is no separate flag to keep in step: the body's visibility is the state, and the arrow is
// changed along with it.
void RequirementCard::setExpanded(bool expanded) {
    if (expanded == isExpanded()) return;
    _body->setVisible(expanded);
    _header->setExpanded(expanded);
}

// An equal context is dropped, which spares refilling the whole card. setRequirement() makes no
// such check.
void RequirementCard::setContext(const RequirementContext& context) {
    if (context == _context) return;
    _context = context;
    _apply();
}

void RequirementCard::setRequirement(const Json& requirement) {
    _requirement = requirement;
    _apply();
}

// The rows are in the order of the evidence list. A pointer from here is valid until an update
// with fewer links deletes its row.
QList<EvidenceRow*> RequirementCard::evidenceRows() const { return _rows; }

// Derives the whole content from _requirement and _context and leaves the body's visibility alone,
// so an open card stays open.
void RequirementCard::_apply() {
    const Json& r = _requirement;
    _covered = json::isTrue(json::at(r, "covered"));
    const QColor accent = QColor::fromRgba(_covered ? brand::kTeal : brand::kCopper);
    _frame->setBorderColor(accent);
    // Covered means a teal border 2 wide, otherwise a copper one 1 wide, so the state can be told
    // without relying on the colour.
    _frame->setBorderWidth(_covered ? 2 : 1);
    const QString code = json::displayText(json::at(r, "code"));
    const QString status = requirementStatusLabel(json::displayText(json::at(r, "status")));
    // Just the exact text "mandatory" counts. Another value, or none, is labelled as recommended.
    const bool mandatory = json::displayText(json::at(r, "criticality")) == QLatin1String("mandatory");
    _header->set(_covered ? QStringLiteral("verified") : QStringLiteral("pending_actions"), accent,
                 json::displayText(json::at(r, "title")), code + QStringLiteral(" · ") + status,
                 mandatory ? QStringLiteral("Обяз.") : QStringLiteral("Реком."));

    const QString description = json::displayText(json::at(r, "description")).trimmed();
    _description->setText(description);
    _description->setVisible(!description.isEmpty());
    const QString criterion = json::displayText(json::at(r, "acceptance_criteria"));
    static_cast<NoteBox*>(_criterion)->text->setText(QStringLiteral("Критерий: ") + criterion);
    // The label is not empty even without a criterion because of its prefix, so visibility is
    // decided by the criterion itself. Blanks alone count as none.
    _criterion->setVisible(!criterion.trimmed().isEmpty());
    const Json normative = json::at(r, "normative_document");
    // Without a document the text above the designation and title comes down to the bare
    // separator; this test keeps the box hidden then.
    const bool hasNormative = normative.is_object() && !normative.empty();
    static_cast<NoteBox*>(_normative)->text->setText(json::displayText(json::at(normative, "designation")) + QStringLiteral(" · ")
                                                     + json::displayText(json::at(normative, "title")));
    _normative->setVisible(hasNormative);

    const JsonList links = json::mapList(json::at(r, "evidence"));
    _evidenceCount->setText(QStringLiteral("Доказательства · ") + QString::number(links.size()));
    while (_rows.size() > static_cast<qsizetype>(links.size())) delete _rows.takeLast();
    // Rows are matched to links by position and reused. Going from 5 links to 3, the loop above
    // deletes the last two, and deleting a widget also takes it out of its layout; going from 3 to
    // 5, two are appended here. Afterwards there are as many rows as links, which the indexing
    // below relies on.
    while (_rows.size() < static_cast<qsizetype>(links.size())) {
        auto* row = new EvidenceRow(_scope, _body);
        _evidenceColumn->addWidget(row);
        _rows.append(row);
    }
    const qint64 requirementId = json::intValue(json::at(r, "id"), 0);
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        // Rows that were kept are refilled too: when the first link is removed, the others move up
        // by one and each row has to show a different link. The rights may have changed as well.
        _rows[i]->set(_context.projectId, requirementId, links[static_cast<size_t>(i)], _context.canLink);
    }
    _noEvidence->setVisible(links.empty());

    // With neither right the divider and the button row both go, and the card ends with its
    // evidence. With one right the remaining button takes the full width, since both share the row
    // by stretch.
    const bool anyAction = _context.canManage || _context.canLink;
    _divider->setVisible(anyAction);
    _actions->setVisible(anyAction);
    _link->setVisible(_context.canLink);
    _review->setVisible(_context.canManage);
}

}  // namespace torvan::passports

/*
 * Builds a collapsible section: a header button stacked above a content widget that starts hidden.
 * A click on the header reaches toggle() and through it setExpanded(), which is where the state
 * changes: it copies the flag to the header for the chevron, shows or hides the content and tells
 * listeners. The header paints its own state layer and chevron, while the title and subtitle are
 * child labels laid out on top of it.
 */
#include "widgets/kit/expandable_section.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::kit {
namespace {

// The header row: the whole width reacts to hover and click.
class SectionHeader : public QAbstractButton {
public:
    explicit SectionHeader(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    bool expanded = false;

    // Asks for at least 48 px of height: a layout that wants 36 still yields 48, while one that
    // wants 70 because of a wrapped subtitle yields 70.
    QSize sizeHint() const override {
        const QSize inner = layout() ? layout()->sizeHint() : QSize(0, 0);
        return {inner.width(), std::max(48, inner.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isEnabled()) {
            qreal layer = 0;
            // One layer is drawn at most: pressed wins over hover, and hover over focus.
            if (isDown()) layer = kPressedOpacity;
            else if (underMouse()) layer = kHoverOpacity;
            else if (showsFocus(this)) layer = kFocusOpacity;
            if (layer > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withOpacity(c.onSurface, layer));
                painter.drawRoundedRect(QRectF(rect()), 8, 8);
            }
        }
        // In a header 300 px wide the chevron spans x = 264 to 288. The row's right margin of 44
        // px ends the labels at 256, so text cannot run under it.
        const QRectF chevron(width() - 12 - 24, (height() - 24) / 2.0, 24, 24);
        paintIcon(painter, chevron, expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                  isEnabled() ? c.onSurfaceVariant : withOpacity(c.onSurface, kDisabledContentOpacity));
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }
};

}  // namespace

ExpandableSection::ExpandableSection(const QString& title, QWidget* parent)
    : QWidget(parent),
      _header(new SectionHeader(this)),
      _title(new Label(title, _header)),
      _subtitle(new Label(_header)),
      _content(new QWidget(this)),
      _contentLayout(new QVBoxLayout(_content)) {
    setObjectName(QStringLiteral("expandable-section"));
    // paintEvent() does not draw this text; it gives the button a name for assistive tools.
    _header->setText(title);
    _title->setFont(kit::font(themeOf(this).text.titleMedium));
    // Lets the mouse through to the header, so a click on the words toggles the section too.
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    _subtitle->setWordWrap(true);
    _subtitle->setFont(kit::font(themeOf(this).text.bodySmall));
    _subtitle->setForegroundRole(QPalette::PlaceholderText);
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    _subtitle->hide();

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(12, 8, 12 + 24 + 8, 8);
    row->addLayout(texts, 1);

    _contentLayout->setContentsMargins(12, 4, 12, 12);
    _contentLayout->setSpacing(8);
    _content->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_content);

    // The object name set above came before this connection, so the lambda runs once by hand;
    // later renames reach it through the signal.
    const auto name = [this] { _header->setObjectName(objectName() + QStringLiteral("-header")); };
    name();
    connect(this, &QObject::objectNameChanged, this, name);
    connect(_header, &QAbstractButton::clicked, this, &ExpandableSection::toggle);
}

void ExpandableSection::setTitle(const QString& title) {
    _title->setText(title);
    _header->setText(title);
}

QString ExpandableSection::title() const { return _title->text(); }

void ExpandableSection::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    // A hidden label takes no room in the layout, so an empty subtitle leaves no blank line.
    _subtitle->setVisible(!subtitle.isEmpty());
}

// A call with the current value returns early and emits nothing. The signal comes last, so its
// receivers already find the content shown or hidden.
void ExpandableSection::setExpanded(bool expanded) {
    if (expanded == _expanded) return;
    _expanded = expanded;
    // The cast holds because the constructor creates _header as a SectionHeader. The flag is a
    // plain field, so the chevron turns only with the update() below.
    static_cast<SectionHeader*>(_header)->expanded = expanded;
    _content->setVisible(expanded);
    _header->update();
    emit expandedChanged(expanded);
}

}  // namespace torvan::kit

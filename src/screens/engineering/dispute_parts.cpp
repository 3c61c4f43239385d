/*
 * Shows how an order ends: its dispute, its reviews and its activity log. The setters refill
 * widgets built once in the constructors, and a wish to open a dispute leaves as a signal. The
 * log's entries have no widgets of their own: setEntries turns them into text stacks, which
 * ActivityEntries measures for the layout and paints itself. Measuring and painting share the same
 * text width and gap, and must go on doing so for the reported height to fit what is drawn.
 */
#include "screens/engineering/dispute_parts.h"

#include "core/brand_colors.h"
#include "screens/engineering/workflow_panel.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::engineering {

namespace {

// The width kept free for the dot to the left of the texts; it is both taken off the text width
// and used as the texts' left edge.
constexpr int kDotColumn = 24;
constexpr int kEntryGap = 12;

kit::Label* wrappedLabel(kit::TextRole role, int weight, QWidget* parent) {
    auto* label = new kit::Label(QString(), parent);
    kit::setTextRole(label, role, weight);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DisputePanel::DisputePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-dispute"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _open = new kit::Button(QStringLiteral("balance"), QStringLiteral("Открыть спор"), kit::Button::Variant::Outlined,
                            this);
    _open->setObjectName(QStringLiteral("workflow-dispute-open"));
    column->addWidget(_open, 0, Qt::AlignLeft);
    auto* panel = new Panel(this, brand::kDisputeFill);
    _state = panel;
    const Notice notice = addNotice(panel, QStringLiteral("balance"));
    panel->tintIcon(notice.icon, brand::kDisputeInk);
    _title = notice.title;
    _title->setObjectName(QStringLiteral("workflow-dispute-title"));
    _text = notice.text;
    _text->setObjectName(QStringLiteral("workflow-dispute-text"));
    column->addWidget(panel);
    connect(_open, &QAbstractButton::clicked, this, &DisputePanel::openRequested);
}

// A dispute shows the state panel and hides the button even when canOpen is true. Without one,
// canOpen decides: true shows the button alone, false hides the whole widget so that it takes no
// room in the parent's layout.
void DisputePanel::setDispute(const Json& dispute, bool canOpen) {
    const bool exists = dispute.is_object();
    _open->setVisible(!exists && canOpen);
    _state->setVisible(exists);
    setVisible(exists || canOpen);
    if (!exists) return;
    _title->setText(disputeStatusLabel(json::text(dispute, "status")));
    QString text = json::text(dispute, "details");
    const QString resolution = json::text(dispute, "resolution");
    // The decision goes on its own line under the details, and only once there is one.
    if (!resolution.isEmpty()) text += QStringLiteral("\nРешение: ") + resolution;
    _text->setText(text);
}

QString DisputePanel::title() const { return _title->text(); }
QString DisputePanel::text() const { return _text->text(); }

ReviewTile::ReviewTile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-review"));
    Panel* panel = fillWithPanel(this);
    QVBoxLayout* column = panel->contentLayout();
    column->setSpacing(4);
    _headline = wrappedLabel(kit::TextRole::BodyLarge, 800, panel);
    _body = wrappedLabel(kit::TextRole::BodyMedium, 400, panel);
    column->addWidget(_headline);
    column->addWidget(_body);
    column->addWidget(new kit::Label(QStringLiteral("Подтверждено завершённым заказом"), kit::TextRole::BodySmall,
                                     kit::ColorRole::OnSurfaceVariant, panel));
}

void ReviewTile::setReview(const Json& review) {
    // This QString constructor repeats a character, so a count of 4 from starCount gives "★★★★"
    // after the author's name.
    _headline->setText(json::text(review, "author_name") + QStringLiteral(" · ")
                       + QString(starCount(json::at(review, "rating")), QChar(0x2605)));
    _body->setText(json::text(review, "body"));
}

QString ReviewTile::headline() const { return _headline->text(); }
QString ReviewTile::body() const { return _body->text(); }

ActivityEntries::ActivityEntries(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-activity-entries"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ActivityEntries::setEntries(const JsonList& entries) {
    _texts.clear();
    _texts.reserve(entries.size());
    for (const Json& entry : entries) {
        // An entry with a null actor is shown under the product's name.
        const Json& actor = json::at(entry, "actor_name");
        common::TextStack texts;
        texts.setBlocks({{json::text(entry, "summary"), kit::font(kit::TextRole::BodyMedium, 500)},
                         {actor.is_null() ? brand::kProductName : json::text(actor), kit::font(kit::TextRole::BodySmall),
                          kit::ColorRole::OnSurfaceVariant}});
        _texts.push_back(std::move(texts));
    }
    // New entries change the height, so the layout has to ask again; update alone would repaint
    // within the old size.
    updateGeometry();
    update();
}

QList<std::pair<QString, QString>> ActivityEntries::shown() const {
    QList<std::pair<QString, QString>> list;
    // Indexes 0 and 1 rely on setEntries giving each stack exactly two blocks, summary first and
    // actor second.
    for (const common::TextStack& texts : _texts) list.append({texts.blocks()[0].text, texts.blocks()[1].text});
    return list;
}

// Keeps at least one pixel for the text when the widget is narrower than the dot column: 320 gives
// 296, 10 gives 1.
int ActivityEntries::_textWidth(int width) const { return std::max(1, width - kDotColumn); }

int ActivityEntries::heightForWidth(int width) const {
    int height = 0;
    for (const common::TextStack& texts : _texts) height += texts.heightForWidth(_textWidth(width)) + kEntryGap;
    // Each entry added a gap, so the one after the last is taken off: three entries of 40 give 3 ×
    // 52 − 12 = 144. With no entries the sum would be −12, which the maximum turns into 0.
    return std::max(0, height - kEntryGap);
}

// No width is known here, so each stack counts with its one-line height; the height for wrapped
// texts comes from heightForWidth.
QSize ActivityEntries::sizeHint() const {
    int height = 0;
    for (const common::TextStack& texts : _texts) height += texts.oneLineHeight() + kEntryGap;
    return {320, std::max(0, height - kEntryGap)};
}

void ActivityEntries::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int textWidth = _textWidth(width());
    int top = 0;
    for (const common::TextStack& texts : _texts) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(brand::kTeal));
        painter.drawEllipse(QRectF(6, top + 6, 8, 8));
        texts.paint(painter, this, {kDotColumn, top}, textWidth);
        // The step must match the sum in heightForWidth; a larger one here would push the last
        // entries past the widget's lower edge.
        top += texts.heightForWidth(textWidth) + kEntryGap;
    }
}

ActivityLog::ActivityLog(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _section = new kit::ExpandableSection(QString(), this);
    _section->setObjectName(QStringLiteral("workflow-activity"));
    _entries = new ActivityEntries(_section->content());
    _section->contentLayout()->addWidget(_entries);
    column->addWidget(_section);
}

void ActivityLog::setEntries(const JsonList& entries) {
    // The count stands in the section's title, so it can be read while the section is closed.
    _section->setTitle(QStringLiteral("Журнал проекта · ") + QString::number(entries.size()));
    _entries->setEntries(entries);
}

}  // namespace torvan::engineering

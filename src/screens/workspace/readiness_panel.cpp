/*
 * Builds a checklist from the readiness items, with a status line and a progress bar above it and
 * a notes field below. The check boxes themselves are the state: count, status and label are
 * worked out from them on demand. A box that changes, by hand or from code, triggers _showStatus,
 * which refreshes icon, text, colour and bar together. The notes play no part in the status.
 */
#include "screens/workspace/readiness_panel.h"

#include "core/brand_colors.h"
#include "screens/workspace/workspace_values.h"
#include "widgets/common/form.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QCheckBox>

#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

// A status other than these two falls back to grey. statusIcon makes the same split, so a new
// status needs a branch in both.
QColor statusColor(const QString& status) {
    if (status == u"ready") return QColor::fromRgba(brand::kTeal);
    if (status == u"blocked") return QColor::fromRgba(brand::kAmber);
    return QColor::fromRgba(brand::kStatusGrey);
}

QString statusIcon(const QString& status) {
    if (status == u"ready") return QStringLiteral("verified_user");
    if (status == u"blocked") return QStringLiteral("gpp_maybe");
    return QStringLiteral("pending");
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

}  // namespace

// A 7-px bar with rounded ends filled to a part in one colour.
class ReadinessBar : public QWidget {
public:
    // The fixed height of 7 goes with the corner radius of 3.5 used in painting: half the height
    // makes the ends full half-circles.
    explicit ReadinessBar(QWidget* parent) : QWidget(parent) { setFixedHeight(7); }
    void setProgress(qreal part, QColor color) {
        _part = part;
        _color = color;
        // This schedules a repaint instead of painting at once, so several changes in a row can
        // end in a single paint.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = QRectF(rect());
        // The track has the bar's own colour at 18 %, so a change of status recolours both.
        painter.setBrush(kit::withOpacity(_color, 0.18));
        painter.drawRoundedRect(track, 3.5, 3.5);
        // With nothing done the track alone is shown; a zero-width rounded bar has nothing to
        // draw.
        if (_part <= 0) return;
        QRectF filled = track;
        // The part is capped at 1, so the bar can't run past its track. A part of 0.375 on a
        // 200-pixel track fills 75 pixels.
        filled.setWidth(track.width() * std::min<qreal>(_part, 1.0));
        painter.setBrush(_color);
        painter.drawRoundedRect(filled, 3.5, 3.5);
    }

private:
    qreal _part = 0;
    QColor _color;
};

ReadinessPanel::ReadinessPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readiness-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    _statusIcon = new kit::IconView(QStringLiteral("pending"), 22, this);
    header->addWidget(_statusIcon);
    _statusLabel = new kit::Label(QString(), this);
    _statusLabel->setObjectName(QStringLiteral("readiness-status"));
    kit::setTextRole(_statusLabel, kit::TextRole::TitleSmall, QFont::Bold);
    header->addWidget(_statusLabel, 1);
    column->addLayout(header);
    _bar = new ReadinessBar(this);
    _bar->setObjectName(QStringLiteral("readiness-bar"));
    column->addWidget(_bar);

    bool first = true;
    for (const ReadinessItem& item : readinessItems()) {
        // Lines go between the items: the first gets none above it, and none follows the last.
        if (!first) column->addWidget(divider(this));
        first = false;
        auto* tile = new QWidget(this);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(10);
        auto* box = new QCheckBox(tile);
        // The object name is built from the item's key, so renaming a key also changes the name by
        // which the box can be found.
        box->setObjectName(QStringLiteral("readiness-") + item.key);
        box->setAccessibleName(item.title);
        row->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new kit::Label(item.title, tile);
        kit::setTextRole(title, kit::TextRole::BodyMedium, QFont::Bold);
        title->setWordWrap(true);
        texts->addWidget(title);
        auto* description =
            new kit::Label(item.description, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, tile);
        description->setWordWrap(true);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        row->addWidget(new kit::IconView(item.icon, 22, kit::IconView::Role::OnSurfaceVariant, tile), 0,
                       Qt::AlignTop);
        column->addWidget(tile);
        // The map finds a box by its key, and `_order` keeps the order of the items for checks().
        // Keys must be distinct: a repeated one would replace the earlier box in the map while
        // `_order` counted both.
        _boxes.insert(item.key, box);
        _order << item.key;
        // `toggled` fires on a real change of state, whether from the user or from setChecked, so
        // filling the panel from code refreshes the status without a further call.
        connect(box, &QCheckBox::toggled, this, [this] { _showStatus(); });
    }

    _notes = common::makeField(QStringLiteral("Отклонения и принятые меры"), QStringLiteral("editor-readiness_notes"),
                               this);
    _notes->setMultiLine(2, 5);
    _notes->setMaxLength(2000);
    column->addWidget(_notes);
    auto* info = new QHBoxLayout;
    info->setSpacing(6);
    info->addWidget(new kit::IconView(QStringLiteral("info"), 18, kit::IconView::Role::OnSurfaceVariant, this), 0,
                    Qt::AlignTop);
    auto* infoText = new kit::Label(
        QStringLiteral("Проверка не заменяет утвержденную WPS, требования проекта и производственный контроль."),
        kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    infoText->setWordWrap(true);
    info->addWidget(infoText, 1);
    column->addLayout(info);
    // No box has been toggled yet, so the starting status is shown by hand. It has to come after
    // the loop, since the label and the bar need the number of items.
    _showStatus();
}

// Walks `_order` rather than the map, so the pairs come out in the order shown on screen.
QList<std::pair<QString, bool>> ReadinessPanel::checks() const {
    QList<std::pair<QString, bool>> result;
    for (const QString& key : _order) result.append({key, _boxes.value(key)->isChecked()});
    return result;
}

void ReadinessPanel::setChecked(const QString& key, bool checked) {
    // value() gives null for an unknown key, and such a key is ignored.
    if (QCheckBox* box = _boxes.value(key)) box->setChecked(checked);
}

// The notes are left as they are. With three boxes checked, three `toggled` signals refresh the
// status, the last of them at a count of zero; boxes already clear emit nothing.
void ReadinessPanel::clearChecks() {
    for (QCheckBox* box : std::as_const(_boxes)) box->setChecked(false);
}

// Counted afresh at each call, so there is no stored number that could drift away from the boxes.
int ReadinessPanel::completed() const {
    int count = 0;
    for (QCheckBox* box : _boxes) count += box->isChecked() ? 1 : 0;
    return count;
}

QString ReadinessPanel::status() const { return readinessStatus(completed()); }

QString ReadinessPanel::label() const { return readinessLabel(status(), completed(), int(_order.size())); }

void ReadinessPanel::_showStatus() {
    const QString current = status();
    const QColor color = statusColor(current);
    _statusIcon->setName(statusIcon(current));
    _statusIcon->setColor(color);
    _statusLabel->setText(label());
    kit::setTextColor(_statusLabel, color);
    // The casts avoid integer division, which would turn 3 of 8 into 0 instead of 0.375. The item
    // count is the divisor, so the list needs at least one item.
    _bar->setProgress(qreal(completed()) / qreal(_order.size()), color);
}

void ReadinessPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kit::colors(this).outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving the outline in by half a pixel puts the 1-pixel line wholly inside the widget; on the
    // bare edge its outer half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace torvan::workspace

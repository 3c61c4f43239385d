/*
 * Shows a number and its label side by side, starting from 0 in the normal colour. setValue()
 * changes the text, the colour and the alert flag together, so alert() agrees with the colour last
 * set, while number() and label() read the labels back.
 */
#include "widgets/common/team_metric.h"

#include "core/brand_colors.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>

namespace torvan::common {

TeamMetric::TeamMetric(const QString& label, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("team-metric"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _number = new kit::Label(QStringLiteral("0"), this);
    _number->setObjectName(QStringLiteral("team-metric-number"));
    kit::setTextRole(_number, kit::TextRole::TitleLarge, 900);
    kit::setTextColor(_number, kit::ColorRole::OnSurface);
    // Both labels align on the baseline, so the large number and the small label read as one line
    // of text.
    row->addWidget(_number, 0, Qt::AlignBaseline);
    _label = new kit::Label(label, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _label->setObjectName(QStringLiteral("team-metric-label"));
    row->addWidget(_label, 0, Qt::AlignBaseline);
}

void TeamMetric::setValue(int value, bool alert) {
    _number->setText(QString::number(value));
    if (alert) {
        kit::setTextColor(_number, QColor::fromRgba(brand::kAlertRed));
    } else {
        // The normal colour is set again each time, since the label would otherwise keep the red
        // of an earlier alert value.
        kit::setTextColor(_number, kit::ColorRole::OnSurface);
    }
    _alert = alert;
}

QString TeamMetric::number() const { return _number->text(); }
QString TeamMetric::label() const { return _label->text(); }

}  // namespace torvan::common

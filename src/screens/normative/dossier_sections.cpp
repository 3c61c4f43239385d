/*
 * Builds the two card types that make up a dossier: titled sections and narrow metric tiles. Both
 * fill the content layout of their base card in the constructor and read their texts back from the
 * labels.
 */
#include "screens/normative/dossier_sections.h"

#include "core/formatting.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

constexpr int kMetricWidth = 126;

}  // namespace

DossierSection::DossierSection(const QString& title, const QString& icon, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent) {
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new kit::IconView(icon, 20, kit::ColorRole::Primary, this));
    _title = new kit::Label(title, kit::TextRole::TitleMedium, this);
    _title->setWordWrap(true);
    head->addWidget(_title, 1);
    // The header goes into the same layout that rows() returns, so callers must append: a row
    // inserted at index 0 would land above the title.
    contentLayout()->addLayout(head);
    setAccessibleName(title);
}

QString DossierSection::title() const { return _title->text(); }

MetricCard::MetricCard(const QString& value, const QString& label, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("normative-dossier-metric"));
    setFixedWidth(kMetricWidth);
    // The value is clipped for display, so value() returns the shown text, which may be shorter
    // than the one passed in.
    _value = new kit::Label(common::clipForDisplay(value), kit::TextRole::HeadlineSmall, this);
    contentLayout()->addWidget(_value);
    _label = new kit::Label(label, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _label->setWordWrap(true);
    contentLayout()->addWidget(_label);
    // Keeps the count and label at the top when a neighbour with a longer label makes the row
    // taller.
    contentLayout()->addStretch(1);
    setAccessibleName(label);
}

QString MetricCard::value() const { return _value->text(); }
QString MetricCard::label() const { return _label->text(); }

}  // namespace torvan::normative

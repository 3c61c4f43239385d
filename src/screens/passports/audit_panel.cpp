/*
 * Displays the audit result of a project: a verdict, the leading events and the head hash. Nothing
 * is verified here; the verdict follows the "verified" flag in the data. setAudit() is the one way
 * in, and the constructor calls it with an empty object, so a new panel starts as unconfirmed with
 * events and hash hidden. _paint() derives the colours from the stored _verified and runs again
 * when the palette changes.
 */
#include "screens/passports/audit_panel.h"

#include "core/brand_colors.h"
#include "screens/passports/hash_line.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_values.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::passports {

namespace {

// A small dot before each event.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up at each paint, so the dot follows a theme change without any
        // handler of its own.
        painter.setBrush(kit::color(this, kit::ColorRole::OnSurfaceVariant));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

AuditPanel::AuditPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-audit"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _box = new kit::Card(kit::Card::Variant::Filled, this);
    outer->addWidget(_box);
    auto* content = _box->contentLayout();
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    _icon = new kit::IconView(QStringLiteral("gpp_bad"), 22, _box);
    head->addWidget(_icon, 0, Qt::AlignVCenter);
    _verdict = new kit::Label(QString(), kit::TextRole::TitleSmall, kit::ColorRole::OnSurface, _box);
    _verdict->setFont(kit::font(kit::TextRole::TitleSmall, 800));
    _verdict->setWordWrap(true);
    _verdict->setObjectName(QStringLiteral("passport-audit-verdict"));
    head->addWidget(_verdict, 1);
    content->addLayout(head);

    _eventBox = new QWidget(_box);
    _eventLayout = new QVBoxLayout(_eventBox);
    _eventLayout->setContentsMargins(0, 0, 0, 0);
    _eventLayout->setSpacing(8);
    content->addWidget(_eventBox);

    _hashLabel = new HashLine(2, _box);
    _hashLabel->setObjectName(QStringLiteral("passport-audit-hash"));
    content->addWidget(_hashLabel);

    setAudit(Json::object());
}

void AuditPanel::setAudit(const Json& value) {
    const Json audit = json::object(value);
    // Anything but a true flag, including a missing one, leaves the history shown as unconfirmed.
    _verified = json::isTrue(json::at(audit, "verified"));
    _verdict->setText(_verified ? QStringLiteral("История подтверждена хеш-цепочкой")
                                : QStringLiteral("Целостность истории не подтверждена"));

    JsonList events = json::mapList(json::at(audit, "events"));
    // Cut before the comparison below, so a change beyond the shown part causes no rebuild: with
    // 12 events, an edit to the tenth leaves the rows alone.
    if (events.size() > std::size_t(kShownEvents)) events.resize(std::size_t(kShownEvents));
    // The same events arriving again keep their row widgets; only a real difference tears them
    // down and builds them anew.
    if (events != _shownEvents) {
        _shownEvents = events;
        _eventTexts.clear();
        // takeAt() only detaches an item, so the widget and the item must both be deleted. It
        // returns null once the layout is empty, which ends the loop. The divider goes too and is
        // added again below.
        while (QLayoutItem* item = _eventLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!events.empty()) _eventLayout->addWidget(new Divider(_eventBox));
        for (const Json& event : events) {
            const QString label = eventLabel(json::displayText(json::at(event, "type")));
            const QString line = json::displayText(json::at(event, "actor_name")) + QStringLiteral(" · ")
                                 + shortDate(json::at(event, "created_at"));
            // Grows in step with the rows, so events() reports what is shown without reading the
            // labels back.
            _eventTexts.append(label + u'|' + line);
            auto* row = new QWidget(_eventBox);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            // The dot gets its own column with a stretch below it, so it stays beside the first
            // line when the title wraps. With a top margin of 7 and a height of 6, its centre lies
            // 10 pixels down.
            auto* dotBox = new QVBoxLayout;
            dotBox->setContentsMargins(0, 7, 0, 0);
            dotBox->addWidget(new Dot(row));
            dotBox->addStretch(1);
            layout->addLayout(dotBox);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto* title = new kit::Label(label, kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, row);
            title->setFont(kit::font(kit::TextRole::BodyMedium, 700));
            title->setWordWrap(true);
            texts->addWidget(title);
            auto* meta = new kit::Label(line, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, row);
            meta->setWordWrap(true);
            texts->addWidget(meta);
            layout->addLayout(texts, 1);
            row->setObjectName(QStringLiteral("passport-audit-event"));
            _eventLayout->addWidget(row);
        }
    }
    // Must stay outside the block above: on the first call both lists are empty, the rebuild is
    // skipped, and this line alone hides the box.
    _eventBox->setVisible(!_shownEvents.empty());

    const QString head = json::displayText(json::at(audit, "head_hash"));
    // The prefix is added only to a real hash. Otherwise _hash stays empty, which hides the line
    // and keeps hashLine() empty as well.
    _hash = head.isEmpty() ? QString() : QStringLiteral("SHA-256: ") + head;
    _hashLabel->setText(_hash);
    _hashLabel->setVisible(!_hash.isEmpty());
    _paint();
}

QString AuditPanel::verdict() const { return _verdict->text(); }

QStringList AuditPanel::events() const { return _eventTexts; }

void AuditPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) _paint();
}

void AuditPanel::_paint() {
    const auto& scheme = kit::colors(this);
    // Falls back to the plain error colour when the scheme defines no error container.
    const QColor unverified = scheme.errorContainer.isValid() ? scheme.errorContainer : scheme.error;
    _box->setBackgroundColor(_verified ? kit::withOpacity(QColor::fromRgba(brand::kTeal), 0.08) : unverified);
    _box->setBorderColor(Qt::transparent);
    _icon->setName(_verified ? QStringLiteral("verified_user") : QStringLiteral("gpp_bad"));
    // The teal is a fixed brand colour and is set directly, while the error colour is named by its
    // role in the scheme.
    if (_verified) _icon->setColor(QColor::fromRgba(brand::kTeal));
    else _icon->setRole(kit::ColorRole::Error);
}

}  // namespace torvan::passports

/*
 * Lets the owner edit the passport's settings: the controls are built once, filled by
 * applyPassport and read back by settings(). The controls themselves hold the values, except for
 * the work formats, whose ordered list of codes is kept beside the tick boxes and is what
 * settings() returns. The save button and the Enter key chain both emit saveRequested. The form
 * sends nothing itself, so the receiver of that signal has to call settings() for the values.
 */
#include "screens/specialist_passport/passport_settings.h"

#include "widgets/common/choice_field.h"
#include "widgets/common/form.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/form_keys.h"
#include "widgets/kit/label.h"
#include "widgets/kit/switch.h"
#include "widgets/kit/text_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace torvan::specialist_passport {
namespace {

// These values index _switches and must keep the order of the table in the constructor:
// ExpertRequests is 2, and row 2 there is "passport-expert-requests". The enum is unscoped so that
// it converts to an index without a cast.
enum SwitchIndex { Travel, Remote, ExpertRequests, DocumentNumbers };

// A choice the table lacks shows as its code and is sent back unchanged.
void showCode(common::ChoiceField* field, const QString& code) { field->setCode(code, code); }

}  // namespace

PassportSettingsForm::PassportSettingsForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("passport-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new common::Divider(this));
    column->addWidget(new common::SectionHeader(QStringLiteral("Настройки паспорта"), nullptr, this));

    _availability = new common::ChoiceField(QStringLiteral("Доступность"), availabilityChoices(),
                                            QStringLiteral("available"), this);
    _availability->setObjectName(QStringLiteral("passport-availability"));
    // Passed straight on, so a listener can react to a choice before anything is saved.
    connect(_availability, &common::ChoiceField::chosen, this, &PassportSettingsForm::availabilityChosen);
    _visibility = new common::ChoiceField(QStringLiteral("Видимость"), visibilityChoices(), QStringLiteral("public"),
                                          this);
    _visibility->setObjectName(QStringLiteral("passport-visibility"));
    auto* selects = new QHBoxLayout;
    selects->setSpacing(12);
    selects->addWidget(_availability, 1);
    selects->addWidget(_visibility, 1);
    column->addLayout(selects);

    column->addWidget(new kit::Label(QStringLiteral("Формат работы"), kit::TextRole::LabelLarge,
                                     kit::ColorRole::OnSurfaceVariant, this));
    auto* formats = new QWidget(this);
    auto* flow = new kit::FlowLayout(formats, 16, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const common::Choice& format : workFormatChoices()) {
        auto* box = new QCheckBox(format.label, formats);
        box->setObjectName(QStringLiteral("passport-format-") + format.code);
        // The property ties a box to its code, so applyPassport can match boxes without relying on
        // the visible label.
        box->setProperty("code", format.code);
        // Copied for the lambda, which is still called long after the loop variable has gone.
        const QString code = format.code;
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) { _tick(code, on); });
        flow->addWidget(box);
        _formats << box;
    }
    column->addWidget(formats);

    _industries = common::makeField(QStringLiteral("Отрасли"), QStringLiteral("passport-industries"), this);
    _industries->setPlaceholderText(QStringLiteral("Нефтегаз, энергетика"));
    _regions = common::makeField(QStringLiteral("Регионы"), QStringLiteral("passport-regions"), this);
    _regions->setPlaceholderText(QStringLiteral("ХМАО, Томская область"));
    _languages = common::makeField(QStringLiteral("Языки"), QStringLiteral("passport-languages"), this);
    for (kit::TextField* field : {_industries, _regions, _languages}) column->addWidget(field);
    // Ends in the same signal as the save button, so the keyboard and the mouse take one path.
    kit::chainEnterKeys({_industries, _regions, _languages}, [this] { emit saveRequested(); });

    const std::array<std::pair<const char*, QString>, 4> switches{{
        {"passport-travel-ready", QStringLiteral("Готов к командировкам")},
        {"passport-remote-ready", QStringLiteral("Удалённые консультации")},
        {"passport-expert-requests", QStringLiteral("Принимать запросы через ИЦ")},
        {"passport-document-numbers", QStringLiteral("Показывать номера документов")},
    }};
    // Row i of the table becomes _switches[i], which is what makes the named indexes work.
    for (std::size_t i = 0; i < switches.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new kit::Label(switches[i].second, kit::TextRole::BodyLarge, this), 1);
        auto* toggle = new kit::Switch(this);
        toggle->setObjectName(QString::fromLatin1(switches[i].first));
        // The visible text belongs to a separate label, so a screen reader needs the name on the
        // switch itself.
        toggle->setAccessibleName(switches[i].second);
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addLayout(row);
        _switches[i] = toggle;
    }
    // Starting values until a passport is applied, which then sets all four switches.
    _switches[Remote]->setChecked(true);
    _switches[ExpertRequests]->setChecked(true);

    _save = new kit::Button(QStringLiteral("save"), QStringLiteral("Сохранить паспорт"), kit::Button::Variant::Filled,
                            this);
    _save->setObjectName(QStringLiteral("passport-save"));
    connect(_save, &QAbstractButton::clicked, this, &PassportSettingsForm::saveRequested);
    column->addWidget(_save, 0, Qt::AlignLeft);
    column->addWidget(new common::Divider(this));
}

// Overwrites every control, so edits not yet saved are lost when it is called.
void PassportSettingsForm::applyPassport(const Json& passport) {
    const PassportSettings settings = settingsOf(passport);
    showCode(_availability, settings.availability);
    showCode(_visibility, settings.visibility);
    _formatOrder.clear();
    for (QCheckBox* box : std::as_const(_formats)) {
        // setChecked emits toggled when the state changes, and that would run _tick and edit the
        // list in the order of the boxes. The blocker stops this and is released at the end of
        // each pass.
        const QSignalBlocker quiet(box);
        box->setChecked(settings.workFormats.contains(box->property("code").toString()));
    }
    // Codes the form has no box for are kept and sent back.
    _formatOrder = settings.workFormats;
    _industries->setText(settings.industries);
    _regions->setText(settings.regions);
    _languages->setText(settings.languages);
    _switches[Travel]->setChecked(settings.travelReady);
    _switches[Remote]->setChecked(settings.remoteReady);
    _switches[ExpertRequests]->setChecked(settings.acceptsExpertRequests);
    _switches[DocumentNumbers]->setChecked(settings.showDocumentNumbers);
}

// Removing first rules out duplicates and moves a code that is ticked again to the end: from a, b,
// c, clearing and ticking a gives b, c, a.
void PassportSettingsForm::_tick(const QString& code, bool on) {
    _formatOrder.removeAll(code);
    if (on) _formatOrder << code;
}

// A snapshot of the form as it stands, saved or not. The three text fields are passed on exactly
// as typed, with no splitting or trimming here.
PassportSettings PassportSettingsForm::settings() const {
    PassportSettings settings;
    settings.availability = _availability->code();
    settings.visibility = _visibility->code();
    // Taken from the list and not from the boxes, which keeps the order.
    settings.workFormats = _formatOrder;
    settings.industries = _industries->text();
    settings.regions = _regions->text();
    settings.languages = _languages->text();
    settings.travelReady = _switches[Travel]->isChecked();
    settings.remoteReady = _switches[Remote]->isChecked();
    settings.acceptsExpertRequests = _switches[ExpertRequests]->isChecked();
    settings.showDocumentNumbers = _switches[DocumentNumbers]->isChecked();
    return settings;
}

}  // namespace torvan::specialist_passport

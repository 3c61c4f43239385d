/*
 * Holds one weld record as an editable sheet and carries it to and from the controller. The
 * constructor builds the widgets and files the text fields in _fields by key; fill, payload and
 * the resets work through that map, so their keys must match. _recordId tells whether the sheet
 * stands for a stored record, while _storedMedia and _newPhotos keep photos the record holds apart
 * from those still to be sent. resetForm and fill raise _sheet, which editRecord and save compare
 * after waiting, so that a late answer does not overwrite a newer sheet.
 */
#include "screens/workspace/record_editor.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/workspace/readiness_panel.h"
#include "screens/workspace/workspace_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/choice_field.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::workspace {

namespace {

constexpr int kPairGap = 9;
// Shown on a new sheet and for a record that brings no efficiency. payload has its own numeric
// fallback of 0.8 for a field it cannot read, so the two have to change together.
const QString kEfficiencyDefault = QStringLiteral("0.8");

// The keys `fill` takes as text, in the order of the sheet.
const char* const kFilledKeys[] = {"record_date",     "object_name",     "joint_number",     "material",
                                   "thickness_mm",    "joint_type",      "welding_position", "wps_code",
                                   "filler_material", "consumable_batch", "current_a",        "voltage_v",
                                   "travel_speed_mm_min", "gas_name",    "gas_flow_l_min",   "preheat_c",
                                   "interpass_c",     "inspection_type", "readiness_notes",  "notes"};

// Text that number() finds no value in becomes a JSON null, so a figure nobody entered is not sent
// as 0.
Json numberOrNull(const QString& text) {
    const auto value = number(text);
    return value ? Json(*value) : Json(nullptr);
}

// Cut in the middle, so that both the start of a file name and its extension stay readable on the
// chip.
QString elided(const QString& text, int width, const QFont& font) {
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace

HeatInputPanel::HeatInputPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("heat-input"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* bolt = new kit::IconView(QStringLiteral("bolt"), 24, this);
    bolt->setColor(QColor::fromRgba(brand::kTeal));
    row->addWidget(bolt, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* caption = new kit::Label(QStringLiteral("Расчетное тепловложение"), this);
    kit::setTextRole(caption, kit::TextRole::TitleSmall, QFont::Bold);
    texts->addWidget(caption);
    _value = new kit::Label(QString(), kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, this);
    _value->setObjectName(QStringLiteral("heat-input-value"));
    _value->setWordWrap(true);
    texts->addWidget(_value);
    row->addLayout(texts, 1);
    // Starts without a value, which puts the prompt to fill in the four inputs in the label.
    showValue(std::nullopt);
}

// The flag and the text change together here, and update() is needed because the border and the
// fill painted by paintEvent depend on the flag.
void HeatInputPanel::showValue(std::optional<double> kjPerMm) {
    _hasValue = kjPerMm.has_value();
    _value->setText(kjPerMm ? heatInputText(*kjPerMm) : QStringLiteral("Заполните ток, напряжение, скорость и КПД"));
    update();
}

QString HeatInputPanel::valueText() const { return _value->text(); }

void HeatInputPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = kit::colors(this);
    const QColor teal = QColor::fromRgba(brand::kTeal);
    painter.setPen(QPen(_hasValue ? teal : scheme.outline, 1));
    painter.setBrush(_hasValue ? kit::withOpacity(teal, 0.10) : scheme.surfaceContainerHigh);
    // Moved in by half a pixel so that the outline, one pixel wide and centred on the path, falls
    // within the widget and is not clipped at its edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

RecordEditor::RecordEditor(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller), _picker(common::PhotoPicker::system({2000, 2000, 82})) {
    setObjectName(QStringLiteral("record-editor"));
    // The runner reports its busy state through _setSaving, the one place that changes _saving and
    // locks the buttons and photo chips with it.
    _saveAction = new common::ActionRunner(this, [this](bool busy) { _setSaving(busy); });

    auto* content = new QWidget;
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    // Title row with the privacy mark.
    auto* titleRow = new QHBoxLayout;
    _title = new kit::Label(QString(), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, content);
    _title->setObjectName(QStringLiteral("editor-title"));
    titleRow->addWidget(_title, 1);
    const QColor teal = QColor::fromRgba(brand::kTeal);
    auto* lock = new kit::IconView(QStringLiteral("lock"), 18, content);
    lock->setColor(teal);
    titleRow->addWidget(lock);
    auto* privacy = new kit::Label(QStringLiteral("Приватно"), content);
    kit::setTextRole(privacy, kit::TextRole::LabelLarge, QFont::Bold);
    kit::setTextColor(privacy, teal);
    titleRow->addWidget(privacy);
    column->addLayout(titleRow);

    _addSection(column, QStringLiteral("Идентификация"));
    kit::TextField* date = _addField(column, QStringLiteral("record_date"), QStringLiteral("Дата"));
    date->setLeadingIcon(kit::icon(QStringLiteral("calendar_today"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    // Typing is off, so the text comes only from code: the picker, today's date or a loaded
    // record. A click opens the picker instead.
    date->setReadOnly(true);
    connect(date, &kit::TextField::clicked, this, [this] { async::spawn(this, pickDate()); });
    _process = new common::ChoiceField(QStringLiteral("Процесс"), processOptions(), QStringLiteral("TIG"), content);
    _process->setObjectName(QStringLiteral("editor-process"));
    column->addWidget(_process);
    kit::TextField* object =
        _addField(column, QStringLiteral("object_name"), QStringLiteral("Объект"), QStringLiteral("Цех, изделие или заказ"));
    _addField(column, QStringLiteral("joint_number"), QStringLiteral("Соединение"), QStringLiteral("Стык 12 или шов W-08"));
    _addField(column, QStringLiteral("material"), QStringLiteral("Материал"), QStringLiteral("Сталь 20, 09Г2С, 12Х18Н10Т"));
    _addPair(column, {QStringLiteral("thickness_mm"), QStringLiteral("Толщина, мм"), QString(), true},
             {QStringLiteral("welding_position"), QStringLiteral("Положение"), QStringLiteral("PA, PF, H-L045"),
                        false});
    _addField(column, QStringLiteral("joint_type"), QStringLiteral("Тип соединения"),
              QStringLiteral("Стыковое, угловое, трубное"));
    kit::TextField* wps = _addField(column, QStringLiteral("wps_code"), QStringLiteral("Обозначение технологии / WPS"));
    wps->setLeadingIcon(kit::icon(QStringLiteral("description"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));

    _addSection(column, QStringLiteral("Контроль готовности"));
    _readiness = new ReadinessPanel(content);
    // The notes field belongs to the readiness panel but is filed with the others, so fill,
    // payload and _clearTexts reach it by key like the rest.
    _fields.insert(QStringLiteral("readiness_notes"), _readiness->notesField());
    column->addWidget(_readiness);

    _addSection(column, QStringLiteral("Материалы и режим"));
    _addField(column, QStringLiteral("filler_material"), QStringLiteral("Присадочный материал"),
              QStringLiteral("Св-08Г2С, OK 48.00"));
    _addField(column, QStringLiteral("consumable_batch"), QStringLiteral("Партия расходного материала"));
    _addPair(column, {QStringLiteral("current_a"), QStringLiteral("Ток, А"), QString(), true},
             {QStringLiteral("voltage_v"), QStringLiteral("Напряжение, В"), QString(), true});
    _addPair(column, {QStringLiteral("travel_speed_mm_min"), QStringLiteral("Скорость, мм/мин"), QString(), true},
             {QStringLiteral("efficiency"), QStringLiteral("КПД процесса"), QString(), true});
    // These are the four inputs heatInput reads. The handlers use _heat, which is created just
    // below, so no text may be set in these fields before that; the defaults are therefore written
    // at the end of the constructor.
    for (const char* key : {"current_a", "voltage_v", "travel_speed_mm_min", "efficiency"}) {
        connect(_fields.value(QString::fromLatin1(key)), &kit::TextField::textChanged, this, [this] { _refreshHeat(); });
    }
    _heat = new HeatInputPanel(content);
    column->addWidget(_heat);
    _addPair(column, {QStringLiteral("gas_name"), QStringLiteral("Защитный газ"), QStringLiteral("Ar, CO₂, смесь"), false},
             {QStringLiteral("gas_flow_l_min"), QStringLiteral("Расход, л/мин"), QString(), true});
    _addPair(column, {QStringLiteral("preheat_c"), QStringLiteral("Подогрев, °C"), QString(), true},
             {QStringLiteral("interpass_c"), QStringLiteral("Межслойная, °C"), QString(), true});

    _addSection(column, QStringLiteral("Контроль и фиксация"));
    _addField(column, QStringLiteral("inspection_type"), QStringLiteral("Метод контроля"), QStringLiteral("ВИК, УЗК, РК, ПВК"));
    _result = new common::ChoiceField(QStringLiteral("Результат"), inspectionResults(), QStringLiteral("pending"), content);
    _result->setObjectName(QStringLiteral("editor-result"));
    column->addWidget(_result);
    kit::TextField* notes = _addField(column, QStringLiteral("notes"), QStringLiteral("Примечания"));
    notes->setMultiLine(3, 6);

    _photoButton = new kit::Button(QStringLiteral("photo_camera"), QString(), kit::Button::Variant::Outlined, content);
    _photoButton->setObjectName(QStringLiteral("editor-photos"));
    connect(_photoButton, &QAbstractButton::clicked, this, [this] { pickPhotos(); });
    column->addWidget(_photoButton, 0, Qt::AlignLeft);
    _photoChips = new QWidget(content);
    _photoChips->setObjectName(QStringLiteral("editor-photo-chips"));
    _photoFlow = new kit::FlowLayout(_photoChips);
    _photoFlow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_photoChips);

    _saveButton = new kit::Button(QStringLiteral("save"), QStringLiteral("Сохранить в журнал"), kit::Button::Variant::Filled,
                                  content);
    _saveButton->setObjectName(QStringLiteral("editor-save"));
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { async::spawn(this, save(false)); });
    column->addWidget(_saveButton);
    _draftButton = new kit::Button(QStringLiteral("note"), QStringLiteral("Сохранить черновик"),
                                   kit::Button::Variant::Outlined, content);
    _draftButton->setObjectName(QStringLiteral("editor-draft"));
    connect(_draftButton, &QAbstractButton::clicked, this, [this] { async::spawn(this, save(true)); });
    column->addWidget(_draftButton);
    auto* footnote = new kit::Label(
        QStringLiteral("Рабочая запись не заменяет аттестованную технологию, чертеж и требования контроля."),
        kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, content);
    footnote->setAlignment(Qt::AlignCenter);
    footnote->setWordWrap(true);
    column->addWidget(footnote);
    column->addStretch(1);

    kit::TextField* joint = _fields.value(QStringLiteral("joint_number"));
    // The rule hangs on the object field but looks at the joint number as well: either one is
    // enough. An empty object with joint "W-08" passes, while two fields holding only spaces fail,
    // since both texts are trimmed. It applies to drafts too, because save validates in both
    // cases.
    _form.add(object, {common::rules::custom(
                          [joint](const QString& text) {
                              return !text.trimmed().isEmpty() || !joint->text().trimmed().isEmpty();
                          },
                          QStringLiteral("Укажите объект или соединение"))});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kit::centredScrollArea(content, QStringLiteral("editor-scroll")));

    // The same starting values as in resetForm, set once every widget and connection exists. A
    // default added here belongs there too, or a sheet started over would differ from the first
    // one.
    date->setText(common::isoDate(QDate::currentDate()));
    _fields.value(QStringLiteral("efficiency"))->setText(kEfficiencyDefault);
    _process->setCode(QStringLiteral("TIG"));
    _result->setCode(QStringLiteral("pending"));
    _showTitle();
    _showPhotos();
    _refreshHeat();
}

// Creates a field and files it in _fields under its key, which is how the other methods find it.
// The field has no parent yet: it gets one when the caller's layout joins the content widget. A
// key used twice would replace the earlier entry, and the first field would drop out of filling,
// clearing and saving.
kit::TextField* RecordEditor::_makeField(const QString& key, const QString& label, const QString& hint, bool numeric) {
    auto* field = new kit::TextField(label);
    field->setObjectName(QStringLiteral("editor-") + key);
    if (!hint.isEmpty()) field->setPlaceholderText(hint);
    if (numeric && field->lineEdit()) {
        // Limits the characters, not the form: "1-2,,3" can still be typed, and number() decides
        // later whether the text has a value. Both the comma and the point are let through as
        // decimal marks. The pattern is built once and shared, while each field owns its
        // validator.
        static const QRegularExpression allowed(QStringLiteral("[-0-9.,]*"));
        field->lineEdit()->setValidator(new QRegularExpressionValidator(allowed, field));
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    _fields.insert(key, field);
    return field;
}

kit::TextField* RecordEditor::_addField(QVBoxLayout* column, const QString& key, const QString& label,
                                        const QString& hint, bool numeric) {
    kit::TextField* field = _makeField(key, label, hint, numeric);
    column->addWidget(field);
    return field;
}

void RecordEditor::_addPair(QVBoxLayout* column, const Pair& left, const Pair& right) {
    // Made in this order, so that Tab goes from the left field to the right one.
    kit::TextField* first = _makeField(left.key, left.label, left.hint, left.numeric);
    kit::TextField* second = _makeField(right.key, right.label, right.hint, right.numeric);
    auto* row = new QHBoxLayout;
    row->setSpacing(kPairGap);
    // Equal stretch gives both fields the same width, and top alignment keeps them level if one
    // grows taller than the other.
    row->addWidget(first, 1, Qt::AlignTop);
    row->addWidget(second, 1, Qt::AlignTop);
    column->addLayout(row);
}

void RecordEditor::_addSection(QVBoxLayout* column, const QString& title) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* label = new kit::Label(title, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface);
    kit::setTextRole(label, kit::TextRole::TitleMedium, QFont::Bold);
    row->addWidget(label);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    row->addWidget(line, 1, Qt::AlignVCenter);
    column->addSpacing(4);
    column->addLayout(row);
}

QString RecordEditor::processCode() const { return _process->code(); }
QString RecordEditor::inspectionResult() const { return _result->code(); }

// Reads the four fields afresh at each call and keeps no copy, so the result matches what is on
// the sheet. The raw texts are passed on, and the parsing is left to workspace::heatInput.
std::optional<double> RecordEditor::heatInput() const {
    return workspace::heatInput(_fields.value(QStringLiteral("current_a"))->text(),
                                _fields.value(QStringLiteral("voltage_v"))->text(),
                                _fields.value(QStringLiteral("travel_speed_mm_min"))->text(),
                                _fields.value(QStringLiteral("efficiency"))->text());
}

void RecordEditor::_refreshHeat() { _heat->showValue(heatInput()); }

// Follows _recordId alone, so it has to be called after each change of the id: 17 gives "Запись
// №17", no id gives the title of a new sheet.
void RecordEditor::_showTitle() {
    _title->setText(_recordId ? QStringLiteral("Запись №") + QString::number(*_recordId) : QStringLiteral("Новый техлист"));
}

// Rebuilds the whole chip row from _storedMedia and _newPhotos, so each change to either list must
// be followed by a call. The counter adds both: 2 stored and 1 new count as 3 towards kMaxPhotos.
void RecordEditor::_showPhotos() {
    const qsizetype count = qsizetype(_storedMedia.size()) + _newPhotos.size();
    _photoButton->setText(QStringLiteral("Фото (%1/%2)").arg(count).arg(kMaxPhotos));
    // takeAt hands over the layout item but not its widget, so both are deleted; otherwise the old
    // chips would remain as children of _photoChips.
    while (QLayoutItem* item = _photoFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont chipFont = kit::font(kit::TextRole::LabelLarge);
    for (const Json& media : _storedMedia) {
        QString name = json::displayText(media, "original_name");
        if (name.isEmpty()) name = QStringLiteral("Фото");
        auto* chip = new kit::Chip(elided(name, 200, chipFont), kit::Chip::Kind::Assist, _photoChips);
        chip->setIconName(QStringLiteral("cloud_done"));
        chip->setToolTip(kit::plainToolTip(name));
        _photoFlow->addWidget(chip);
    }
    for (qsizetype i = 0; i < _newPhotos.size(); ++i) {
        const QString name = QFileInfo(_newPhotos.at(i)).fileName();
        auto* chip = new kit::Chip(elided(name, 200, chipFont), kit::Chip::Kind::Input, _photoChips);
        chip->setObjectName(QStringLiteral("editor-photo-%1").arg(i));
        chip->setIconName(QStringLiteral("photo"));
        chip->setToolTip(kit::plainToolTip(name));
        // _setSaving reaches only the chips that exist when it runs, so one built during a save
        // has to take the state itself.
        chip->setEnabled(!_saving);
        // The path is captured, not the index, because removing a photo shifts the positions of
        // those after it. While a save runs the list stays as it is, since those photos have
        // already been handed to the controller.
        connect(chip, &kit::Chip::removeRequested, this, [this, path = _newPhotos.at(i)] {
            if (_saving) return;
            _newPhotos.removeOne(path);
            _showPhotos();
        });
        _photoFlow->addWidget(chip);
    }
    _photoChips->setVisible(count > 0);
}

// Gives the texts as drawn, so long names come out shortened. Stored photos come first, then the
// new ones, in the order _showPhotos adds them.
QStringList RecordEditor::photoChipTexts() const {
    QStringList texts;
    for (int i = 0; i < _photoFlow->count(); ++i) {
        if (auto* chip = qobject_cast<kit::Chip*>(_photoFlow->itemAt(i)->widget())) texts << chip->text();
    }
    return texts;
}

// _saving is also checked by save, pickPhotos and the chips' remove handler, so those paths are
// closed even when they are reached without a click on a disabled control. The text fields stay
// editable: what is typed during a save is not in the body already on its way.
void RecordEditor::_setSaving(bool saving) {
    _saving = saving;
    _saveButton->setBusy(saving);
    _draftButton->setEnabled(!saving);
    _photoButton->setEnabled(!saving);
    for (auto* chip : _photoChips->findChildren<kit::Chip*>()) chip->setEnabled(!saving);
}

// Builds the request body from the sheet without changing it. The draft flag sets both record_kind
// and status, which have to agree; the rest is the same for a draft and a finished record. Texts
// are trimmed, so "  PA " goes out as "PA", and numeric fields without a readable value go out as
// null.
Json RecordEditor::payload(bool draft) const {
    auto text = [this](const char* key) { return json::toStd(_fields.value(QString::fromLatin1(key))->text().trimmed()); };
    auto numeric = [this](const char* key) { return numberOrNull(_fields.value(QString::fromLatin1(key))->text()); };
    Json body = Json::object();
    body["record_kind"] = draft ? "procedure_draft" : "weld_log";
    body["status"] = draft ? "draft" : "completed";
    body["record_date"] = json::toStd(_fields.value(QStringLiteral("record_date"))->text());
    body["object_name"] = text("object_name");
    body["joint_number"] = text("joint_number");
    body["process_code"] = json::toStd(_process->code());
    body["material"] = text("material");
    body["thickness_mm"] = numeric("thickness_mm");
    body["joint_type"] = text("joint_type");
    body["welding_position"] = text("welding_position");
    body["wps_code"] = text("wps_code");
    body["filler_material"] = text("filler_material");
    body["consumable_batch"] = text("consumable_batch");
    body["current_a"] = numeric("current_a");
    body["voltage_v"] = numeric("voltage_v");
    body["travel_speed_mm_min"] = numeric("travel_speed_mm_min");
    // Unlike the other numbers, a missing efficiency is sent as the default 0.8 and not as null.
    body["efficiency"] = number(_fields.value(QStringLiteral("efficiency"))->text()).value_or(0.8);
    body["gas_name"] = text("gas_name");
    body["gas_flow_l_min"] = numeric("gas_flow_l_min");
    body["preheat_c"] = numeric("preheat_c");
    body["interpass_c"] = numeric("interpass_c");
    body["inspection_type"] = text("inspection_type");
    body["inspection_result"] = json::toStd(_result->code());
    Json checks = Json::object();
    // Every check is written, the unticked ones as false, so unticking a box reaches the stored
    // record too.
    for (const auto& [key, checked] : _readiness->checks()) checks[json::toStd(key)] = checked;
    body["readiness_checks"] = checks;
    body["readiness_notes"] = text("readiness_notes");
    body["notes"] = text("notes");
    return body;
}

// Passes over the two fields that have a default, which resetForm then sets itself. The readiness
// notes are cleared here, being in _fields, but the check boxes and both choice fields are not.
void RecordEditor::_clearTexts() {
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        if (it.key() != u"record_date" && it.key() != u"efficiency") it.value()->clear();
    }
}

// Turns the sheet into an empty new record. Raising _sheet makes a load or save still under way
// see that its sheet is gone. Dropping the id matters most: with it left in place, the next save
// would go out under the old record's number. The lists and the id are cleared before the three
// refresh calls, which read them.
void RecordEditor::resetForm() {
    ++_sheet;
    _clearTexts();
    _fields.value(QStringLiteral("record_date"))->setText(common::isoDate(QDate::currentDate()));
    _fields.value(QStringLiteral("efficiency"))->setText(kEfficiencyDefault);
    _process->setCode(QStringLiteral("TIG"));
    _result->setCode(QStringLiteral("pending"));
    _readiness->clearChecks();
    _recordId.reset();
    _newPhotos.clear();
    _storedMedia.clear();
    _showTitle();
    _showPhotos();
    _refreshHeat();
}

// Starts a new record from a project joint. The item may carry the joint under "joint" or be the
// joint itself; without a nested object the item is read directly. The form is reset first, so no
// id, photo or tick of the earlier sheet carries over.
void RecordEditor::prefillFromJoint(const Json& item) {
    const Json& nested = json::at(item, "joint");
    const Json joint = nested.is_object() ? nested : item;
    resetForm();
    QString process = json::displayText(joint, "process_code");
    const bool known = std::any_of(processOptions().begin(), processOptions().end(),
                                   [&process](const common::Choice& option) { return option.code == process; });
    // The choice field is given only codes from its own options; a code that is not listed becomes
    // OTHER.
    if (!known) process = QStringLiteral("OTHER");
    QStringList note;
    // The first sentence is there in either case, and the WPS one is added only when the document
    // is missing. They are joined with ". " into the readiness notes, so a single sentence ends
    // without a full stop.
    note << (json::isTrue(joint, "qualification_candidate")
                 ? QStringLiteral("Найден действующий допуск по процессу и толщине: подтвердите материал и положение")
                 : QStringLiteral("Подходящий подтвержденный допуск по процессу и толщине не найден"));
    const bool wpsAvailable = json::isTrue(joint, "wps_available");
    if (!wpsAvailable) note << QStringLiteral("WPS не найдена среди документов проекта");

    _fields.value(QStringLiteral("object_name"))->setText(json::displayText(joint, "project_title"));
    _fields.value(QStringLiteral("joint_number"))->setText(json::displayText(joint, "joint_number"));
    _fields.value(QStringLiteral("material"))->setText(json::displayText(joint, "material"));
    _fields.value(QStringLiteral("thickness_mm"))->setText(json::displayText(joint, "thickness_mm"));
    _process->setCode(process);
    _fields.value(QStringLiteral("wps_code"))->setText(json::displayText(joint, "wps_code"));
    // Only parts with visible text get a line, so there are no empty lines or bare captions. A
    // drawing "A-1", no zone and a note "X" give two lines: "Чертеж: A-1" and "X".
    QStringList lines;
    const QString drawing = json::displayText(joint, "drawing_reference");
    if (!drawing.trimmed().isEmpty()) lines << QStringLiteral("Чертеж: ") + drawing;
    const QString zone = json::displayText(joint, "weld_map_zone");
    if (!zone.trimmed().isEmpty()) lines << QStringLiteral("Зона карты сварки: ") + zone;
    const QString notes = json::displayText(joint, "notes");
    if (!notes.trimmed().isEmpty()) lines << notes;
    _fields.value(QStringLiteral("notes"))->setText(lines.join(u'\n'));
    // Only the WPS check can be derived from the joint. The other seven stay unticked after the
    // reset, for the user to confirm.
    _readiness->setChecked(QStringLiteral("wps"), wpsAvailable);
    _fields.value(QStringLiteral("readiness_notes"))->setText(note.join(QStringLiteral(". ")));
    // Emitted once the fields are filled, so whoever brings the editor forward shows the finished
    // sheet.
    emit showRequested();
    common::showAppMessage(this, QStringLiteral("Данные соединения перенесены в техлист. Проверьте готовность."));
}

// Puts a stored record on the sheet, replacing what was there. It does not call resetForm, so it
// has to set every field, choice, check and photo list itself; a part left out here would keep the
// value of the record shown before.
void RecordEditor::fill(const Json& record) {
    ++_sheet;
    _recordId = json::integer(record, "id");
    // Each key in the list must have a field in _fields: value() returns a null pointer for an
    // unknown key, and it is used at once.
    for (const char* key : kFilledKeys) {
        _fields.value(QString::fromLatin1(key))->setText(json::displayText(record, key));
    }
    const QString efficiency = json::displayText(record, "efficiency");
    _fields.value(QStringLiteral("efficiency"))->setText(efficiency.isEmpty() ? kEfficiencyDefault : efficiency);
    const QString process = json::displayText(record, "process_code");
    // A record without a process shows OTHER, not the TIG of a new sheet, so that a process nobody
    // recorded is not suggested.
    _process->setCode(process.isEmpty() ? QStringLiteral("OTHER") : process);
    const QString result = json::displayText(record, "inspection_result");
    _result->setCode(result.isEmpty() ? QStringLiteral("pending") : result);
    const Json& checks = json::at(record, "readiness_checks");
    // Goes through the known items, not the record's own keys, so a check the record lacks is set
    // to false and no tick of the previous record survives. Without a readiness_checks object all
    // of them end up unticked.
    for (const ReadinessItem& item : readinessItems()) {
        _readiness->setChecked(item.key, checks.is_object() && json::isTrue(checks, json::toStd(item.key)));
    }
    _storedMedia = mapItems(json::at(record, "media"));
    // Photos picked for the previous sheet must not be uploaded to this record.
    _newPhotos.clear();
    _showTitle();
    _showPhotos();
    _refreshHeat();
}

// Loads the full record for a journal entry and only then replaces the sheet, so a failed load
// leaves the present one untouched. The entry is taken by value because the coroutine may outlive
// the caller's object. After the wait, self is checked before any member is used.
QCoro::Task<> RecordEditor::editRecord(Json entry) {
    QPointer<RecordEditor> self(this);
    // Also settles two loads at once: if both start at sheet 4, the first answer to arrive fills
    // the form and raises the number to 5, and the other finds 5 instead of 4 and is dropped.
    const quint64 sheet = _sheet;
    Json record;
    try {
        record = co_await _controller.loadWeldingRecord(json::integer(entry, "id"));
    } catch (const ApiException& e) {
        if (self) common::showAppMessage(this, e.message, true);
        co_return;
    }
    // A sheet started over meanwhile stays what the user made it.
    if (!self || _sheet != sheet) co_return;
    fill(record);
    emit showRequested();
}

// Opens the picker at the date in the field, or at today if the text is not a valid ISO date.
// Cancelling gives no date and leaves the field as it was.
QCoro::Task<> RecordEditor::pickDate() {
    QPointer<RecordEditor> self(this);
    kit::TextField* field = _fields.value(QStringLiteral("record_date"));
    QDate initial = QDate::fromString(field->text(), Qt::ISODate);
    if (!initial.isValid()) initial = QDate::currentDate();
    // Worked out at each opening, so the limit of 365 days ahead moves along in a window left open
    // for days.
    const QDate last = QDate::currentDate().addDays(365);
    const std::optional<QDate> chosen = co_await kit::DatePicker::pick(this, initial, QDate(2000, 1, 1), last);
    if (!self || !chosen) co_return;
    field->setText(common::isoDate(*chosen));
}

// Stored and new photos share one limit, so the stored ones reduce what may still be added.
// remaining serves only to refuse early, before the picker opens on a full record.
void RecordEditor::pickPhotos() {
    if (_saving) return;
    const int remaining = kMaxPhotos - int(_storedMedia.size()) - int(_newPhotos.size());
    if (remaining <= 0) {
        common::showAppMessage(this, QStringLiteral("К одной записи можно прикрепить до 6 фото."), true);
        return;
    }
    QPointer<RecordEditor> self(this);
    // The picker gets the present list and returns the whole new one, so its limit takes off only
    // the stored photos. With a limit of 6, 2 stored and 1 new, remaining is 3 but the picker gets
    // 4, as the list it extends already holds one. An equal list means nothing was added, and the
    // chips stay as they are.
    QStringList photos = _picker.addFromGallery(this, _newPhotos, kMaxPhotos - int(_storedMedia.size()));
    if (!self || photos == _newPhotos) return;
    _newPhotos = std::move(photos);
    _showPhotos();
}

// Saves the sheet as a draft or a finished record. The checks for a running save, a signed-in user
// and a valid form come first and leave the sheet unchanged. After that come two waits: one for
// the save, one for reading the record back.
QCoro::Task<> RecordEditor::save(bool draft) {
    if (_saving) co_return;
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите в аккаунт, чтобы сохранить приватную запись."), true);
        co_return;
    }
    if (!_form.validate()) co_return;

    struct Outcome {
        Json record;
        std::optional<MediaUploadError> failure;
    };
    // Body, photos, id and sheet number are copied before the first wait, because the user can
    // edit or restart the sheet while the save runs. The task works on these copies and on the
    // controller, not on the editor's members.
    const Json body = payload(draft);
    const QStringList photos = _newPhotos;
    const std::optional<qint64> id = _recordId;
    const quint64 sheet = _sheet;
    AppController& controller = _controller;
    // A record that exists but lacks a photo or a fresh list is no failed run:
    // the sheet keeps it, so the next save updates it.
    auto running = _saveAction->run([&controller, body, photos, id]() -> QCoro::Task<Outcome> {
        try {
            Json record = co_await controller.saveWeldingRecord(body, photos, id);
            co_return Outcome{std::move(record), std::nullopt};
        } catch (const MediaUploadError& e) {
            // Turns the partial failure into an ordinary result, so its record and upload count
            // reach the code below. Other exceptions are not caught here and pass on to the
            // runner.
            co_return Outcome{e.record, e};
        }
    });
    const std::optional<Outcome> outcome = co_await std::move(running);
    // Without an outcome nothing on the sheet has changed: the id and the new photos are still
    // there for another attempt.
    if (!outcome) co_return;
    QPointer<RecordEditor> self(this);
    const QString done = draft ? QStringLiteral("Черновик сохранен") : QStringLiteral("Запись сохранена в журнал");
    if (_sheet != sheet) {
        // The sheet started over while the save ran: the saved record is not
        // the one on show, which keeps its own id, photos and tab.
        common::showAppMessage(this, outcome->failure ? outcome->failure->message : done, outcome->failure.has_value());
        co_return;
    }

    // The old id stays if the answer carries none. Once it is set, saving again updates this
    // record instead of adding a second one.
    if (json::isNumber(outcome->record, "id")) _recordId = json::integer(outcome->record, "id");
    // The count refers to the start of the list as it was sent. With three photos and a failure
    // after 1, mid(0, 1) removes the first from _newPhotos, and the other two remain for the next
    // save.
    const int uploaded = outcome->failure ? outcome->failure->uploadedFiles : int(photos.size());
    for (const QString& sent : photos.mid(0, uploaded)) _newPhotos.removeOne(sent);
    _showTitle();
    _showPhotos();

    // The photos the record holds now come from the record itself.
    if (_recordId) {
        // Copied before the wait, since resetForm may clear _recordId while the record is being
        // read.
        const qint64 savedId = *_recordId;
        try {
            const Json stored = co_await controller.loadWeldingRecord(savedId);
            if (!self) co_return;
            // The stored list belongs to the saved record, so it is shown only if that record's
            // sheet is still open.
            if (_sheet == sheet) {
                _storedMedia = mapItems(json::at(stored, "media"));
                _showPhotos();
            }
        } catch (const ApiException&) {
            // The save itself went through; the counter keeps the photos known before.
            if (!self) co_return;
        }
    }
    // Reported only after the chips are brought up to date. saved() is not emitted on this path,
    // and the sheet keeps the photos not yet sent.
    if (outcome->failure) {
        common::showAppMessage(this, outcome->failure->message, true);
        co_return;
    }
    // The message appears even if the sheet has changed, because the save did succeed; only the
    // signal depends on the sheet.
    common::showAppMessage(this, done);
    // A sheet started over while the photos were read back stays on show.
    if (_sheet == sheet) emit saved();
}

}  // namespace torvan::workspace

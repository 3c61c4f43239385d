/*
 * Builds the composer's form, sends what is typed in it and keeps the draft of a new publication.
 * `_type` decides what the form asks for and applyType puts it on screen, while `_publication`
 * decides between creating and editing. submit validates, copies the body and photos, and runs the
 * controller call through `_submitAction`, whose busy state blocks picking, clearing and a second
 * submission. A record saved without all its photos comes back as a MediaUploadError and turns the
 * composer into an editor of that record. The destructor saves the draft that restoreDraft reads.
 */
#include "screens/compose/compose_screen.h"

#include "widgets/nav/navigator.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/media_upload_error.h"
#include "screens/compose/compose_types.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/photo_thumbnail.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/form_keys.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/numeric_field.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::compose {
namespace {

constexpr int kFormWidth = 720;
// The number is repeated in the message given to `_form` in the constructor, so the two have to
// change together.
constexpr int kMinTitle = 5;
constexpr int kMinBody = 10;

using common::makeField;
namespace rules = common::rules;

// The starting type: the record's own, else the opener's, else a question.
QString startingType(const std::optional<Json>& publication, const std::optional<QString>& initialType) {
    // The record's key is not checked against composeTypes(): an unfamiliar one is kept, selects
    // no chip and is sent back as it was.
    const QString own = publication ? json::displayText(*publication, "type") : QString();
    if (!own.isEmpty()) return own;
    if (initialType && !initialType->isEmpty()) return *initialType;
    return QStringLiteral("question");
}

}  // namespace

// `_type` is computed from the members and not from the parameters, which have been moved from by
// then. This relies on the header declaring `_publication` and `_initialType` before `_type`.
ComposeScreen::ComposeScreen(AppController& controller, std::optional<Json> publication,
                             std::optional<QString> initialType, QWidget* parent)
    : nav::TitledPage(QString(), new QWidget, parent),
      _controller(controller),
      _publication(std::move(publication)),
      _initialType(std::move(initialType)),
      _type(startingType(_publication, _initialType)) {
    setObjectName(QStringLiteral("compose-screen"));

    _clearAction = appBar()->addAction(QStringLiteral("delete_sweep"), QStringLiteral("Очистить"),
                                       QStringLiteral("compose-clear"));
    connect(_clearAction, &QAbstractButton::clicked, this, &ComposeScreen::clearForm);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("compose-content"));
    content->setMaximumWidth(kFormWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    auto* typeLabel = new kit::Label(QStringLiteral("Тип публикации"), content);
    typeLabel->setObjectName(QStringLiteral("compose-type-label"));
    kit::setTextRole(typeLabel, kit::TextRole::LabelLarge);
    kit::setTextColor(typeLabel, kit::ColorRole::OnSurfaceVariant);
    column->addWidget(typeLabel);
    // All five choices stay in sight: the chips wrap instead of scrolling.
    _typeRow = new QWidget(content);
    _typeRow->setObjectName(QStringLiteral("compose-type"));
    auto* typeFlow = new kit::FlowLayout(_typeRow);
    typeFlow->setContentsMargins(0, 0, 0, 0);
    for (const compose::ComposeType& type : compose::composeTypes()) {
        auto* chip = new kit::Chip(type.label, kit::Chip::Kind::Filter, _typeRow);
        // Room for the check mark whether selected or not, so a choice never cuts a label.
        chip->setSelected(true);
        chip->setFixedWidth(chip->sizeHint().width());
        chip->setSelected(false);
        typeFlow->addWidget(chip);
        // A chip's place in this list equals its row in composeTypes(); applyType selects by that
        // shared index.
        _typeChips << chip;
        chip->setObjectName(QStringLiteral("compose-type-") + type.key);
        connect(chip, &QAbstractButton::clicked, this, [this, key = type.key] { selectType(key); });
    }
    column->addWidget(_typeRow);

    _title = makeField(QString(), QStringLiteral("compose-title"), content);
    _title->setMaxLength(kTitleMaxLength);
    column->addWidget(_title);

    _body = makeField(QString(), QStringLiteral("compose-body"), content);
    _body->setMultiLine(5, 12);
    _body->setMaxLength(kBodyMaxLength);
    column->addWidget(_body);

    _city = makeField(QString(), QStringLiteral("compose-city"), content);
    _city->setLabel(QStringLiteral("Город или регион"));
    _city->setLeadingIcon(kit::icon(QStringLiteral("location_on"), kit::roles::onSurfaceVariant(this)));
    column->addWidget(_city);

    _category = makeField(QString(), QStringLiteral("compose-category"), content);
    _category->setLabel(QStringLiteral("Категория"));
    column->addWidget(_category);

    _priceBlock = new QWidget(content);
    _priceBlock->setObjectName(QStringLiteral("compose-price-block"));
    auto* priceColumn = new QVBoxLayout(_priceBlock);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(4);
    _price = new kit::NumericField(QStringLiteral("Цена или оплата"), _priceBlock);
    _price->setObjectName(QStringLiteral("compose-price"));
    // The kit's field has no suffix slot: the currency sign goes at the end of its box.
    if (auto* box = _price->findChild<QWidget*>(QStringLiteral("text-field-box"))) {
        // If the box is missing or not laid out as a row, the field simply goes without the sign.
        if (auto* row = qobject_cast<QHBoxLayout*>(box->layout())) {
            auto* suffix = new kit::Label(QStringLiteral("₽"), box);
            suffix->setObjectName(QStringLiteral("compose-price-suffix"));
            kit::setTextRole(suffix, kit::TextRole::BodyLarge);
            kit::setTextColor(suffix, kit::ColorRole::OnSurfaceVariant);
            row->addWidget(suffix);
        }
    }
    priceColumn->addWidget(_price);
    _negotiable = new QCheckBox(QStringLiteral("Договорная цена"), _priceBlock);
    _negotiable->setObjectName(QStringLiteral("compose-negotiable"));
    // Ticking the box disables the price but leaves its text, so unticking brings it back;
    // publicationBody ignores the text while the box is ticked.
    connect(_negotiable, &QCheckBox::toggled, this, [this](bool on) { _price->setEnabled(!on); });
    priceColumn->addWidget(_negotiable, 0, Qt::AlignLeft);
    column->addWidget(_priceBlock);

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    _camera = new kit::Button(QStringLiteral("photo_camera"), QStringLiteral("Камера"), kit::Button::Variant::Outlined,
                              content);
    _camera->setObjectName(QStringLiteral("compose-camera"));
    connect(_camera, &QAbstractButton::clicked, this, &ComposeScreen::pickCamera);
    _gallery = new kit::Button(QStringLiteral("photo_library"), QStringLiteral("Галерея"),
                               kit::Button::Variant::Outlined, content);
    _gallery->setObjectName(QStringLiteral("compose-gallery"));
    connect(_gallery, &QAbstractButton::clicked, this, &ComposeScreen::pickGallery);
    pickers->addWidget(_camera, 1);
    pickers->addWidget(_gallery, 1);
    column->addLayout(pickers);

    _strip = new common::PhotoStrip(QStringLiteral("compose-photo"), common::PhotoThumbnail::Look{}.side, content);
    _strip->hide();
    // The strip reports a position and changes nothing itself. The shortened list goes through
    // setPhotos, which keeps `_photos` and the strip in step: after removing index 1 of three
    // photos, index 1 means the former third.
    connect(_strip, &common::PhotoStrip::removeRequested, this, [this](int index) {
        if (submitting() || index < 0 || index >= _photos.size()) return;
        QStringList photos = _photos;
        photos.removeAt(index);
        setPhotos(std::move(photos));
    });
    column->addWidget(_strip);

    _submit = new kit::Button(QString(), QString(), kit::Button::Variant::Filled, content);
    _submit->setObjectName(QStringLiteral("compose-submit"));
    // submitting() reads this runner, so it has to exist before applyMode() is called below.
    _submitAction = new common::ActionRunner(this, [this](bool busy) { setSubmitting(busy); });
    connect(_submit, &QAbstractButton::clicked, this, [this] { async::spawn(this, submit()); });
    // Enter moves on through the fields; from the last one (or Ctrl+Enter in the text) it publishes.
    kit::chainEnterKeys({_title, _body, _city, _category, _price}, [this] {
        if (!submitting()) async::spawn(this, submit());
    });
    column->addSpacing(4);
    column->addWidget(_submit);
    column->addStretch(1);

    // A centred column that scrolls when the window is short.
    auto* scroll = kit::centredScrollArea(content, QStringLiteral("compose-scroll"), body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Starting values.
    const Json source = _publication ? *_publication : Json::object();
    _title->setText(json::displayText(source, "title"));
    _body->setText(json::displayText(source, "body"));
    _category->setText(json::displayText(source, "category"));
    const Json user = _controller.user().value_or(Json::object());
    // Only null falls through to the next source: a record with a null city takes the user's, and
    // if that is null too the default below is used. An empty text in the record counts as a value
    // and stays. `source` and `user` are named locals so that whatever `city` refers to lives long
    // enough.
    const Json& city = !json::at(source, "city").is_null() ? json::at(source, "city") : json::at(user, "city");
    _city->setText(city.is_null() ? QStringLiteral("Томск") : json::displayText(city));
    _price->setText(json::displayText(source, "price"));
    _negotiable->setChecked(json::isTrue(source, "negotiable"));
    // The check box starts unticked, and setting it to the value it already has emits no toggled
    // signal, so the price field's state is set here as well.
    _price->setEnabled(!_negotiable->isChecked());

    // Category and price have no rule: publicationBody supplies a label for an empty category and
    // null for a missing price.
    _form.add(_title, {rules::minLength(kMinTitle, QStringLiteral("Минимум 5 символов"))});
    _form.add(_body, {rules::minLength(kMinBody, QStringLiteral("Добавьте подробности"))});
    _form.add(_city, {rules::required(QStringLiteral("Укажите город"))});

    // These calls read and write the widgets created above and so come after them. The draft comes
    // last because its values replace the starting ones.
    applyMode();
    applyType();
    if (!_publication) async::spawn(this, restoreDraft());
}

ComposeScreen::~ComposeScreen() {
    // Leaving a new composer in any way but a successful submission keeps its input.
    if (!_publication && !_submitted) async::spawn(&_controller, _controller.saveDraft(compose::draftOf(input())));
}

bool ComposeScreen::submitting() const { return _submitAction->busy(); }

compose::ComposeInput ComposeScreen::input() const {
    // The values are matched by position, so they must follow the order of ComposeInput's fields.
    // The first six are all strings, and a swap among them would still compile.
    return {_type,
            _title->text(),
            _body->text(),
            _city->text(),
            _category->text(),
            _price->text(),
            _negotiable->isChecked()};
}

QCoro::Task<> ComposeScreen::restoreDraft() {
    // The screen may be closed while the draft loads; `self` is then null, and no member may be
    // touched after the wait.
    QPointer<ComposeScreen> self(this);
    const Json draft = co_await _controller.loadDraft();
    // Without a stored draft the starting values set by the constructor remain.
    if (!self || !draft.is_object() || draft.empty()) co_return;
    const QString draftType = json::displayText(draft, "type");
    // The opener's type wins over the draft's, but the draft's texts are still used: opening with
    // "order" over a "listing" draft gives an order with the listing's title and description.
    if (_initialType && !_initialType->isEmpty()) {
        _type = *_initialType;
    } else if (compose::isComposeType(draftType)) {
        _type = draftType;
    }
    _title->setText(json::displayText(draft, "title"));
    _body->setText(json::displayText(draft, "body"));
    _category->setText(json::displayText(draft, "category"));
    _price->setText(json::displayText(draft, "price"));
    // A draft without a city keeps the one the constructor chose.
    if (!json::at(draft, "city").is_null()) _city->setText(json::displayText(draft, "city"));
    _negotiable->setChecked(json::isTrue(draft, "negotiable"));
    applyType();
}

// Called by the constructor, and again when a creation that lost photos turns into an edit. Title,
// button and type row all follow from editing(), so they change together.
void ComposeScreen::applyMode() {
    const bool edit = editing();
    appBar()->setTitle(edit ? QStringLiteral("Редактирование") : QStringLiteral("Новая публикация"));
    _typeRow->setEnabled(!edit && !submitting());
    _submit->setText(edit ? QStringLiteral("Сохранить изменения") : QStringLiteral("Опубликовать"));
    _submit->setIconName(edit ? QStringLiteral("save") : QStringLiteral("send"));
}

// Only visibility, labels and marks change here. Text in a hidden category or price field stays,
// so switching from listing to question and back shows the old price again; publicationBody keeps
// hidden values out of what is sent.
void ComposeScreen::applyType() {
    const compose::ComposeType& type = compose::composeType(_type);
    const QList<compose::ComposeType>& types = compose::composeTypes();
    // Both bounds are checked because the chips and the rows are separate lists paired by index.
    for (qsizetype i = 0; i < _typeChips.size() && i < types.size(); ++i) {
        _typeChips[i]->setSelected(types[i].key == _type);
    }
    _title->setLabel(type.titleLabel);
    _body->setLabel(type.bodyLabel);
    _category->setVisible(type.hasCategory);
    _priceBlock->setVisible(type.hasPrice);
}

void ComposeScreen::selectType(const QString& type) {
    // Only a new publication may change its type; a chip click never leaves none selected.
    if (!editing() && !submitting() && compose::isComposeType(type)) _type = type;
    // Runs even when the choice was refused or is the current one, so that the marks return to
    // `_type`.
    applyType();
}

// The stored draft is not touched here. Closing a new composer afterwards saves the emptied fields
// with the type, city and tick that stayed.
void ComposeScreen::clearForm() {
    if (submitting()) return;
    // A braced list in a range-for needs one element type, hence the cast of the numeric field to
    // its base.
    for (kit::TextField* field : {_title, _body, _city, _category, static_cast<kit::TextField*>(_price)}) {
        field->clearError();
    }
    _title->clear();
    _body->clear();
    _category->clear();
    _price->clear();
    setPhotos({});
}

// The one place that assigns `_photos`. The strip gets the same list in the same order, which is
// what makes its reported positions valid here. It takes its argument by value, so callers can
// pass a changed copy of `_photos`.
void ComposeScreen::setPhotos(QStringList photos) {
    _photos = std::move(photos);
    _strip->setPhotos(_photos);
    _strip->setVisible(!_photos.isEmpty());
}

void ComposeScreen::pickGallery() {
    if (submitting()) return;
    // Picking can let other events run, and the screen may be closed meanwhile. `self` is
    // therefore tested before `_photos` is read again.
    QPointer<ComposeScreen> self(this);
    // The limit of the type chosen now; photos beyond it are dropped silently.
    const int limit = compose::composeType(_type).galleryLimit;
    QStringList photos = _picker.addFromGallery(this, _photos, limit);
    // An unchanged list, as after cancelling, does not rebuild the strip.
    if (self && photos != _photos) setPhotos(std::move(photos));
}

void ComposeScreen::pickCamera() {
    if (submitting()) return;
    QPointer<ComposeScreen> self(this);
    // The camera has one limit for all types, unlike the gallery: a question allows 5 photos from
    // the gallery and 10 here.
    QStringList photos = _picker.addFromCamera(this, _photos, compose::kCameraLimit);
    if (self && photos != _photos) setPhotos(std::move(photos));
}

// The text fields stay usable during a run. submit() has copied their contents by then, so typing
// changes the form but not what is being sent.
void ComposeScreen::setSubmitting(bool submitting) {
    _submit->setBusy(submitting);
    _clearAction->setEnabled(!submitting);
    _camera->setEnabled(!submitting);
    _gallery->setEnabled(!submitting);
    // Tests editing() too, because the end of a run must not unlock the type of an existing
    // record.
    _typeRow->setEnabled(!editing() && !submitting);
    // The list handed to the controller stays as it was until the call returns.
    _strip->setLocked(submitting);
}

QCoro::Task<> ComposeScreen::submit() {
    if (submitting()) co_return;
    if (!_form.validate()) co_return;

    // Everything the request needs is copied before the first wait, so later changes to the form
    // or to `_publication` cannot reach it.
    const Json body = compose::publicationBody(input(), _publication ? *_publication : Json());
    const QStringList photos = _photos;
    const bool wasEditing = editing();
    const qint64 id = wasEditing ? json::integer(*_publication, "id") : 0;
    // The lambda captures this reference and not `this`, so the request does not depend on the
    // screen's members.
    AppController& controller = _controller;
    // A record saved without all its photos is no failure of the run: the
    // composer goes on with it.
    auto running = _submitAction->run(
        [&controller, body, photos, wasEditing, id]() -> QCoro::Task<std::optional<MediaUploadError>> {
            try {
                if (wasEditing) {
                    co_await controller.updatePublication(id, body, photos);
                } else {
                    co_await controller.createPublication(body, photos);
                }
            } catch (const MediaUploadError& e) {
                // Returned as a value, so the runner sees a completed run. Any other exception
                // leaves the lambda and is the runner's to handle.
                co_return e;
            }
            co_return std::nullopt;
        });
    const auto outcome = co_await std::move(running);
    // The result has two layers. An empty outer one means the run gave no result, and the form
    // stays as it is; an inner error means the record was saved but photos are missing; an empty
    // inner one is full success.
    if (!outcome) co_return;
    if (*outcome) {
        continueAfterUploadFailure(**outcome, photos);
        co_return;
    }
    // Set before pop(), which may destroy this screen: the destructor would otherwise save the
    // published input as a draft.
    _submitted = true;
    common::showAppMessage(this, wasEditing ? QStringLiteral("Публикация обновлена")
                                            : QStringLiteral("Публикация создана"));
    // Another page may have been opened on top during the request, and pop() would close that one
    // instead.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this) {
        navigator->pop();
    }
}

void ComposeScreen::continueAfterUploadFailure(const MediaUploadError& error, const QStringList& sent) {
    // The publication exists now: further submissions save it instead of creating another.
    _publication = error.record;
    // The count is taken as the number of leading files that arrived. With four sent and one
    // uploaded, mid(1) leaves the last three; with four uploaded nothing is left. The clamp keeps
    // a count outside 0 to 4 within the list.
    const QStringList missing = sent.mid(std::clamp(error.uploadedFiles, 0, static_cast<int>(sent.size())));
    QStringList names;
    for (const QString& path : missing) names << QFileInfo(path).fileName();
    // Keeping just the missing files means the next save does not send the uploaded ones a second
    // time.
    setPhotos(missing);
    // editing() has just become true, so the title and button text change and the type row is
    // locked.
    applyMode();
    QString message = error.message;
    if (!names.isEmpty()) message += QStringLiteral(" Не загружены: ") + names.join(QStringLiteral(", ")) + u'.';
    common::showAppMessage(this, message, true);
}

}  // namespace torvan::compose

#pragma once
// The publication composer: creates a publication of one of five types or
// edits one of the user's own. A new publication's input is kept as a local
// draft whenever the composer closes without a successful submission and comes
// back the next time one is begun; editing never reads or writes the draft.

#include "widgets/nav/titled_page.h"
#include "core/json.h"
#include "screens/compose/compose_request.h"
#include "widgets/common/form.h"
#include "widgets/common/photo_picker.h"

#include <qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;

namespace torvan {

class AppController;
struct MediaUploadError;

namespace common {
class ActionRunner;
class PhotoStrip;
}  // namespace common

namespace kit {
class Button;
class Chip;
class IconButton;
class NumericField;
class TextField;
}  // namespace kit

namespace compose {

class ComposeScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kTitleMaxLength = 160;
    static constexpr int kBodyMaxLength = 5000;

    // `publication`: the user's publication to edit; none composes a new one.
    // `initialType`: the type of a new publication ("order" from the
    // engineering centre); a record's own "type" wins over it.
    explicit ComposeScreen(AppController& controller, std::optional<Json> publication = std::nullopt,
                           std::optional<QString> initialType = std::nullopt, QWidget* parent = nullptr);
    ~ComposeScreen() override;

    bool editing() const { return _publication.has_value(); }
    // The record being edited (after a creation whose photos failed, the created one).
    const std::optional<Json>& publication() const { return _publication; }
    QString type() const { return _type; }
    bool submitting() const;
    const QStringList& photos() const { return _photos; }
    compose::ComposeInput input() const;

    void setImagePicker(common::PhotoPicker picker) { _picker = std::move(picker); }

    void selectType(const QString& type);
    // "Очистить": messages, title, description, category, price and photos go; type, city and the tick stay.
    void clearForm();
    void pickGallery();
    void pickCamera();
    QCoro::Task<> submit();

private:
    QCoro::Task<> restoreDraft();
    void applyType();
    void applyMode();
    void setSubmitting(bool submitting);
    void setPhotos(QStringList photos);
    void continueAfterUploadFailure(const MediaUploadError& error, const QStringList& sent);

    AppController& _controller;
    std::optional<Json> _publication;
    std::optional<QString> _initialType;
    common::PhotoPicker _picker = common::PhotoPicker::system();
    QString _type;
    common::ActionRunner* _submitAction;
    common::Form _form;
    bool _submitted = false;
    QStringList _photos;

    kit::IconButton* _clearAction;
    QWidget* _typeRow;
    QList<kit::Chip*> _typeChips;
    kit::TextField* _title;
    kit::TextField* _body;
    kit::TextField* _city;
    kit::TextField* _category;
    QWidget* _priceBlock;
    kit::NumericField* _price;
    QCheckBox* _negotiable;
    kit::Button* _camera;
    kit::Button* _gallery;
    common::PhotoStrip* _strip;
    kit::Button* _submit;
};

}  // namespace compose
}  // namespace torvan

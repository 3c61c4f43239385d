/*
 * Shows one document of a project as a row and runs the dialog that uploads a new one. A row is
 * built empty and filled by setDocument, which can be called again with other data, since the
 * click handler reads the stored address only when it fires. The upload splits submitting into two
 * steps: the fields are read into plain values first, and the request is then made from those
 * values alone. The scope is held by reference throughout, so it has to outlive both the rows and
 * an open dialog.
 */
#include "screens/passports/document_parts.h"

#include "core/app_controller.h"
#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/common/photo_picker.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {

QString documentSubtitle(const Json& document) {
    QStringList parts{documentTypeLabel(json::displayText(json::at(document, "type")))};
    const QString number = json::displayText(json::at(document, "reference_number"));
    // The part is left out whole rather than added empty, so the join never puts two separators
    // side by side: number 17 gives three parts with "№ 17" in the middle, no number gives two
    // parts and one separator.
    if (!number.isEmpty()) parts << QStringLiteral("№ ") + number;
    parts << fileSizeText(json::intValue(json::at(document, "size_bytes"), 0));
    return parts.join(QStringLiteral(" · "));
}

DocumentRow::DocumentRow(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-document-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 0, 6);
    row->setSpacing(14);
    auto* icon = new kit::IconView(QStringLiteral("description"), 26, this);
    icon->setColor(QColor::fromRgba(brand::kTeal));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new common::ClampedText(2, this);
    _title->setTextFont(kit::font(kit::TextRole::BodyLarge));
    _title->setObjectName(QStringLiteral("passport-document-title"));
    texts->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("passport-document-subtitle"));
    texts->addWidget(_subtitle);
    // The texts take all the spare width through stretch 1, while the icon and the button keep
    // their own size.
    row->addLayout(texts, 1);
    _open = new kit::IconButton(QStringLiteral("open_in_new"), QStringLiteral("Открыть документ"),
                                kit::IconButton::Variant::Standard, this);
    _open->setObjectName(QStringLiteral("passport-document-open"));
    row->addWidget(_open, 0, Qt::AlignVCenter);
    // Connected once for the row's lifetime; _url is read at the click, so a refilled row opens
    // its current document.
    connect(_open, &QAbstractButton::clicked, this, [this] { _scope.openUrl(common::absoluteMediaUrl(_url)); });
}

void DocumentRow::setDocument(const Json& document) {
    const Json& url = json::at(document, "url");
    // Only a JSON string counts as an address. A null or a number leaves _url empty, which hides
    // the open button below.
    _url = url.is_string() ? json::displayText(url) : QString();
    _title->setText(json::displayText(json::at(document, "title")));
    _subtitle->setText(documentSubtitle(document));
    // Set on every call, because a reused row may pass from a document with an address to one
    // without.
    _open->setVisible(!_url.isEmpty());
}

QString DocumentRow::title() const { return _title->text(); }
QString DocumentRow::subtitle() const { return _subtitle->text(); }

// project and filePath are taken by value, so they live in the coroutine's frame while the dialog
// is open; scope and parent are not copied and must stay alive themselves.
QCoro::Task<> showDocumentUpload(PassportScope& scope, Json project, QString filePath, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Фото документа"), parent);
    dialog->setObjectName(QStringLiteral("passport-document-dialog"));
    auto* type = new common::ChoiceField(QStringLiteral("Тип документа"), documentTypes(), QStringLiteral("inspection_report"),
                                  dialog);
    type->setObjectName(QStringLiteral("passport-document-type"));
    auto* title = common::makeField(QStringLiteral("Название"), QStringLiteral("passport-document-title-field"), dialog);
    title->setText(common::pickedFileName(filePath));
    auto* number = common::makeField(QStringLiteral("Номер"), QStringLiteral("passport-document-number"), dialog);
    dialog->contentLayout()->addWidget(type);
    dialog->contentLayout()->addWidget(title);
    dialog->contentLayout()->addWidget(number);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Загрузить"));
    submit->setObjectName(QStringLiteral("passport-document-submit"));
    // Only the id is taken out of the record, so the submit handler needs no copy of the whole
    // project.
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    common::DialogForm* form = dialogForm(scope, dialog, submit, QStringLiteral("Документ добавлен"));
    form->require(title);
    // The outer lambda reads the widgets; the one it returns holds copies only and can make the
    // request without touching the dialog. An empty number is sent as an empty string, as only the
    // title is required.
    form->onSubmit([&controller = scope.controller(), projectId, filePath, type, title, number] {
        const QString reference = number->text().trimmed();
        const QString trimmed = title->text().trimmed();
        const QString documentType = type->code();
        return [&controller, projectId, filePath, reference, trimmed, documentType] {
            return controller.uploadWeldingProjectDocument(projectId, filePath, reference, trimmed, documentType);
        };
    });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::passports
